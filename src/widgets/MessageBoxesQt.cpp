/*
 * Shows one modal message box with an OK button over frame::boxParent(), using the icon the caller
 * names. Exclamation maps to Qt's Warning icon, and None shows no icon.
 */
#include "widgets/MessageBoxesQt.h"

#include "widgets/Frame.h"
#include "widgets/frmPac_InputBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>

void MessageBoxesQt::show(const QString& text, const QString& title, Icon icon)
{
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::None:
        break;
    case Icon::Information:
        qtIcon = QMessageBox::Information;
        break;
    case Icon::Question:
        qtIcon = QMessageBox::Question;
        break;
    case Icon::Exclamation:
        qtIcon = QMessageBox::Warning;
        break;
    case Icon::Critical:
        qtIcon = QMessageBox::Critical;
        break;
    }
    // A path in the text wraps after its separators, never after its drive.
    constexpr int kLineWidth = 420;
    // The break chances are worked out in the application font for a line of kLineWidth pixels.
    const QString shown = frmPac_InputBox::withBreakChances(text, QFontMetrics(QApplication::font()), kLineWidth);
    // Declared before the box, so it is destroyed after it: the keyboard goes back only once the
    // box has closed and gone.
    const frame::KeyboardBack back;
    QMessageBox box(qtIcon, title, shown, QMessageBox::Ok, frame::boxParent());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
