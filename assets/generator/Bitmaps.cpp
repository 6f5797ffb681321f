// The skin bitmaps of "Gfx". The screens are laid out to these exact sizes, and
// captions are labels drawn over the buttons, so no button carries text.
#include "Generator.h"
#include "Lcars.h"
#include "Output.h"

#include <QFont>
#include <QFontMetricsF>

namespace assetgen {

namespace {

using namespace lcars;

// The rim of a lit control, in pixels.
constexpr double kRim = 2.0;

// Lit: a white glow, for buttons whose caption darkens under the pointer.
// Vivid: a white rim round a deep, saturated core, for buttons whose caption
// turns white under the pointer and must stay readable.
enum class Look { Normal, Lit, Vivid };

QImage barButton(int w, int h, int ends, const QColor& c, Look look)
{
    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);
    const QRectF r(0, 0, w, h);
    if (look == Look::Normal) {
        fillFlat(p, bar(r, ends), c);
    } else {
        const QRectF in = r.adjusted(kRim, kRim, (ends & RoundRight) ? -kRim : 0, -kRim);
        if (look == Look::Vivid)
            fillVivid(p, bar(r, ends), bar(in, ends), r, c);
        else
            fillLit(p, bar(r, ends), bar(in, ends), r, c);
    }
    return img;
}

// A tab that is chosen: a blue with a bright edge, same shape as a tab. The
// chosen tab's caption is black when the screen opens and stays white once
// the pointer has lit it, so the blue is dark enough for white text and
// light enough for black.
QImage selectedTab(int w, int h)
{
    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);
    const QRectF r(0, 0, w, h);
    fillFlat(p, bar(r, RoundLeft), mix(paleBlue, Qt::white, 0.85));
    fillFlat(p, bar(r.adjusted(kRim, kRim, 0, -kRim), RoundLeft), QColor(0x70, 0x70, 0xE0));
    return img;
}

enum class Dir { Left, Right, Up, Down };

QImage arrow(Dir dir, Look look)
{
    constexpr int size = 26;
    QImage img = blackImage(size, size);
    QPainter p(&img);
    setupPainter(p);
    const QRectF r(0, 0, size, size);
    if (look == Look::Normal)
        fillFlat(p, roundedRect(r, 6), peach);
    else
        fillLit(p, roundedRect(r, 6), roundedRect(r.adjusted(kRim, kRim, -kRim, -kRim), 4.5), r, peach);

    // A triangle pointing right, turned into place about the centre.
    QPolygonF tri;
    tri << QPointF(-5, -7.5) << QPointF(6, 0) << QPointF(-5, 7.5);
    QPainterPath path;
    path.addPolygon(tri);
    path.closeSubpath();
    const int turn[] = {180, 0, 270, 90};
    p.translate(size / 2.0, size / 2.0);
    p.rotate(turn[int(dir)]);
    p.fillPath(path, look == Look::Normal ? QColor(Qt::black) : mix(orange, Qt::black, 0.55));
    return img;
}

// A Quick Battle menu item: orange bar with a "+" (closed) or "-" (open) marker in its left end.
QImage menuItem(bool open)
{
    constexpr int w = 200, h = 20;
    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);
    const QRectF r(0, 0, w, h);
    if (open) {
        // Brighter than a closed item, but not as white as a control under the pointer.
        fillFlat(p, bar(r, RoundBoth), orange);
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0.0, mix(orange, Qt::white, 0.75));
        g.setColorAt(1.0, mix(orange, Qt::white, 0.4));
        p.fillPath(bar(r.adjusted(1.5, 1.5, -1.5, -1.5), RoundBoth), g);
    } else {
        fillFlat(p, bar(r, RoundBoth), orange);
    }
    const QColor ink = open ? mix(orange, Qt::black, 0.6) : QColor(Qt::black);
    // Whole pixels about the centre of the round end, so the marker stays crisp.
    p.fillRect(QRectF(5, h / 2 - 1, 10, 2), ink);
    if (!open)
        p.fillRect(QRectF(9, h / 2 - 5, 2, 10), ink);
    return img;
}

// A ship item under an open menu: a thinner bar.
QImage shipItem(bool selected)
{
    constexpr int w = 200, h = 20;
    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);
    const QRectF r(0, 3, w, h - 6);
    if (selected)
        fillLit(p, bar(r, RoundBoth), bar(r.adjusted(1.5, 1.5, -1.5, -1.5), RoundBoth), r, paleBlue);
    else
        fillFlat(p, bar(r, RoundBoth), lavender);
    return img;
}

