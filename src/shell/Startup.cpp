#include "shell/Startup.h"

#include "core/AppHooks.h"
#include "core/LIB_Vantrel.h"
#include "core/Step.h"
#include "core/Settings.h"
#include "core/ShipTGL.h"
#include "core/Pac_Helper.h"
#include "library/ErrorObject.h"
#include "library/modWin32Helpers.h"
#include "platform/FileOps.h"
#include "platform/Registry.h"
#include "platform/WinPath.h"

#include <QFileInfo>

namespace {

StartupWindows* g_windows = nullptr;

const QString kOk = QStringLiteral("--> OK!");
const QString kTitle = QStringLiteral("Vantrel");
const QString kFoundationProbe = QStringLiteral("\\scripts\\Custom\\FoundationConfig.py");
// The program's copy of the framework, laid out as it goes into the game.
const QString kFoundationCopy = QStringLiteral("\\Foundation");
const QString kNotInstalled = QStringLiteral("The Newest Foundation System is not installed!!!");
const QString kChooseGameFolder =
    QStringLiteral("Vantrel could not find your Bridge Commander folder!!!  Please choose your game folder "
                   "(the folder that holds stbc.exe) and click Save Changes.");

// Whether the program's copy holds the framework: the file by which the
// start-up finds it in the game.
bool programHasFoundation()
{
    return QFileInfo(platform::nativePath(ProgramFolder() + kFoundationCopy + kFoundationProbe)).isFile();
}

// The game's install path from one of its registry keys. Raises when the key
// cannot be opened; empty when the key has no such value.
QString installPath(const QString& version)
{
    return helper_RegReadString(platform::HKEY_LOCAL_MACHINE_ROOT,
                                QStringLiteral("SOFTWARE\\Activision\\Star Trek: Bridge Commander\\") + version,
                                QStringLiteral("INSTALLPATH"));
}

// A stored switch; a value that is no truth value leaves it as it was.
void readSwitch(const QString& key, bool absentValue, bool& target)
{
    bool value = target;
    if (ParseSwitch(GetSetting(key, absentValue ? QStringLiteral("True") : QStringLiteral("False")), &value))
        target = value;
}

[[noreturn]] void fail(const QString& description)
{
    throw ErrorObject(QStringLiteral("UpgradePluginFolders"), description);
}

// Copies the "*.py" files lying directly in FromWin (but those named in
// Except) into the existing folder ToWin, replacing files of the same name.
// A file that cannot be copied stays where it is. Returns the names copied.
QStringList copyPlugins(const QString& fromWin, const QString& toWin, const QStringList& except = {})
{
    const QString fromNative = platform::nativePath(fromWin);
    // Name filters match without regard to case, as Windows does.
    const QStringList names = platform::listFolder(fromNative, platform::Listed::Files, QStringLiteral("*.py"), true);
    QStringList copied;
    for (const QString& name : names) {
        if (except.contains(name, Qt::CaseInsensitive))
            continue;
        if (platform::copyFile(fromNative + QLatin1Char('/') + name, toWin + QLatin1Char('\\') + name, false) == 0)
            copied << name;
    }
    return copied;
}

// Removes from an old plugin folder the files copied out of it and its
// compiled ".pyc" copies; the folder goes only when nothing else is left in
// it. Anything else was never copied, so it stays where it is. A read-only
// file is not deleted, as on Windows.
void removeOldFiles(const QString& folderWin, const QStringList& copied)
{
    const QString native = platform::nativePath(folderWin);
    for (const QString& name : platform::listFolder(native, platform::Listed::Files, QString(), true)) {
        const bool compiled = QFileInfo(name).suffix().compare(QLatin1String("pyc"), Qt::CaseInsensitive) == 0;
        if (compiled || copied.contains(name))
            platform::deleteFile(native + QLatin1Char('/') + name);
    }
    platform::removeFolder(native);  // only an empty one goes
}

// The core files. The report is always a plain box, even with the assistant
// on, so that the user sees why the program ends. False: the program ends.
bool coreFilesPresent(StartupWindows* windows)
{
    if (CheckFile(ProgramFolder() + QStringLiteral("\\Gfx\\VideoFX\\LCARS_Main000.jpg")) == kOk)
        return true;
    if (MessageBoxes* boxes = AppHooks::messageBoxes())
        boxes->show(QStringLiteral("Vantrel is missing Core Files, please install the Full version of Vantrel!!!"),
                    kTitle, MessageBoxes::Icon::Critical);
    if (windows)
        windows->endProgram();
    return false;
}

// The game folder: the stored one (the V1.0 install path when none is
// stored), dropped when it lacks the game program; then the registry.
void findGameFolder(LibVantrelState& lib)
{
    step([&] {
        QString registered;
        try {
            registered = installPath(QStringLiteral("V1.0"));
        } catch (...) {
        }
        lib.GamePath = GetSetting(QStringLiteral("GamePath"), registered);
    });
    step([&] {
        if (CheckFile(lib.GamePath + QStringLiteral("\\stbc.exe")) != kOk)
            lib.GamePath.clear();
    });
    step([&] {
        if (lib.GamePath.isEmpty())
            lib.GamePath = installPath(QStringLiteral("V1.0"));
    });
    step([&] {
        if (lib.GamePath.isEmpty())
            lib.GamePath = installPath(QStringLiteral("V1.1"));
    });
    step([&] { SaveSetting(QStringLiteral("GamePath"), lib.GamePath); });
}

void readSwitches(LibVantrelState& lib)
{
    step([&] { readSwitch(QStringLiteral("PacHelper"), false, PAC().PacHelperOn); });
    step([&] { readSwitch(QStringLiteral("SoundFX"), true, lib.SoundFXOn); });
    step([&] { readSwitch(QStringLiteral("VideoFX"), true, lib.VideoFXOn); });
}

// The greeting sound, the help file, the assistant and the main menu.
void bringUpWindows(StartupWindows* windows)
{
    step([&] { PlaySfx(QStringLiteral("SystemsOnline.wav"), 0x20001); });
    step([&] {
        if (windows)
            windows->setHelpFile(platform::nativePath(ProgramFolder() + QStringLiteral("\\Help\\Help System.chm")));
    });
    step([&] {
        // Without its window the assistant is off for this run, as when its
        // window is closed; the stored switch stays as the user set it.
        if (windows && !windows->loadAssistantWindow())
            PAC().PacHelperOn = false;
    });
    step([&] {
        PAC().Pac_Exiting = false;
        PAC().Pac_ExitPending = false;
    });
    step([&] {
        if (PAC().PacHelperOn) {
            Pac_Show();
            Pac_Say(QStringLiteral("Hi There I'm Pac-Man!!!  I will help you with this Program!"),
                    QStringLiteral("Information"));
        }
    });
    step([&] {
        if (windows)
            windows->showMainMenu();
    });
    step([&] {
        if (windows)
            windows->setStatusText(QStringLiteral("Standing By..."));
    });
}

// The Foundation in the game, installed from the program's copy when the
// user says Yes.
void offerFoundationInstall(LibVantrelState& lib, StartupWindows* windows)
{
    PlaySfx(QStringLiteral("CriticalError.wav"), 0x20000);
    Pac_Say(kNotInstalled, QStringLiteral("Critical"));
    PlaySfx(QStringLiteral("Question.wav"), 0x20001);
    // Yes replaces the game's files of the framework's names: No comes first.
    const QString answer = Pac_Question(QStringLiteral("Install Foundation Now?"), QStringLiteral("Question"));
    if (answer == QLatin1String("Yes") && !programHasFoundation()) {
        // Nothing would replace the game's scripts: leave them alone and
        // say where the framework's files must be placed.
        Pac_Say(QStringLiteral("There is no copy of the Foundation System in %1!!!  Nothing has been changed.  "
                               "Place a copy of its files there (the folder must hold "
                               "scripts\\Custom\\FoundationConfig.py) and start Vantrel again.")
                    .arg(platform::windowsPath(platform::nativePath(ProgramFolder() + kFoundationCopy))),
                QStringLiteral("Critical"));
    } else if (answer == QLatin1String("Yes")) {
        PrepareFoundationInstall();
        CopyFolder(ProgramFolder() + kFoundationCopy + QStringLiteral("\\*"), lib.GamePath);
        // The copy reports nothing; the probe says whether it worked.
        if (CheckFile(lib.GamePath + kFoundationProbe) == kOk)
            Pac_Say(QStringLiteral("Foundation System has been installed!!!"), QStringLiteral("Information"));
        else
            Pac_Say(kNotInstalled, QStringLiteral("Critical"));
    } else {
        Pac_Say(QStringLiteral("OK Then, Please Select a Copy of BC that has Foundation Installed"),
                QStringLiteral("Information"));
        if (windows)
            windows->openOptionsFromStartup();
    }
}

void checkFoundation(LibVantrelState& lib, StartupWindows* windows)
{
    // Without a game folder there is no Foundation to look for and nothing
    // to install it into: the user is told that first and chooses the
    // folder in Options.
    if (lib.GamePath.isEmpty()) {
        Pac_Say(kChooseGameFolder, QStringLiteral("Information"));
        if (windows)
            windows->openOptionsFromStartup();
        return;
    }
    if (CheckFile(lib.GamePath + kFoundationProbe) != kOk)
        offerFoundationInstall(lib, windows);
}

// The game's TGL tables made writable, a change of them that a killed run
// left half done finished, and plugin folders of old versions moved.
void tidyGameFolder(LibVantrelState& lib)
{
    step([&] { ClearFileAttributes(QuickBattleTablePath()); });
    step([&] { ClearFileAttributes(ShipsTablePath()); });
    step([&] { FinishGameTableChange(); });
    step([&] {
        if (CheckFile(lib.GamePath + QStringLiteral("\\scripts\\Plugins\\Custom\\Custom.py")) == kOk)
            UpgradePluginFolders();
    });
}

}  // namespace

