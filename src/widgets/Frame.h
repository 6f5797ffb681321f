#pragma once
// The program's frame and main menu as the screens, boxes and windows below
// the shell see them: the frame they open in, its status bar and the
// message queue's pump timer, the menu that takes a section back, and the
// end or fresh start of the program. The shell's frame installs itself while
// it stands; without one (a screen or box made alone) the functions below
// answer nothing and do nothing.

#include <QPointer>
#include <QString>
#include <QWidget>

class QTimer;

// The sections the main menu opens, one at a time.
enum class MenuSection { GameTools, TGLTools, Packager, Options };

class FrameHost {
public:
    virtual ~FrameHost() = default;
    // The frame window itself.
    virtual QWidget* frameWidget() = 0;
    // The area in which the frame places its child screens.
    virtual QWidget* clientArea() const = 0;
    // Panel 1 of the frame's status bar.
    virtual void setStatusText(const QString& text) = 0;
    // The title the main menu shows over the open section.
    virtual void setSectionTitle(const QString& title) = 0;
    // A section has unloaded: the main menu takes over again.
    virtual void sectionClosed(MenuSection section) = 0;
    // The timer that pumps the message queue.
    virtual QTimer* bufferTimer() const = 0;
    // Ends the program at once: no window's unload handling, nothing stored.
    virtual void endProgram() = 0;
    // Runs the start-up again (it looks at the game folder afresh).
    virtual void runStartup() = 0;
};

namespace frame {

// Installs the frame (nullptr: none).
void install(FrameHost* host);
FrameHost* host();

// The frame window; nullptr without a frame.
QWidget* window();
// The window a box opens over: the active window, else the frame while it
// is shown; nullptr when there is neither.
QWidget* boxParent();
// The frame's area for child screens; nullptr without a frame.
QWidget* screenArea();
void setStatusText(const QString& text);
void setSectionTitle(const QString& title);
void sectionClosed(MenuSection section);
// The message queue's pump; nullptr without a frame.
QTimer* bufferTimer();
// False when there is no frame to end the program.
bool endProgram();
void runStartup();

// The window the user works in while a box is up: taken as the box opens
// (the active window, else the frame; never `besides`, the assistant's
// window that only talks beside it), it has the keyboard back when the box
// has closed. A window manager might hand it to another window of the
// program, and without one it would go nowhere.
class KeyboardBack {
public:
    explicit KeyboardBack(const QWidget* besides = nullptr);
    ~KeyboardBack();
    KeyboardBack(const KeyboardBack&) = delete;
    KeyboardBack& operator=(const KeyboardBack&) = delete;

private:
    QPointer<QWidget> m_window;
};

}  // namespace frame
