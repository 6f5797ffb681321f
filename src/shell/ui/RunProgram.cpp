/*
 * Installs the real sound player, message boxes, desktop, lock-wait box and assistant windows,
 * then loads the frame and runs the event loop unless loading ended the program.
 */
#include "shell/ui/RunProgram.h"

#include "core/AppHooks.h"
#include "shell/Desktop.h"
#include "shell/ui/DesktopQt.h"
#include "widgets/LockWaitBox.h"
#include "widgets/MessageBoxesQt.h"
#include "widgets/SoundPlayerQt.h"
#include "shell/ui/frmMain.h"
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
        frmMain frame;
        frame.MDIForm_Load();
        if (!frame.programEnded()) {
            frame.show();
            result = QApplication::exec();
        }
    }
    // These hooks point at this function's locals, so they are cleared once the frame is gone and
    // before those locals are destroyed.
    SetDesktop(nullptr);
    platform::setLockWait(nullptr);
    AppHooks::setSoundPlayer(nullptr);
    AppHooks::setMessageBoxes(nullptr);
    return result;
}
