// The assistant character and its pictures: a round, friendly little robot
// with one antenna, big eyes and two feet, drawn here in all its poses.
//   Gfx/Pac/Pac<Face><n>.bmp  n = 0..8: 64 x 64 on pure red, the colour key;
//                             PacMad0..7 are 72 x 64, room for the steam.
//   Gfx/Pac/Kind<Kind>.bmp    the four kind icons, 33 x 34 on &HC0C0C0.
//   Gfx/About.bmp, Gfx/HelpBox.bmp   the pictures of the About and Help boxes.
#include "Generator.h"
#include "Lcars.h"
#include "Output.h"

#include <QFont>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen {

namespace {

// The key colours, and what the edges blend into: the assistant window's
// purple behind the character, the stop button's face behind the icons.
const QColor kFrameKey(255, 0, 0);
const QColor kIconKey(0xC0, 0xC0, 0xC0);
const QColor kWindowPurple(0x80, 0x00, 0x80);
const QColor kButtonFace(0xC0, 0xC0, 0xFF);

const QColor kBody(0x3C, 0xC8, 0xB4);     // teal
const QColor kAngryBody(0xEE, 0x70, 0x3C);
const QColor kOutline(0x1B, 0x4D, 0x5C);
const QColor kFeet(0x24, 0x7F, 0x86);
const QColor kPupil(0x1A, 0x22, 0x40);
const QColor kCheek(0xFF, 0x9E, 0xB0);
const QColor kMouth(0x6B, 0x1F, 0x38);
const QColor kBulb(0xFF, 0x99, 0x00);     // the LCARS orange

enum class Brows { None, Worried, Raised, Angry };
enum class MouthShape { Smile, Open, Frown, Oh, Teeth, Flat };

struct Pose {
    QColor body = kBody;
    double lookX = 0, lookY = 0;  // pupils, in pixels
    double eyeSize = 1;           // 1 normal; larger is wide-eyed
    Brows brows = Brows::None;
    MouthShape mouth = MouthShape::Smile;
    double open = 0;              // 0 closed .. 1 wide
    double bob = 0;               // body lifted by this many pixels
    double stepLeft = 0, stepRight = 0;  // feet forward (to the left) / lifted
    double sway = 0;              // antenna tip, pixels sideways
    bool cheeks = true;
    bool sweat = false;
    double steam = -1;            // 0..1 rises the puffs; <0 none
};

// Draws the character with its body's centre at `c` (a 64 x 64 design).
void drawCharacter(QPainter& p, QPointF c, const Pose& pose)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double r = 22;
    // Feet stay on the ground, behind the body; the body bobs above them.
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kFeet);
    const double footY = c.y() + r - 3;
    p.drawEllipse(QRectF(c.x() - 17 - pose.stepLeft, footY - std::max(pose.stepLeft, 0.0) * 0.5, 14, 8));
    p.drawEllipse(QRectF(c.x() + 3 - pose.stepRight, footY - std::max(pose.stepRight, 0.0) * 0.5, 14, 8));
    c.ry() -= pose.bob;

    // Antenna with its lamp.
    p.setPen(QPen(kOutline, 2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath stalk(QPointF(c.x() + 2, c.y() - r + 1));
    stalk.quadTo(QPointF(c.x() + 4, c.y() - r - 5), QPointF(c.x() + 4 + pose.sway, c.y() - r - 8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stalk);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(kBulb);
    p.drawEllipse(QPointF(c.x() + 4 + pose.sway, c.y() - r - 9), 3.4, 3.4);

    // Body: a ball, lighter towards the top left.
    QRadialGradient shade(c + QPointF(-8, -9), r * 1.5);
    shade.setColorAt(0, mix(pose.body, Qt::white, 0.45));
    shade.setColorAt(0.55, pose.body);
    shade.setColorAt(1, mix(pose.body, kOutline, 0.35));
    p.setPen(QPen(kOutline, 2));
    p.setBrush(shade);
    p.drawEllipse(c, r, r);

    // Eyes.
    const double eyeR = 6.2 * pose.eyeSize;
    for (double side : {-1.0, 1.0}) {
        const QPointF eye = c + QPointF(side * 9 + pose.lookX * 0.4, -5);
        p.setPen(QPen(kOutline, 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(eye, eyeR * 0.9, eyeR);
        p.setPen(Qt::NoPen);
        p.setBrush(kPupil);
        const double pupil = pose.eyeSize > 1.1 ? 2.2 : 3.2;
        p.drawEllipse(eye + QPointF(pose.lookX, pose.lookY + 0.5), pupil, pupil);
        p.setBrush(Qt::white);
        p.drawEllipse(eye + QPointF(pose.lookX - 1, pose.lookY - 1), 1.0, 1.0);

        // Brows.
        p.setPen(QPen(kOutline, 2.2, Qt::SolidLine, Qt::RoundCap));
        const double top = eye.y() - eyeR - 3;
        const double inner = eye.x() - side * 4.5, outer = eye.x() + side * 4.5;
        switch (pose.brows) {
        case Brows::None:
            break;
        case Brows::Worried:
            p.drawLine(QPointF(inner, top - 2), QPointF(outer, top + 1.5));
            break;
        case Brows::Raised:
            p.drawLine(QPointF(inner, top - 2.5), QPointF(outer, top - 2.5));
            break;
        case Brows::Angry:
            p.drawLine(QPointF(inner, top + 3), QPointF(outer, top - 1.5));
            break;
        }
    }

    if (pose.cheeks) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(kCheek, 0.75));
        p.drawEllipse(c + QPointF(-15, 5), 3.6, 2.4);
        p.drawEllipse(c + QPointF(15, 5), 3.6, 2.4);
    }

    // Mouth.
    const QPointF m = c + QPointF(pose.lookX * 0.5, 10);
    p.setPen(QPen(kOutline, 1.8, Qt::SolidLine, Qt::RoundCap));
    switch (pose.mouth) {
    case MouthShape::Smile: {
        QPainterPath smile(m + QPointF(-6, -1));
        smile.quadTo(m + QPointF(0, 5), m + QPointF(6, -1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(smile);
        break;
    }
    case MouthShape::Open: {
        const double h = 1.5 + 7 * pose.open;
        QPainterPath mouth(m + QPointF(-7, -1));
        mouth.quadTo(m + QPointF(0, 1), m + QPointF(7, -1));
        mouth.quadTo(m + QPointF(0, h + 2), m + QPointF(-7, -1));
        p.setBrush(kMouth);
        p.drawPath(mouth);
        if (pose.open > 0.45) {  // a tongue
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xF0, 0x80, 0x90));
            p.drawEllipse(m + QPointF(1, h * 0.55), 3.2, 1.6);
        }
        break;
    }
    case MouthShape::Frown: {
        const double h = 1 + 4 * pose.open;
        QPainterPath frown(m + QPointF(-6, 3));
        frown.quadTo(m + QPointF(0, -3 - h), m + QPointF(6, 3));
        if (pose.open > 0.1) {
            frown.quadTo(m + QPointF(0, -1), m + QPointF(-6, 3));
            p.setBrush(kMouth);
        } else {
            p.setBrush(Qt::NoBrush);
        }
        p.drawPath(frown);
        break;
    }
    case MouthShape::Oh:
        p.setBrush(kMouth);
        p.drawEllipse(m + QPointF(0, 1), 2.5 + 2 * pose.open, 3 + 3 * pose.open);
        break;
    case MouthShape::Teeth: {
        const double h = 3 + 4 * pose.open;
        const QRectF mouth(m.x() - 8, m.y() - h / 2 + 1, 16, h);
        p.setBrush(Qt::white);
        p.drawRoundedRect(mouth, 2.5, 2.5);
        p.setPen(QPen(kOutline, 1));
        p.drawLine(QPointF(mouth.left() + 1, mouth.center().y()), QPointF(mouth.right() - 1, mouth.center().y()));
        for (double x : {-4.0, 0.0, 4.0})
            p.drawLine(QPointF(m.x() + x, mouth.top() + 0.5), QPointF(m.x() + x, mouth.bottom() - 0.5));
        break;
    }
    case MouthShape::Flat:
        p.drawLine(m + QPointF(-6, 1), m + QPointF(6, 1));
        break;
    }

    if (pose.sweat) {
        QPainterPath drop(c + QPointF(19, -16));
        drop.cubicTo(c + QPointF(24, -8), c + QPointF(23, -4), c + QPointF(19, -4));
        drop.cubicTo(c + QPointF(15, -4), c + QPointF(14, -8), c + QPointF(19, -16));
        p.setPen(QPen(QColor(0x2A, 0x6F, 0xDB), 1));
        p.setBrush(QColor(0xA8, 0xD8, 0xFF));
        p.drawPath(drop);
    }

    if (pose.steam >= 0) {
        p.setPen(Qt::NoPen);
        for (double side : {-1.0, 1.0}) {
            for (int k = 0; k < 2; ++k) {
                const double t = std::fmod(pose.steam + k * 0.5, 1.0);
                const QPointF at = c + QPointF(side * (r + 2 + 4 * t), -14 - 12 * t);
                p.setBrush(withAlpha(QColor(0xF4, 0xF4, 0xF4), 1.0 - 0.6 * t));
                p.drawEllipse(at, 2.5 + 2.5 * t, 2.5 + 2.5 * t);
            }
        }
    }
    p.restore();
}

// Paints with `draw` on a transparent picture, then flattens it onto the key
// colour: faint edge pixels become key, the others are blended with the colour
// the picture will be seen on, so that its outline is smooth there. No pixel
// inside is left with the key's exact colour.
template <class Draw>
QImage keyed(int w, int h, const QColor& key, const QColor& ground, Draw draw)
{
    QImage art(w, h, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    {
        QPainter p(&art);
        draw(p);
    }
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb px = art.pixel(x, y);
            const int a = qAlpha(px);
            if (a < 80) {
                out.setPixel(x, y, key.rgb());
                continue;
            }
            // The painter stores premultiplied colours.
            const QRgb pre = reinterpret_cast<const QRgb*>(art.constScanLine(y))[x];
            auto blend = [&](int premul, int g) { return std::min(255, premul + g * (255 - a) / 255); };
            QRgb c = qRgb(blend(qRed(pre), ground.red()), blend(qGreen(pre), ground.green()),
                          blend(qBlue(pre), ground.blue()));
            if (c == key.rgb())
                c = qRgb(qRed(c) ^ 1, qGreen(c), qBlue(c));
            out.setPixel(x, y, c);
        }
    }
    return out;
}

QImage characterFrame(const Pose& pose, int width = 64)
{
    return keyed(width, 64, kFrameKey, kWindowPurple,
                 [&](QPainter& p) { drawCharacter(p, QPointF(width / 2.0, 37), pose); });
}

// Mouth openings through one talk cycle of frames 0..7.
constexpr std::array<double, 8> kTalkOpen{0.2, 0.65, 1.0, 0.55, 0.15, 0.75, 0.9, 0.4};

Pose walkPose(int frame)
{
    Pose pose;
    const double phase = frame * 2 * M_PI / 9;
    pose.lookX = -3;  // looking where it goes: left
    pose.stepLeft = 4 * std::sin(phase);
    pose.stepRight = -4 * std::sin(phase);
    pose.bob = 1.5 * std::abs(std::sin(phase));
    pose.sway = 2.5 * std::cos(phase);
    pose.mouth = MouthShape::Smile;
    return pose;
}

Pose talkPose(int frame)
{
    Pose pose;
    if (frame == 8)
        return pose;  // rest: a closed smile
    pose.mouth = MouthShape::Open;
    pose.open = kTalkOpen[size_t(frame)];
    pose.bob = frame % 2 ? 0.8 : 0;
    pose.sway = frame % 4 < 2 ? 1 : -1;
    return pose;
}

Pose sadPose(int frame)
{
    Pose pose;
    pose.brows = Brows::Worried;
    pose.lookY = 1.5;
    pose.cheeks = false;
    pose.mouth = MouthShape::Frown;
    pose.open = frame == 8 ? 0 : kTalkOpen[size_t(frame)];
    pose.sway = frame == 8 ? 0 : (frame % 4 < 2 ? 0.8 : -0.8);
    return pose;
}

Pose criticalPose(int frame)
{
    Pose pose;
    pose.body = mix(kBody, Qt::white, 0.25);
    pose.eyeSize = 1.2;
    pose.brows = Brows::Raised;
    pose.cheeks = false;
    pose.sweat = true;
    pose.mouth = MouthShape::Oh;
    pose.open = frame == 8 ? 0 : kTalkOpen[size_t(frame)];
    pose.bob = frame == 8 ? 0 : (frame % 2 ? 1.2 : 0);
    pose.sway = frame == 8 ? 0 : (frame % 2 ? 2 : -2);
    return pose;
}

Pose madPose(int frame)
{
    Pose pose;
    pose.body = kAngryBody;
    pose.brows = Brows::Angry;
    pose.cheeks = false;
    if (frame == 8) {
        pose.mouth = MouthShape::Flat;
        return pose;
    }
    pose.mouth = MouthShape::Teeth;
    pose.open = kTalkOpen[size_t(frame)];
    pose.steam = frame / 8.0;
    pose.bob = frame % 2 ? 1.5 : 0;
    pose.sway = frame % 2 ? 3 : -3;
    return pose;
}

// The kind icons: information, question, warning and critical.
QImage kindIcon(int kind)
{
    return keyed(33, 34, kIconKey, kButtonFace, [kind](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QRectF box(1.5, 2, 30, 30);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(22);
        p.setFont(font);
        switch (kind) {
        case 1:  // a blue disc with an "i"
        case 2:  // a green disc with a "?"
            p.setPen(QPen(QColor(0x12, 0x2E, 0x66), 1.5));
            p.setBrush(kind == 1 ? QColor(0x2A, 0x6F, 0xDB) : QColor(0x2E, 0x9E, 0x5B));
            p.drawEllipse(box);
            p.setPen(Qt::white);
            p.drawText(box, Qt::AlignCenter, kind == 1 ? QStringLiteral("i") : QStringLiteral("?"));
            break;
        case 3: {  // an amber triangle with an "!"
            QPainterPath tri;
            tri.moveTo(16.5, 2);
            tri.lineTo(32, 31);
            tri.lineTo(1, 31);
            tri.closeSubpath();
            p.setPen(QPen(QColor(0x7A, 0x52, 0x00), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(QColor(0xF2, 0xB7, 0x05));
            p.drawPath(tri);
            p.setPen(QColor(0x30, 0x20, 0x00));
            p.drawText(QRectF(1, 8, 31, 24), Qt::AlignCenter, QStringLiteral("!"));
            break;
        }
        default: {  // a crimson octagon with a white cross
            QPolygonF oct;
            for (int i = 0; i < 8; ++i) {
                const double a = (22.5 + 45 * i) * M_PI / 180;
                oct << box.center() + QPointF(15.5 * std::cos(a), 15.5 * std::sin(a));
            }
            p.setPen(QPen(QColor(0x5C, 0x0A, 0x14), 1.5));
            p.setBrush(QColor(0xD7, 0x26, 0x3D));
            p.drawPolygon(oct);
            p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
            const QPointF m = box.center();
            p.drawLine(m + QPointF(-6, -6), m + QPointF(6, 6));
            p.drawLine(m + QPointF(6, -6), m + QPointF(-6, 6));
            break;
        }
        }
    });
}

// A box's picture: the character on a black LCARS panel, for the About box
// waving hello, for the Help box holding up a question mark.
QImage boxPicture(bool about)
{
    constexpr int size = 96;
    QImage img = blackImage(size, size);
    QPainter p(&img);
    setupPainter(p);
    fillFlat(p, bar(QRectF(0, 0, size, 10), RoundBoth), lcars::orange);
    fillFlat(p, bar(QRectF(0, size - 10, 60, 10), RoundLeft), lcars::lavender);
    fillFlat(p, bar(QRectF(63, size - 10, 33, 10), RoundRight), lcars::blueViolet);
    p.translate(16, 12);
    Pose pose;
    if (about) {
        pose.mouth = MouthShape::Open;
        pose.open = 0.7;
        pose.lookX = 1.5;
    } else {
        pose.brows = Brows::Raised;
        pose.lookX = 2;
        pose.lookY = -2;
    }
    drawCharacter(p, QPointF(32, 36), pose);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(lcars::peach);
    if (about) {  // an arm raised to wave
        p.setPen(QPen(kOutline, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(50, 34), QPointF(61, 21));
        p.setPen(QPen(kBody, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(50, 34), QPointF(61, 21));
        p.setPen(QPen(kOutline, 1.5));
        p.setBrush(kBody);
        p.drawEllipse(QPointF(62, 20), 5, 5);
        p.setPen(QPen(lcars::peach, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(64, 10, 12, 12), 0, 90 * 16);
        p.drawArc(QRectF(63, 6, 18, 18), 0, 90 * 16);
    } else {
        p.drawText(QRectF(52, 0, 24, 26), Qt::AlignCenter, QStringLiteral("?"));
    }
    return img;
}

} // namespace

void writeCharacter(Output& out)
{
    const QString dir = QStringLiteral("Gfx/Pac/");
    for (int i = 0; i <= 8; ++i) {
        const QString n = QString::number(i);
        out.bitmap(dir + "PacWalkL" + n + ".bmp", characterFrame(walkPose(i)));
        out.bitmap(dir + "PacTalk" + n + ".bmp", characterFrame(talkPose(i)));
        out.bitmap(dir + "PacSad" + n + ".bmp", characterFrame(sadPose(i)));
        out.bitmap(dir + "PacCritical" + n + ".bmp", characterFrame(criticalPose(i)));
        out.bitmap(dir + "PacMad" + n + ".bmp", characterFrame(madPose(i), i < 8 ? 72 : 64));
    }
    const char* kinds[] = {"Information", "Question", "Warning", "Critical"};
    for (int k = 1; k <= 4; ++k)
        out.bitmap(dir + "Kind" + kinds[k - 1] + ".bmp", kindIcon(k));
    out.bitmap(QStringLiteral("Gfx/About.bmp"), boxPicture(true));
    out.bitmap(QStringLiteral("Gfx/HelpBox.bmp"), boxPicture(false));
}

} // namespace assetgen
