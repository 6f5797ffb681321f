/*
 * Installs the program's services, runs the frame window's event loop and removes them again. The
 * hooks point at objects on this stack, so they are cleared before return. If MDIForm_Load ends
 * the program, nothing is shown and 0 is returned.
 */
#include "app/ui/RunProgram.h"

#include "app/AppHooks.h"
#include "app/Desktop.h"
#include "app/ui/DesktopQt.h"
#include "app/ui/LockWaitBox.h"
#include "app/ui/MessageBoxesQt.h"
#include "app/ui/SoundPlayerQt.h"
#include "app/ui/frmMain.h"
#include "assistant/ui/PacWindowsQt.h"

#include <QApplication>

int RunProgram()
{
    SoundPlayerQt sounds;
    MessageBoxesQt boxes;
    DesktopQt desktop;
    LockWaitBox lockWait;
    AppHooks::setSoundPlayer(&sounds);
    platform::setLockWait(&lockWait);
    AppHooks::setMessageBoxes(&boxes);
    SetDesktop(&desktop);
    InstallPacWindows();

    int result = 0;
    {
        // The inner scope destroys the window while the services it may use still exist.
        frmMain frame;
        frame.MDIForm_Load();
        if (!frame.programEnded()) {
            frame.show();
            result = QApplication::exec();
        }
    }
    SetDesktop(nullptr);
    platform::setLockWait(nullptr);
    AppHooks::setSoundPlayer(nullptr);
    AppHooks::setMessageBoxes(nullptr);
    return result;
}
