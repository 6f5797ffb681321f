#pragma once
// The pieces the skinned tool screens are laid out with. Their layouts are
// drawn in pixels of the 96 dpi design (15 twips each), as the screens' own
// tables give them.

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QWidget;
class SkinCaption;
class SkinImage;

namespace skin {

// Places a widget inside its parent, in design pixels.
void place(QWidget* widget, int x, int y, int width, int height);
// A skin picture scaled to its place.
SkinImage* stretched(QWidget* parent, int x, int y, int width, int height);
// A fixed, centred text, as on a caption plate.
QLabel* plateText(QWidget* parent, const QString& text, const QColor& color, const QFont& font);
// A caption plate: the plate's picture, scaled to its place, with a black
// caption on it; the plate takes the pointer's moves over the caption.
SkinImage* captionPlate(QWidget* parent, const QString& text, int x, int y, int width, int height,
                        double pointSize = 9);
// A centred caption over a skinned button.
SkinCaption* caption(QWidget* parent, const QString& text, double pointSize);
// A page frame: black, with the LCARS colours for the controls on it.
QFrame* page(QWidget* parent, int x, int y, int width, int height);
// The narrow face of the lists and text fields.
QFont listFont();
// Lists, boxes and text fields on black: a narrow face and a thin frame, so
// that an empty one can be seen; dimmer while disabled; a drop-down list
// drawn the same way.
void framed(QWidget* widget);

}  // namespace skin