void SetStartupWindows(StartupWindows* windows) { g_windows = windows; }
StartupWindows* GetStartupWindows() { return g_windows; }

void InitProgram()
{
    LibVantrelState& lib = LIB();
    StartupWindows* const windows = g_windows;
    lib.ReadChunkSize = 1024;
    step([&] { lib.AppVersion = QStringLiteral("BETA v4.4"); });
    if (!coreFilesPresent(windows))
        return;
    findGameFolder(lib);
    readSwitches(lib);
    bringUpWindows(windows);
    step([&] { checkFoundation(lib, windows); });
    // Without a game folder its paths would start at the file-system root.
    if (!lib.GamePath.isEmpty())
        tidyGameFolder(lib);
}

void PrepareFoundationInstall()
{
    static const char* const kScripts[] = {
        "Foundation",
        "FoundationMenu",
        "LoadBridge",
        "loadspacehelper",
        "LoadTacticalSounds",
        "Registry",
        "StaticDefs",
        "Icons\\ShipIcons",
        "QuickBattle\\QuickBattle",
        "Tactical\\Interface\\ShieldsDisplay",
        "Tactical\\Interface\\WeaponsDisplay",
        "MainMenu\\mainmenu",
        "Custom\\FoundationConfig",
        "AI\\FoundationAI",
        "AI\\Compound\\BasicAttack",
        "Systems\\FoundationUtils",
    };
    const QString game = LIB().GamePath;
    if (game.isEmpty())
        return;  // the paths would start at the file-system root
    for (const char* script : kScripts) {
        const QString base = game + QStringLiteral("\\scripts\\") + QLatin1String(script);
        step([&] { ClearFileAttributes(base + QStringLiteral(".py")); });
        step([&] { platform::deleteFile(base + QStringLiteral(".pyc")); });
    }
}

