#pragma once
// A text box of several lines whose text keeps the line ends of Windows:
// what it is given with CR LF comes back with CR LF, and every line the user
// starts ends in CR LF, so that stored texts do not change by being shown.

#include <QPlainTextEdit>

class MultiLineBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MultiLineBox(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
};
