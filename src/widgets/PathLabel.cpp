/*
 * Draws a QLabel's plain text itself, so that a path wraps and shortens to the label's contents
 * rectangle. shownText first adds break chances after the separators. If that still does not fit,
 * it elides the middle of the text to ever shorter widths until the wrapped result fits.
 * paintEvent draws whatever shownText gives, so text() itself never changes.
 */
#include "widgets/PathLabel.h"

#include "widgets/frmPac_InputBox.h"

#include <QPainter>
#include <QStyle>

namespace {

constexpr int kFlags = Qt::TextWordWrap;

// Measures the wrapped text in a rectangle of the room's width but almost unbounded height. It
// fits when the measured height is within the room's height.
bool fits(const QFontMetrics& metrics, const QRect& room, const QString& text)
{
    return metrics.boundingRect(QRect(0, 0, room.width(), 100000), kFlags, text).height() <= room.height();
}

}  // namespace

PathLabel::PathLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QString PathLabel::shownText() const
{
    const QFontMetrics metrics(font());
    const QRect room = contentsRect();
    const QString whole = text();
    // An unsized label or an empty caption is drawn as it stands.
    if (room.width() <= 0 || whole.isEmpty())
        return whole;
    QString shown = frmPac_InputBox::withBreakChances(whole, metrics, room.width());
    if (fits(metrics, room, shown))
        return shown;
    // Shorten from the middle until it fits: the lines it may take, less a
    // little for where the wraps fall.
    const int lines = qMax(1, room.height() / qMax(1, metrics.lineSpacing()));
    // For example, room 200 pixels wide and 45 high with a line spacing of 15 gives 3 lines.
    // Eliding starts at 600 pixels and shrinks by one average character each round.
    for (int width = lines * room.width(); width > metrics.averageCharWidth(); width -= metrics.averageCharWidth()) {
        shown = frmPac_InputBox::withBreakChances(metrics.elidedText(whole, Qt::ElideMiddle, width), metrics,
                                                  room.width());
        if (fits(metrics, room, shown))
            return shown;
    }
    // When no width fits, the fallback is a single line elided to the room's width.
    return metrics.elidedText(whole, Qt::ElideMiddle, room.width());
}

void PathLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(contentsRect(), int(alignment()) | kFlags, shownText());
}
