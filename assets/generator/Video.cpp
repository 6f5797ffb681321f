// The looping video frames of "Gfx/VideoFX". Every animation is a whole
// number of periods long, so the last frame runs smoothly into the first.
#include "Generator.h"
#include "Lcars.h"
#include "Output.h"

#include <QConicalGradient>
#include <QFont>

#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

using namespace lcars;

constexpr double kTau = 6.283185307179586;

// A fixed pseudo-random sequence, the same on every machine.
class Rng
{
public:
    explicit Rng(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    double unit() { return (next() >> 8) / double(1 << 24); }

private:
    std::uint32_t m_state;
};

// ---- Main menu: sensor sweep and scrolling number columns -------------------

constexpr int kMainFrames = 90;

struct Blip
{
    double angle;  // radians, clockwise from the top
    double radius; // of the scope's radius
    QColor color;
};

QImage mainFrame(int frame, const QList<Blip>& blips, const QList<QString>& numbers)
{
    constexpr int w = 320, h = 200;
    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);

    // Scope.
    const QPointF c(98, 100);
    const double r = 86;
    const QColor dim = mix(blueViolet, Qt::black, 0.55);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(dim, 1));
    for (double k : {1.0, 0.66, 0.33})
        p.drawEllipse(c, r * k, r * k);
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    for (int i = 0; i < 36; ++i) {
        const double a = kTau * i / 36;
        const double inner = (i % 3 == 0) ? r - 7 : r - 3;
        p.drawLine(QPointF(c.x() + std::sin(a) * inner, c.y() - std::cos(a) * inner),
                   QPointF(c.x() + std::sin(a) * r, c.y() - std::cos(a) * r));
    }

    // The sweep turns once per loop; a fading wedge trails behind it.
    const double sweep = kTau * frame / kMainFrames; // clockwise from the top
    const double qtAngle = 90.0 - sweep * 360.0 / kTau; // Qt: counter-clockwise from 3 o'clock
    QConicalGradient trail(c, qtAngle);
    trail.setColorAt(0.0, withAlpha(orange, 0.55));
    trail.setColorAt(0.18, withAlpha(orange, 0.0));
    trail.setColorAt(1.0, withAlpha(orange, 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(trail);
    p.drawEllipse(c, r - 1, r - 1);
    p.setPen(QPen(peach, 2));
    p.drawLine(c, QPointF(c.x() + std::sin(sweep) * (r - 1), c.y() - std::cos(sweep) * (r - 1)));

    // Blips light up as the sweep passes and fade over the rest of the turn.
    p.setPen(Qt::NoPen);
    for (const Blip& b : blips) {
        double since = std::fmod(sweep - b.angle + 2 * kTau, kTau);
        const double glow = std::exp(-since * 1.6);
        const QPointF at(c.x() + std::sin(b.angle) * b.radius * r,
                         c.y() - std::cos(b.angle) * b.radius * r);
        p.setBrush(withAlpha(b.color, 0.15 + 0.85 * glow));
        p.drawEllipse(at, 2.2 + 1.6 * glow, 2.2 + 1.6 * glow);
    }
    p.setBrush(peach);
    p.drawEllipse(c, 2.5, 2.5);

    // Divider and the number panel.
    fillFlat(p, bar(QRectF(196, 4, 120, 10), RoundBoth), orange);
    fillFlat(p, bar(QRectF(196, 186, 72, 10), RoundLeft), lavender);
    fillFlat(p, bar(QRectF(272, 186, 44, 10), RoundRight), blueViolet);
    fillFlat(p, bar(QRectF(188, 4, 4, 192), 0), mix(lavender, Qt::black, 0.3));

    // The numbers scroll up two pixels a frame; the list is exactly one loop long.
    constexpr int rowH = 12;
    const int rows = int(numbers.size());
    const int scroll = frame * rows * rowH / kMainFrames;
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(10);
    p.setFont(mono);
    p.save();
    p.setClipRect(QRect(196, 20, 120, 160));
    for (int i = -1; i <= 160 / rowH + 1; ++i) {
        const int y = 20 + i * rowH - scroll % rowH;
        const int index = ((i + scroll / rowH) % rows + rows) % rows;
        const QString& line = numbers[index];
        const bool hot = index % 7 == 3;
        p.setPen(hot ? orange : peach);
        p.drawText(QRect(198, y, 54, rowH), Qt::AlignLeft | Qt::AlignVCenter, line.left(6));
        p.setPen(hot ? paleBlue : lavender);
        p.drawText(QRect(258, y, 56, rowH), Qt::AlignRight | Qt::AlignVCenter, line.mid(6));
    }
    p.restore();
    return img;
}

// ---- Options: pulsing bar graph ---------------------------------------------

constexpr int kOptionsFirst = 90;
constexpr int kOptionsFrames = 60;

QImage optionsFrame(int frame)
{
    constexpr int w = 160, h = 120;
    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);

    fillFlat(p, bar(QRectF(4, 3, 92, 9), RoundLeft), orange);
    fillFlat(p, bar(QRectF(99, 3, 20, 9), 0), redOrange);
    fillFlat(p, bar(QRectF(122, 3, 34, 9), RoundRight), lavender);

    const double base = 108;
    const double top = 20;
    for (int y = int(base) - 20; y > top; y -= 20)
        p.fillRect(QRectF(6, y, 148, 1), mix(blueViolet, Qt::black, 0.7));

    // Each bar pulses a whole number of times per loop, with its own phase.
    constexpr int bars = 12;
    const int cycles[bars] = {1, 2, 1, 3, 2, 1, 2, 3, 1, 2, 1, 2};
    const double t = double(frame) / kOptionsFrames;
    for (int i = 0; i < bars; ++i) {
        const double phase = i * 0.9;
        const double level = 0.5 + 0.42 * std::sin(kTau * cycles[i] * t + phase)
                             + 0.08 * std::sin(kTau * 2 * cycles[i] * t + phase * 2.3);
        const double height = (base - top) * std::clamp(level, 0.05, 1.0);
        const double x = 8 + i * 12;
        // Blocks of 4 pixels with a pixel gap, coloured by their height.
        for (double y = base - 4; y >= base - height; y -= 5) {
            const double k = (base - y) / (base - top);
            const QColor col = k < 0.55 ? orange : k < 0.8 ? peach : redOrange;
            p.fillRect(QRectF(x, y, 9, 4), col);
        }
    }
    fillFlat(p, bar(QRectF(4, base + 3, 152, 6), RoundBoth), mix(lavender, Qt::black, 0.2));
    return img;
}

