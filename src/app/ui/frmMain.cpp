/*
 * Builds the frame window with three status-bar panels, the first stretching to take spare width,
 * and shows a starting message.
 */
#include "app/ui/frmMain.h"

#include <QLabel>
#include <QStatusBar>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Bridge Commander - Vantrel (BETA v4.4)"));
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        statusBar()->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }
    m_panels[0]->setText(QStringLiteral("Standing By..."));
    resize(640, 480);
}
