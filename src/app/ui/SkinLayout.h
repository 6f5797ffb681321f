#pragma once
// Building blocks for laying out a skinned screen: places in pixels of the
// 96 dpi design (15 twips each), skin pictures scaled to their place, text
// on caption plates and buttons, and lists that can be seen on black.

#include "app/ui/SkinChrome.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

namespace skin {

// Places a widget inside its parent; the values are pixels of the design.
inline void place(QWidget* widget, int x, int y, int width, int height)
{
    placeTwips(widget, x * 15.0, y * 15.0, width * 15.0, height * 15.0);
}

// An image control whose picture is scaled to its place, so that one
// bitmap serves controls of different sizes.
inline SkinImage* stretchedImage(QWidget* parent, int x, int y, int width, int height)
{
    auto* image = new SkinImage(parent);
    image->setStretch(true);
    place(image, x, y, width, height);
    return image;
}

// Text drawn on a caption plate: the plate under it takes its mouse moves.
inline QLabel* plateText(QWidget* parent, const QString& text, int x, int y, int width, int height,
                         double pointSize = 9)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(captionFont(pointSize));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Black);
    label->setPalette(palette);
    place(label, x, y, width, height);
    return label;
}

// A caption plate: its image, scaled to its place, with the text on it.
inline SkinImage* captionPlate(QWidget* parent, const QString& text, int x, int y, int width, int height,
                               double pointSize = 9)
{
    SkinImage* plate = stretchedImage(parent, x, y, width, height);
    plateText(parent, text, x, y, width, height, pointSize);
    return plate;
}

// The caption label of a button, centred on it.
inline SkinCaption* buttonCaption(QWidget* parent, const QString& text, int x, int y, int width, int height,
                                  double pointSize = 9)
{
    auto* label = new SkinCaption(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(captionFont(pointSize));
    place(label, x, y, width, height);
    return label;
}

// Lists, boxes and combo boxes of a skinned screen: a narrow face, peach on
// black, and a thin frame so that an empty one can be seen on the black ground.
inline QFont listFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStretch(QFont::SemiCondensed);
    font.setPointSizeF(8);
    return font;
}

inline void styleField(QWidget* widget)
{
    widget->setFont(listFont());
    // A combo box's list drops down in the same colours.
    widget->setStyleSheet(QStringLiteral("%1, %1 QAbstractItemView { border: 1px solid #666699; background: #000000;"
                                         " color: #FFCC99; selection-background-color: #FF9900;"
                                         " selection-color: #000000; }")
                              .arg(QLatin1String(widget->metaObject()->className())));
}

// A step of a handler that goes on after a failure.
template <typename F>
void step(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

}  // namespace skin
