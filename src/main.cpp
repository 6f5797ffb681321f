/*
 * Starts the Qt application, installs the Qt implementations of sounds, message boxes, desktop and
 * PacWindows behind the global hooks, loads the main frame and runs the event loop only when
 * loading did not end the program.
 */
#include "app/AppHooks.h"
#include "app/Desktop.h"
#include "app/ui/DesktopQt.h"
#include "app/ui/MessageBoxesQt.h"
#include "app/ui/SoundPlayerQt.h"
#include "app/ui/frmMain.h"
#include "assistant/ui/PacWindowsQt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Window placement needs X11; under Wayland run through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));

    SoundPlayerQt sounds;
    MessageBoxesQt boxes;
    DesktopQt desktop;
    AppHooks::setSoundPlayer(&sounds);
    AppHooks::setMessageBoxes(&boxes);
    SetDesktop(&desktop);
    InstallPacWindows();

    int result = 0;
    {
        frmMain frame;
        frame.MDIForm_Load();
        if (!frame.programEnded()) {
            frame.show();
            result = app.exec();
        }
    }
    SetDesktop(nullptr);
    AppHooks::setSoundPlayer(nullptr);
    AppHooks::setMessageBoxes(nullptr);
    return result;
}
