#pragma once
// The program's frame window: every screen opens inside it as a child window.
// Its load runs the start-up, so it also provides what the start-up needs of
// the windows, and what the screens below the shell need of a frame.

#include "shell/Startup.h"
#include "widgets/Frame.h"

#include <QMainWindow>

class QLabel;
class QTimer;

class frmMain : public QMainWindow, public StartupWindows, public FrameHost {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one frame of the running program (nullptr before it is made).
    static frmMain* instance();

    // The frame's load: centres it, runs the start-up, skins the main menu
    // and sets the caption. The timers tick from here on.
    void MDIForm_Load();
    // True once the start-up has ended the program (the caller must not go on
    // into the event loop).
    bool programEnded() const { return m_ended; }

    // Panel 1 of the status bar: the description of the current page.
    void setStatusText(const QString& text) override;
    QString statusText() const;
    // The area in which child screens (main menu, sections) are placed; their
    // positions in twips are relative to it. It keeps the design size (9630 by
    // 7500 twips), the frame's smallest inside, and stays in the middle of a
    // larger frame.
    QWidget* clientArea() const override;

    // The status bar's three panels: status text, time, date.
    QLabel* statusPanel(int index) const { return m_panels[index]; }

    // Timer_Buffer, the assistant's queue pump (2000 ms); the message API
    // switches it off while a question waits.
    QTimer* bufferTimer() const override { return m_timerBuffer; }
    // Msg_Timer, the one hint 2000 ms after the load.
    QTimer* msgTimer() const { return m_msgTimer; }
    void Msg_Timer_Timer();

    QString helpFile() const { return m_helpFile; }
    // The help page (a file of the shipped pages) of the screen in use: the
    // box that is open (About, Help), the assistant's window when it is the
    // active one, else the section open (for Game Tools and TGL Tools, the
    // page shown) or the main menu. A question or message over a screen
    // belongs to that screen.
    static QString helpPageInUse();
    // The help key (F1): the page of the screen in use.
    void openHelp();

    // What the start-up needs of the windows.
    void endProgram() override;
    bool loadAssistantWindow() override;
    void showMainMenu() override;
    void openOptionsFromStartup() override;
    void setHelpFile(const QString& path) override;

    // What the screens below the shell need of a frame.
    QWidget* frameWidget() override { return this; }
    void setSectionTitle(const QString& title) override;
    void sectionClosed(MenuSection section) override;
    void runStartup() override;

protected:
    // Closing the frame unloads the screens in it, so that their unload steps
    // run (the main menu stores "VideoFX", an open section closes).
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // F1 in every window of the program, its modal boxes too.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Centres the frame's outer size on the screen.
    void centre();
    void updateClock();

    QLabel* m_panels[3] = {};
    QWidget* m_client = nullptr;
    QTimer* m_timerBuffer = nullptr;
    QTimer* m_msgTimer = nullptr;
    QTimer* m_clock = nullptr;
    QString m_helpFile;
    bool m_ended = false;
    bool m_loading = false;
    bool m_centreWhenFramed = false;
};
