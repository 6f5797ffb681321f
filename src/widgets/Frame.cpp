/*
 * Keeps the one installed FrameHost in a file-level pointer and forwards each frame function to
 * it. Every function checks that pointer first, so without a host they return nullptr or false, or
 * do nothing. KeyboardBack notes a window when it is made and gives that window the keyboard back
 * when it is destroyed.
 */
#include "widgets/Frame.h"

#include <QApplication>
#include <QWidget>

namespace {
FrameHost* g_host = nullptr;
}  // namespace

namespace frame {

void install(FrameHost* host) { g_host = host; }
FrameHost* host() { return g_host; }

QWidget* window() { return g_host ? g_host->frameWidget() : nullptr; }

// The active window wins even when it is not the frame. A hidden frame is no parent, so a box
// opened before the frame is shown stands alone.
QWidget* boxParent()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* frame = window();
    return frame && frame->isVisible() ? frame : nullptr;
}

QWidget* screenArea() { return g_host ? g_host->clientArea() : nullptr; }

void setStatusText(const QString& text)
{
    if (g_host)
        g_host->setStatusText(text);
}

void setSectionTitle(const QString& title)
{
    if (g_host)
        g_host->setSectionTitle(title);
}

void sectionClosed(MenuSection section)
{
    if (g_host)
        g_host->sectionClosed(section);
}

QTimer* bufferTimer() { return g_host ? g_host->bufferTimer() : nullptr; }

bool endProgram()
{
    if (!g_host)
        return false;
    g_host->endProgram();
    return true;
}

void runStartup()
{
    if (g_host)
        g_host->runStartup();
}

// Falls back to the frame when no window is active or when the active one is `besides`. The
// QPointer turns null if that window is destroyed meanwhile.
KeyboardBack::KeyboardBack(const QWidget* besides) : m_window(QApplication::activeWindow())
{
    if (!m_window || m_window == besides)
        m_window = window();
}

KeyboardBack::~KeyboardBack()
{
    // Activates the window only while it is still shown and not already active.
    if (m_window && m_window->isVisible() && QApplication::activeWindow() != m_window)
        m_window->activateWindow();
}

}  // namespace frame
