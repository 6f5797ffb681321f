/*
 * Implements the colour and shape helpers the skin pictures share. A picture starts as a black
 * RGB32 canvas from blackImage, and its painter is prepared by setupPainter. A path comes from bar
 * or roundedRect and is painted with fillFlat, fillLit or fillVivid. The two lit fills take the
 * outer shape, an inner shape shrunk by the rim, and the bounds that place their gradients.
 */
#include "Lcars.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>

namespace assetgen {

QColor mix(const QColor& a, const QColor& b, double t)
{
    // Adds 0.5 before truncating so each channel rounds to nearest; e.g. green of orange (153)
    // halfway to white (255) gives 204. Alpha is blended too, and t is not clamped.
    auto lerp = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

QColor withAlpha(QColor c, double alpha)
{
    // Out-of-range alpha is clamped to 0..1.
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QImage blackImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

void setupPainter(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // No pen, so every later fill draws no outline.
    p.setPen(Qt::NoPen);
}

QPainterPath bar(const QRectF& r, int ends)
{
    // Half the shorter side, so each rounded end is a full half circle; a 170 x 32 bar gets radius
    // 16.
    const double rad = std::min(r.height() / 2, r.width() / 2);
    QPainterPath path;
    if (ends & RoundRight) {
        path.moveTo(r.right() - rad, r.top());
        // Sweeps clockwise on screen from the top down to the bottom edge; closeSubpath later
        // draws the top edge back.
        path.arcTo(QRectF(r.right() - 2 * rad, r.top(), 2 * rad, r.height()), 90, -180);
    } else {
        path.moveTo(r.right(), r.top());
        path.lineTo(r.right(), r.bottom());
    }
    if (ends & RoundLeft) {
        path.lineTo(r.left() + rad, r.bottom());
        path.arcTo(QRectF(r.left(), r.top(), 2 * rad, r.height()), 270, -180);
    } else {
        path.lineTo(r.left(), r.bottom());
        path.lineTo(r.left(), r.top());
    }
    path.closeSubpath();
    return path;
}

QPainterPath roundedRect(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void fillFlat(QPainter& p, const QPainterPath& shape, const QColor& c)
{
    p.fillPath(shape, c);
}

void fillLit(QPainter& p, const QPainterPath& shape, const QPainterPath& inner,
             const QRectF& bounds, const QColor& c)
{
    // This whitened base stays visible only as the rim outside `inner`.
    p.fillPath(shape, mix(c, Qt::white, 0.15));
    // A soft white core that fades towards the rim, brightest a little above the middle.
    QRadialGradient glow(bounds.center().x(), bounds.top() + bounds.height() * 0.42,
                         std::max(bounds.width(), bounds.height()) * 0.62);
    glow.setColorAt(0.0, QColor(255, 255, 255));
    glow.setColorAt(0.45, mix(c, Qt::white, 0.82));
    glow.setColorAt(1.0, mix(c, Qt::white, 0.5));
    p.fillPath(inner, glow);
    // A sheen along the top edge.
    QLinearGradient sheen(bounds.topLeft(), bounds.bottomLeft());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 120));
    sheen.setColorAt(0.35, QColor(255, 255, 255, 0));
    p.fillPath(inner, sheen);
}

void fillVivid(QPainter& p, const QPainterPath& shape, const QPainterPath& inner,
               const QRectF& bounds, const QColor& c)
{
    // A bright rim, and inside it the colour at full strength with a glow
    // towards the edges; the core stays dark enough for a white caption.
    p.fillPath(shape, mix(c, Qt::white, 0.75));
    // Keeps the hue but fixes saturation and value, so the centre is dark and the edges brighten.
    const QColor deep = QColor::fromHsv(c.hsvHue(), 255, 170);
    QRadialGradient glow(bounds.center(), std::max(bounds.width(), bounds.height()) * 0.6);
    glow.setColorAt(0.0, deep);
    glow.setColorAt(0.7, QColor::fromHsv(c.hsvHue(), 230, 215));
    glow.setColorAt(1.0, QColor::fromHsv(c.hsvHue(), 160, 255));
    p.fillPath(inner, glow);
}

} // namespace assetgen
