// The LCARS palette and the shapes every picture is built from.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace assetgen {

namespace lcars {
inline const QColor orange{0xFF, 0x99, 0x00};
inline const QColor peach{0xFF, 0xCC, 0x99};
inline const QColor lavender{0xCC, 0x99, 0xCC};
inline const QColor blueViolet{0x99, 0x99, 0xFF};
inline const QColor redOrange{0xCC, 0x66, 0x66};
inline const QColor paleBlue{0x99, 0xCC, 0xFF};
} // namespace lcars

// t = 0 gives a, t = 1 gives b.
QColor mix(const QColor& a, const QColor& b, double t);
QColor withAlpha(QColor c, double alpha);

// A black picture with an antialiasing painter.
QImage blackImage(int w, int h);
void setupPainter(QPainter& p);

// Rounded ends, each either a full half circle or square.
enum Ends { RoundLeft = 1, RoundRight = 2, RoundBoth = 3 };
QPainterPath bar(const QRectF& r, int ends);
QPainterPath roundedRect(const QRectF& r, double radius);

// Flat LCARS fill.
void fillFlat(QPainter& p, const QPainterPath& shape, const QColor& c);
// The lit look of a control under the pointer: a coloured rim around a
// near-white glowing core. `inner` is the shape shrunk by the rim width.
void fillVivid(QPainter& p, const QPainterPath& shape, const QPainterPath& inner,
               const QRectF& bounds, const QColor& c);
void fillLit(QPainter& p, const QPainterPath& shape, const QPainterPath& inner,
             const QRectF& bounds, const QColor& c);

} // namespace assetgen