// ---- TGL Tools: scrolling waveform ------------------------------------------

constexpr int kGraphFrames = 80;

QImage graphFrame(int frame)
{
    constexpr int w = 160, h = 120;
    QImage img = blackImage(w, h);
    QPainter p(&img);
    setupPainter(p);

    fillFlat(p, bar(QRectF(4, 3, 36, 9), RoundLeft), blueViolet);
    fillFlat(p, bar(QRectF(43, 3, 80, 9), 0), orange);
    fillFlat(p, bar(QRectF(126, 3, 30, 9), RoundRight), peach);

    // Grid and traces both move two pixels a frame: 160 pixels over the loop,
    // and every trace repeats after 160 pixels.
    const int shift = frame * w / kGraphFrames;
    const QRectF plot(4, 16, 152, 100);
    p.setClipRect(plot);
    const QColor grid = mix(blueViolet, Qt::black, 0.72);
    for (int x = -(shift % 20); x < w; x += 20)
        p.fillRect(QRectF(x, plot.top(), 1, plot.height()), grid);
    for (double y = plot.top() + 10; y < plot.bottom(); y += 20)
        p.fillRect(QRectF(plot.left(), y, plot.width(), 1), grid);

    auto trace = [&](auto f, const QColor& col, double width) {
        QPainterPath path;
        for (int x = 0; x <= w; ++x) {
            const double y = f(kTau * (x + shift) / w);
            if (x == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.strokePath(path, QPen(col, width));
    };
    const double mid = plot.center().y();
    trace([&](double a) { return mid + 9 + 20 * std::sin(2 * a) + 8 * std::sin(5 * a + 1.0); },
          orange, 2.0);
    trace([&](double a) { return mid - 14 + 10 * std::sin(3 * a + 2.0) + 5 * std::sin(7 * a); },
          paleBlue, 1.2);

    p.setClipping(false);
    p.setPen(Qt::NoPen);
    // A cursor that rides the main trace at the right edge.
    const double a = kTau * (140 + shift) / w;
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(140, mid + 9 + 20 * std::sin(2 * a) + 8 * std::sin(5 * a + 1.0)), 2.5, 2.5);
    fillFlat(p, bar(QRectF(140, 14, 1.5, 104), 0), withAlpha(peach, 0.6));
    return img;
}

} // namespace

void writeVideo(Output& out)
{
    const QString dir = QStringLiteral("Gfx/VideoFX/");

    Rng rng(0x5eed1e55u);
    QList<Blip> blips;
    const QColor blipColors[] = {paleBlue, orange, peach, redOrange};
    for (int i = 0; i < 9; ++i)
        blips.append({kTau * rng.unit(), 0.2 + 0.72 * rng.unit(), blipColors[i % 4]});
    QList<QString> numbers;
    for (int i = 0; i < 15; ++i) // 15 rows of 12 pixels: 180 pixels, two a frame over 90 frames
        numbers.append(QStringLiteral("%1%2")
                           .arg(rng.next() % 1000000, 6, 10, QChar('0'))
                           .arg(QStringLiteral("%1-%2").arg(rng.next() % 100, 2, 10, QChar('0'))
                                                      .arg(rng.next() % 10000, 4, 10, QChar('0'))));

    for (int f = 0; f < kMainFrames; ++f)
        out.jpeg(dir + QStringLiteral("LCARS_Main%1.jpg").arg(f, 3, 10, QChar('0')),
                 mainFrame(f, blips, numbers));
    for (int f = 0; f < kOptionsFrames; ++f)
        out.jpeg(dir + QStringLiteral("LCARS_Options%1.jpg").arg(kOptionsFirst + f, 3, 10, QChar('0')),
                 optionsFrame(f));
    for (int f = 0; f < kGraphFrames; ++f)
        out.jpeg(dir + QStringLiteral("LCARS_Graph%1.jpg").arg(f, 2, 10, QChar('0')), graphFrame(f));
}

} // namespace assetgen
