#include "app/ui/RunProgram.h"

#include "app/AppHooks.h"
#include "app/Desktop.h"
#include "app/ui/DesktopQt.h"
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
            result = QApplication::exec();
        }
    }
    SetDesktop(nullptr);
    AppHooks::setSoundPlayer(nullptr);
    AppHooks::setMessageBoxes(nullptr);
    return result;
}