// A rounded frame of the given thickness, black inside.
QImage frame(int w, int h, double thickness, double radius, const QColor& c)
{
    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);
    const QRectF r(0, 0, w, h);
    QPainterPath ring = roundedRect(r, radius);
    ring.addPath(roundedRect(r.adjusted(thickness, thickness, -thickness, -thickness),
                             radius - thickness));
    ring.setFillRule(Qt::OddEvenFill);
    p.fillPath(ring, c);
    return img;
}

QImage tabBorder()
{
    constexpr int w = 460, h = 34;
    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);
    // Segments of one bar with narrow black gaps between them.
    fillFlat(p, bar(QRectF(0, 0, 64, h), RoundLeft), orange);
    fillFlat(p, bar(QRectF(68, 0, 250, h), 0), orange);
    fillFlat(p, bar(QRectF(322, 0, 22, h), 0), orange);
    fillFlat(p, bar(QRectF(348, 0, 50, h), 0), orange);
    fillFlat(p, bar(QRectF(402, 0, 58, h), RoundRight), orange);
    return img;
}

QImage endCap(bool left)
{
    constexpr int w = 24, h = 40;
    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);
    // Half of a capsule of full height: a half circle on the outer side, square inside.
    const double rad = h / 2.0;
    QPainterPath path;
    if (left)
        path = bar(QRectF(0, 0, 2 * rad + 2, h), RoundLeft);
    else
        path = bar(QRectF(w - 2 * rad - 2, 0, 2 * rad + 2, h), RoundRight);
    fillFlat(p, path, lavender);
    return img;
}

QImage logo()
{
    constexpr int w = 180, h = 60;
    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setStretch(QFont::Condensed);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    font.setPixelSize(40);
    const QString word = QStringLiteral("VANTREL");
    // Fit the word into the width whatever font the machine substitutes.
    while (font.pixelSize() > 12 && QFontMetricsF(font).horizontalAdvance(word) > w - 8)
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(orange);
    p.drawText(QRectF(0, 0, w, 44), Qt::AlignHCenter | Qt::AlignBottom, word);

    p.setPen(Qt::NoPen);
    fillFlat(p, bar(QRectF(4, 48, 108, 8), RoundLeft), orange);
    fillFlat(p, bar(QRectF(115, 48, 22, 8), 0), peach);
    fillFlat(p, bar(QRectF(140, 48, 36, 8), RoundRight), lavender);
    return img;
}

