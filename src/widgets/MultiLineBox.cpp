/*
 * Converts between CR LF text and the editor's document. setText hands the editor plain LF lines,
 * and text() turns the document's separators back into CR LF.
 */
#include "widgets/MultiLineBox.h"

#include <QTextDocument>

MultiLineBox::MultiLineBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QString MultiLineBox::text() const
{
    // The raw text: toPlainText() would turn non-breaking spaces into blanks.
    QString text = document()->toRawText();
    // Each block break is a paragraph separator in the raw text. A line separator, as Shift+Enter
    // inserts, becomes CR LF as well.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

void MultiLineBox::setText(const QString& text)
{
    QString plain = text;
    // Only CR LF pairs are changed; a lone CR stays as it is.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(plain);
}
