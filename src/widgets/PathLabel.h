#pragma once
// A progress caption that names a file: a path has no blanks to wrap at, so
// it wraps after its separators, and when it still does not fit the label
// the middle of the text gives way to "…", keeping the drive and the file
// name in view. text() stays the whole caption.

#include <QLabel>

class PathLabel : public QLabel {
public:
    explicit PathLabel(QWidget* parent = nullptr);

    // What is drawn for a caption in this label's font and size.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