// The main menu's whole background: an LCARS frame around a black middle. The
// video and the readouts sit in x 230..630, y 60..420; the menu's border starts
// at x 10, so the left column stays narrower than that.
QImage mainScreen()
{
    constexpr int w = 639, h = 479;
    constexpr double side = 8;     // width of the left column
    constexpr double arm = 24;     // height of the top and bottom bars
    constexpr double outerR = 44;  // outer corner of each elbow
    constexpr double innerR = 16;  // inner corner of each elbow
    constexpr double elbowLen = 180;
    constexpr double gap = 4;

    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);

    // Top-left elbow: down the left column to y 150.
    QPainterPath top;
    top.moveTo(0, 150);
    top.lineTo(0, outerR);
    top.arcTo(QRectF(0, 0, 2 * outerR, 2 * outerR), 180, -90);
    top.lineTo(elbowLen, 0);
    top.lineTo(elbowLen, arm);
    top.lineTo(side + innerR, arm);
    top.arcTo(QRectF(side, arm, 2 * innerR, 2 * innerR), 90, 90);
    top.lineTo(side, 150);
    top.closeSubpath();
    fillFlat(p, top, orange);

    // Bottom-left elbow: from y 330 down the column and along the bottom.
    QPainterPath bottom;
    bottom.moveTo(0, 330);
    bottom.lineTo(0, h - outerR);
    bottom.arcTo(QRectF(0, h - 2 * outerR, 2 * outerR, 2 * outerR), 180, 90);
    bottom.lineTo(elbowLen, h);
    bottom.lineTo(elbowLen, h - arm);
    bottom.lineTo(side + innerR, h - arm);
    bottom.arcTo(QRectF(side, h - arm - 2 * innerR, 2 * innerR, 2 * innerR), 270, -90);
    bottom.lineTo(side, 330);
    bottom.closeSubpath();
    fillFlat(p, bottom, orange);

    // The left column between the elbows.
    auto column = [&](double y0, double y1, const QColor& c) {
        fillFlat(p, bar(QRectF(0, y0, side, y1 - y0), 0), c);
    };
    column(150 + gap, 238, peach);
    column(238 + gap, 272, lavender);
    column(272 + gap, 290, redOrange);
    column(290 + gap, 330 - gap, blueViolet);

    // Segments along the top and the bottom, the last one with a round end.
    struct Seg { double from, to; QColor c; };
    auto row = [&](double y, std::initializer_list<Seg> segs) {
        const Seg* last = segs.end() - 1;
        for (const Seg& s : segs)
            fillFlat(p, bar(QRectF(s.from, y, s.to - s.from, arm), &s == last ? RoundRight : 0), s.c);
    };
    row(0, {{elbowLen + gap, 300, peach},
            {300 + gap, 330, redOrange},
            {330 + gap, 512, lavender},
            {512 + gap, 552, blueViolet},
            {552 + gap, 636, orange}});
    row(h - arm, {{elbowLen + gap, 250, blueViolet},
                  {250 + gap, 420, orange},
                  {420 + gap, 446, paleBlue},
                  {446 + gap, 636, peach}});

    // Thin rules under the top bar and over the bottom bar, ending in small blocks.
    fillFlat(p, bar(QRectF(elbowLen + gap, arm + 6, 636 - elbowLen - gap - 60, 3), 0),
             mix(lavender, Qt::black, 0.35));
    fillFlat(p, bar(QRectF(636 - 52, arm + 4, 52, 7), RoundRight), lavender);
    fillFlat(p, bar(QRectF(elbowLen + gap, h - arm - 9, 300, 3), 0), mix(blueViolet, Qt::black, 0.35));
    fillFlat(p, bar(QRectF(elbowLen + gap + 304, h - arm - 11, 40, 7), 0), blueViolet);
    return img;
}

} // namespace

void writeBitmaps(Output& out)
{
    const QString dir = QStringLiteral("Gfx/");
    auto both = [&](const QString& name, auto make, Look over = Look::Lit) {
        out.bitmap(dir + name + ".bmp", make(Look::Normal));
        out.bitmap(dir + name + "_Over.bmp", make(over));
    };

    both("ButtonMenu", [](Look l) { return barButton(170, 32, RoundBoth, orange, l); });
    both("ButtonTab", [](Look l) { return barButton(104, 26, RoundLeft, lavender, l); }, Look::Vivid);
    out.bitmap(dir + "ButtonSelected.bmp", selectedTab(104, 26));
    both("ButtonBlue", [](Look l) { return barButton(128, 26, RoundBoth, blueViolet, l); }, Look::Vivid);
    both("ArrowL", [](Look l) { return arrow(Dir::Left, l); });
    both("ArrowR", [](Look l) { return arrow(Dir::Right, l); });
    both("ArrowU", [](Look l) { return arrow(Dir::Up, l); });
    both("ArrowD", [](Look l) { return arrow(Dir::Down, l); });

    out.bitmap(dir + "QBMenu.bmp", menuItem(false));
    out.bitmap(dir + "QBMenu_Open.bmp", menuItem(true));
    out.bitmap(dir + "QBShip.bmp", shipItem(false));
    out.bitmap(dir + "QBShip_Selected.bmp", shipItem(true));

    out.bitmap(dir + "MainScreen.bmp", mainScreen());
    out.bitmap(dir + "MainMenu.bmp", frame(214, 262, 4, 18, peach));
    out.bitmap(dir + "TabBorder.bmp", tabBorder());
    out.bitmap(dir + "BorderLeft.bmp", endCap(true));
    out.bitmap(dir + "BorderRight.bmp", endCap(false));
    out.bitmap(dir + "Commands.bmp", frame(160, 84, 4, 14, blueViolet));
    out.bitmap(dir + "LongLabel.bmp", barButton(280, 24, RoundLeft, peach, Look::Normal));
    out.bitmap(dir + "LabelBlue.bmp", barButton(128, 24, RoundBoth, paleBlue, Look::Normal));
    out.bitmap(dir + "Logo.bmp", logo());
}

} // namespace assetgen