void UpgradePluginFolders()
{
    const LibVantrelState& lib = LIB();
    if (lib.GamePath.isEmpty())
        fail(QStringLiteral("No game folder"));
    const QString scripts = lib.GamePath + QStringLiteral("\\scripts");
    const QString plugins = scripts + QStringLiteral("\\Plugins");
    const QString ships = scripts + QStringLiteral("\\Custom\\Ships");
    const QString loader = QStringLiteral("Custom.py");
    // Without the new layout nothing is moved, and the next start tries again.
    if (!QFileInfo(platform::nativePath(ships)).isDir())
        fail(QStringLiteral("Path not found: ") + ships);

    // Once begun, every step runs: a file that cannot be moved stays where
    // it is and the rest goes on. The old loader is not copied among the
    // ship plugins (a copy from an earlier start is taken out), and its old
    // copy goes last, so that while a ship folder still holds a loader the
    // next start tries again.
    const QStringList shipPlugins = copyPlugins(plugins + QStringLiteral("\\Custom"), ships, {loader});
    removeOldFiles(plugins + QStringLiteral("\\Custom"), shipPlugins);
    const QString copiedLoader = ships + QLatin1Char('\\') + loader;
    const bool loaderGone = !QFileInfo::exists(platform::nativePath(copiedLoader))
                            || platform::deleteFile(copiedLoader) == 0;
    const QString autoLoad = scripts + QStringLiteral("\\Custom\\AutoLoad");
    if (QFileInfo(platform::nativePath(autoLoad)).isDir())
        removeOldFiles(plugins, copyPlugins(plugins, autoLoad));
    if (!loaderGone)
        fail(QStringLiteral("Cannot delete ") + copiedLoader);
    removeOldFiles(plugins + QStringLiteral("\\Custom"), {loader});
    removeOldFiles(plugins, {});

    if (MessageBoxes* boxes = AppHooks::messageBoxes())
        boxes->show(QStringLiteral("Vantrel ") + lib.AppVersion + QStringLiteral(" has upgraded your files!"), kTitle,
                    MessageBoxes::Icon::None);
}
