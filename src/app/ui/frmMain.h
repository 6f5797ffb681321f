#pragma once
// The program's frame window: every screen opens inside it.

#include <QMainWindow>

class QLabel;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // The status bar's three panels: a description of the current page, the
    // time and the date.
    QLabel* statusPanel(int index) const { return m_panels[index]; }

private:
    QLabel* m_panels[3] = {};
};
