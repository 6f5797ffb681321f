/*
 * Builds the parts of skinned screens from pixel positions. `place` turns pixels into twips and
 * hands them to `placeTwips`. The other helpers build on it: stretched pictures, caption plates (a
 * picture with a centred black label over it), `SkinCaption` buttons, black page frames, and the
 * font and bordered style for lists and boxes.
 */
#include "widgets/SkinLayout.h"

#include "widgets/SkinChrome.h"

#include <QFrame>
#include <QLabel>

namespace skin {

void place(QWidget* widget, int x, int y, int width, int height)
{
    // Fifteen twips to a pixel: x 10, width 40 gives left 150 and width 600 twips.
    placeTwips(widget, x * 15.0, y * 15.0, width * 15.0, height * 15.0);
}

SkinImage* stretched(QWidget* parent, int x, int y, int width, int height)
{
    auto* image = new SkinImage(parent);
    image->setStretch(true);
    place(image, x, y, width, height);
    return image;
}

QLabel* plateText(QWidget* parent, const QString& text, const QColor& color, const QFont& font)
{
    auto* label = new QLabel(parent);
    // Plain text, so characters such as '<' or '&' in the caption are shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

SkinImage* captionPlate(QWidget* parent, const QString& text, int x, int y, int width, int height,
                        double pointSize)
{
    SkinImage* plate = stretched(parent, x, y, width, height);
    QLabel* label = plateText(parent, text, Black, captionFont(pointSize));
    // The label is made after the plate, so it lies on top. Mouse events pass through it, so the
    // plate still gets the moves and clicks. The caller gets only the plate.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(label, x, y, width, height);
    return plate;
}

SkinCaption* caption(QWidget* parent, const QString& text, double pointSize)
{
    auto* label = new SkinCaption(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(captionFont(pointSize));
    return label;
}

QFrame* page(QWidget* parent, int x, int y, int width, int height)
{
    auto* frame = new QFrame(parent);
    applyLcarsPalette(frame);
    setBlackBackground(frame);
    place(frame, x, y, width, height);
    return frame;
}

QFont listFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStretch(QFont::SemiCondensed);
    font.setPointSizeF(8);
    return font;
}

void framed(QWidget* widget)
{
    widget->setFont(listFont());
    // %1 is the widget's own class name, so these rules reach that widget and any item view inside
    // it, but not other classes on the screen.
    widget->setStyleSheet(QStringLiteral("%1, %1 QAbstractItemView { border: 1px solid #666699; background: #000000;"
                                         " color: #FFCC99; selection-background-color: #FF9900;"
                                         " selection-color: #000000; }"
                                         "%1:disabled { border-color: #333344; color: #806650; }"
                                         // The keyboard's focus in the skin's white.
                                         "%1:focus { border-color: #FFFFFF; }")
                              .arg(QString::fromLatin1(widget->metaObject()->className())));
}

}  // namespace skin
