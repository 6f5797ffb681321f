/*
 * Tests the Options screen through the real frame, menu and settings store: where it opens, how
 * its load timer unfolds it, its looping video, hover highlighting, and what Save refuses, stores
 * and rebuilds. OptionsTest adds a game-folder maker, an Options opened through the menu's
 * caption, and a row finder for the folder list to SkinScreenTest's temporary program folder and
 * recording hooks. Each test sets LIB() and the stored settings before opening the screen, then
 * reads back stored keys, LIB() fields, the PAC hook's messages and the sounds. DrivesTest builds
 * a Wine prefix with only the drives it names, so that the fallback drive can be checked case by
 * case.
 */
#include "shell/ui/frmOptions.h"

#include "widgets/FileControls.h"
#include "shell/Startup.h"
#include "shell/ui/SkinLoaders.h"
#include "platform/WinPath.h"

#include "shell/ui/SkinTestSupport.h"
#include "platform/PrefixGuard.h"

#include <QCheckBox>
#include <QLabel>
#include <QSettings>
#include <QTimer>

namespace {

using skintest::click;
using skintest::moveOver;
using Sounds = std::vector<std::pair<QString, std::uint32_t>>;

// The message the PAC hook records after a Save that wrote the settings.
const QString kGoodFolder = QStringLiteral("Information: Your Settings have been saved!");
// The message the PAC hook records when Save finds the highlighted folder holds no game.
const QString kRefused = QStringLiteral("Critical: This is not a Valid Bridge Commander Folder to edit!!!");

class OptionsTest : public skintest::SkinScreenTest {
protected:
    // A game folder (native) holding the game program and Foundation, so that
    // a re-run start-up asks nothing.
    QString makeGame(const QString& rel)
    {
        const QString game = dir.filePath(rel);
        // Both files go under the folder the caller names, relative to the temporary folder, and
        // the folder's path is returned as written, not in Windows form.
        EXPECT_TRUE(apptest::writeFile(game + "/stbc.exe"));
        EXPECT_TRUE(apptest::writeFile(game + "/scripts/Custom/FoundationConfig.py"));
        return game;
    }
    // Opens Options the way the main menu's button does.
    frmOptions* openFromMenu()
    {
        frmMainMenu* menu = frmMainMenu::load();
        click(menu->lblOptions);
        // Drops the beep of the menu click, so a later takeSounds() reports only what the test
        // itself does.
        takeSounds();
        return frmOptions::instance();
    }
    // Returns the row whose path ends in a backslash and then the name, so "BC" matches
    // "C:\Games\BC" but not "C:\Games\ABC"; -100 when no row matches, which fails the callers'
    // ASSERT_GE(…, 0).
    static int indexOf(const DirListBox* list, const QString& name)
    {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->List(i).endsWith(QLatin1Char('\\') + name))
                return i;
        return -100;
    }
};

// One stored-settings case: the text stored for each switch, or nullptr to leave that key
// unwritten, and the state each check box must show.
struct StoredSwitches {
    const char* name;
    const char* pac;  // nullptr: not stored
    const char* sound;
    const char* video;
    bool pacChecked, soundChecked, videoChecked;
};

// Makes gtest print only the case name instead of the raw pointers.
void PrintTo(const StoredSwitches& c, std::ostream* out) { *out << c.name; }

class OptionsSwitchTest : public OptionsTest, public ::testing::WithParamInterface<StoredSwitches> {};

TEST_P(OptionsSwitchTest, ShowsTheStoredSwitchesNotThoseInMemory)
{
    const StoredSwitches& c = GetParam();
    if (c.pac)
        SaveSetting("PacHelper", c.pac);
    if (c.sound)
        SaveSetting("SoundFX", c.sound);
    if (c.video)
        SaveSetting("VideoFX", c.video);
    // Both flags in memory are set on, so a box that shows off can only have come from the stored
    // "0".
    LIB().SoundFXOn = true;
    LIB().VideoFXOn = true;

    frmOptions* options = frmOptions::open();
    EXPECT_EQ(options->chkPacHelper->isChecked(), c.pacChecked);
    EXPECT_EQ(options->chkSoundFX->isChecked(), c.soundChecked);
    EXPECT_EQ(options->chkVideoFX->isChecked(), c.videoChecked);
}

// NothingStored gives the boxes as drawn with no key stored: PAC helper off, sound and video on;
// NotNumbers stores text no box reads as a number, and every box then shows off.
INSTANTIATE_TEST_SUITE_P(Cases, OptionsSwitchTest,
                         ::testing::Values(StoredSwitches{"NothingStored", nullptr, nullptr, nullptr, false, true, true},
                                           StoredSwitches{"Stored100", "1", "0", "0", true, false, false},
                                           // Not a number: the box stays as drawn.
                                           StoredSwitches{"NotNumbers", "yes", "True", "x", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, OpensOnTheGameFolderAndUnfoldsTo5065)
{
    const QString game = makeGame("Games/BC");
    LIB().GamePath = game;
    frmOptions* options = frmOptions::open();

    EXPECT_EQ(options->parentWidget(), frame->clientArea());
    EXPECT_EQ(frame->statusText(), "Adjust your Vantrel Options here...");
    EXPECT_EQ(options->lstDir->Path(), platform::windowsPath(game));
    // The drive box shows the first two characters of the Windows path, e.g. "C:" of
    // "C:\...\Games\BC".
    EXPECT_EQ(options->lstDrive->Drive(), platform::windowsPath(game).left(2));
    // At 15 twips a pixel these are 1180, 1740 and 6900 twips: 1180 / 15 = 78.7 rounds to 79, 1740
    // / 15 = 116, 6900 / 15 = 460.
    EXPECT_EQ(options->pos(), QPoint(79, 116));
    EXPECT_EQ(options->width(), 460);

    ASSERT_EQ(options->heightTwips(), 0);
    // The load timer starts at 0 twips high; 34 ticks reach 5100 with the timer still running, and
    // the 35th sets 5065 and stops it.
    for (int i = 0; i < 34; ++i)
        options->Load_Timer_Timer();
    EXPECT_EQ(options->heightTwips(), 5100);
    EXPECT_TRUE(options->Load_Timer->isActive());
    options->Load_Timer_Timer();
    EXPECT_EQ(options->heightTwips(), 5065);
    EXPECT_FALSE(options->Load_Timer->isActive());
    // 5065 / 15 = 337.7 twips, rounded to 338 pixels.
    EXPECT_EQ(options->height(), 338);
}

TEST_F(OptionsTest, VideoLoops090To149AndAMissingFrameStopsIt)
{
    // Frames 090 to 120 only, so the loop runs out after frame 120.
    writeFrames("LCARS_Options", 90, 120);
    LIB().VideoFXOn = true;
    frmOptions* options = frmOptions::open();
    ASSERT_TRUE(options->VideoFX_Timer->isActive());
    EXPECT_EQ(options->videoFX().VideoFrame, 90);

    // Starting at frame 90, 31 ticks show frames 90 to 120; nothing is stored while frames are
    // found.
    for (int i = 0; i < 31; ++i)
        options->VideoFX_Timer_Timer();
    EXPECT_TRUE(options->imgVideoFX->pictureFile().endsWith("LCARS_Options120.jpg"));
    EXPECT_FALSE(stored("VideoFX"));
    // Frame 121 is missing: the tick stops the timer, sets the frame to 0 and stores VideoFX "0",
    // while VideoFXOn in memory stays true.
    options->VideoFX_Timer_Timer();
    EXPECT_FALSE(options->VideoFX_Timer->isActive());
    EXPECT_EQ(options->videoFX().VideoFrame, 0);
    EXPECT_EQ(GetSetting("VideoFX"), "0");
    EXPECT_TRUE(LIB().VideoFXOn);

    writeFrames("LCARS_Options", 121, 149);
    // With every frame present, the tick after frame 149 goes back to 90.
    options->videoFX().VideoFrame = 149;
    options->VideoFX_Timer_Timer();
    EXPECT_EQ(options->videoFX().VideoFrame, 90);
}

TEST_F(OptionsTest, HoverLightsTheFirstButtonAndWhitensEveryCaptionTouched)
{
    writeGfx("ButtonBlue.bmp");
    writeGfx("ButtonBlue_Over.bmp");
    frmOptions* options = frmOptions::open();
    takeSounds();

    // Touching Save and then the second button leaves the first button lit and the second plain,
    // both captions white, and a single hover beep.
    moveOver(options->lblSave);
    moveOver(options->imgCommand[1]);
    EXPECT_TRUE(shows(options->imgCommand[0], "ButtonBlue_Over.bmp"));
    EXPECT_TRUE(shows(options->imgCommand[1], "ButtonBlue.bmp"));
    EXPECT_EQ(options->lblSave->foreColor(), skin::White);
    EXPECT_EQ(options->lblExit->foreColor(), skin::White);
    EXPECT_EQ(takeSounds(), (Sounds{{"OverBeep.wav", 0x20001}}));

    // The border around the buttons clears the hover: both buttons plain and both captions black
    // again.
    moveOver(options->imgCommandBorder);
    EXPECT_FALSE(options->Hover.HoverShown);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(shows(options->imgCommand[i], "ButtonBlue.bmp"));
    EXPECT_EQ(options->lblSave->foreColor(), skin::Black);
    EXPECT_EQ(options->lblExit->foreColor(), skin::Black);
}

TEST_F(OptionsTest, SaveRefusesAFolderWithoutTheGameAndStoresNothing)
{
    const QString folder = dir.filePath("NotAGame");
    QDir().mkpath(folder);
    LIB().GamePath = folder;
    frmOptions* options = openFromMenu();
    // The checked PAC box must not reach PacHelperOn while the folder is refused.
    options->chkPacHelper->setChecked(true);

    click(options->lblSave);

    EXPECT_EQ(hooks.pac.said, QStringList{kRefused});
    EXPECT_EQ(takeSounds(), (Sounds{{"CommandBeep.wav", 0x20011}}));
    for (const char* key : {"GamePath", "PacHelper", "SoundFX", "VideoFX"})
        EXPECT_FALSE(stored(key)) << key;
    EXPECT_EQ(LIB().GamePath, folder);
    EXPECT_FALSE(PAC().PacHelperOn);
    EXPECT_EQ(frmOptions::instance(), options);
    // The menu stays disabled because the refused Options screen is still open.
    EXPECT_FALSE(frmMainMenu::instance()->isEnabled());
}

TEST_F(OptionsTest, SaveStoresTheHighlightedFolderAndTheSwitchesAndStartsAfresh)
{
    writeGfx("ButtonMenu.bmp");
    // A main-menu video frame, so the menu built again after Save has a picture to show.
    ASSERT_TRUE(skintest::writePicture(prog("Gfx/VideoFX/LCARS_Main000.jpg"), qRgb(1, 2, 3), "JPG"));
    const QString game = makeGame("Games/BC");
    // The parent of the game folder, so that BC is a row below the open folder.
    LIB().GamePath = dir.filePath("Games");
    frmMainMenu* oldMenu = frmMainMenu::load();
    frmOptions* options = openFromMenu();
    // Options reuses the menu loaded just before; Save later must replace it with another
    // instance.
    ASSERT_EQ(oldMenu, frmMainMenu::instance());

    // The user highlights BC below the open folder and switches sound off.
    const int bc = indexOf(options->lstDir, "BC");
    ASSERT_GE(bc, 0);
    options->lstDir->setListIndex(bc);
    options->chkPacHelper->setChecked(false);
    options->chkSoundFX->setChecked(false);
    options->chkVideoFX->setChecked(true);

    click(options->lblSave);

    // Save stores and uses the highlighted row in Windows form, not the folder that was open.
    const QString saved = platform::windowsPath(game);
    EXPECT_EQ(GetSetting("GamePath"), saved);
    EXPECT_EQ(GetSetting("PacHelper"), "0");
    EXPECT_EQ(GetSetting("SoundFX"), "0");
    EXPECT_EQ(GetSetting("VideoFX"), "1");
    EXPECT_EQ(LIB().GamePath, saved);
    EXPECT_FALSE(LIB().SoundFXOn);
    EXPECT_TRUE(LIB().VideoFXOn);
    EXPECT_EQ(hooks.pac.said, QStringList{kGoodFolder});
    // The re-run start-up plays nothing with sound switched off.
    EXPECT_EQ(takeSounds(), (Sounds{{"CommandBeep.wav", 0x20011}}));

    // A fresh, skinned menu, handed back by the unloaded Options screen.
    EXPECT_EQ(frmOptions::instance(), nullptr);
    frmMainMenu* menu = frmMainMenu::instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu, oldMenu);
    // The rebuilt menu starts 1 twip wide, and its button shows ButtonMenu.bmp, so it was skinned.
    EXPECT_EQ(menu->widthTwips(), 1);
    EXPECT_TRUE(shows(menu->imgButton[0], "ButtonMenu.bmp"));
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->lblOptions->isEnabled());
    EXPECT_EQ(menu->lblTitle->text(), "Main Menu");
    EXPECT_EQ(frame->statusText(), "Standing By...");
}

TEST_F(OptionsTest, AnotherDriveOpensItsRootForTheNextSave)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QDir().mkpath(prefix.filePath("dosdevices"));
    QDir().mkpath(prefix.filePath("drive_c/Games/BC"));
    QDir().mkpath(prefix.filePath("drive_d/Other"));
    // Wine maps a drive letter through a link under dosdevices, here to the drive_c and drive_d
    // folders of the prefix.
    ASSERT_TRUE(QFile::link("../drive_c", prefix.filePath("dosdevices/c:")));
    ASSERT_TRUE(QFile::link("../drive_d", prefix.filePath("dosdevices/d:")));
    // Points the platform's drive and path mapping at this prefix for the rest of the test.
    PrefixGuard guard(prefix.path());
    LIB().GamePath = "C:\\Games\\BC";

    frmOptions* options = frmOptions::open();
    ASSERT_EQ(options->lstDir->Path(), "C:\\Games\\BC");
    ASSERT_EQ(options->lstDrive->Drive(), "C:");
    takeSounds();

    // Choosing D: moves the folder list to the root of D:, listing D:\Other as its first row, and
    // plays Click.wav twice.
    options->lstDrive->setCurrentIndex(options->lstDrive->findText("D:"));
    EXPECT_EQ(options->lstDir->Path(), "D:\\");
    EXPECT_EQ(options->lstDir->List(0), "D:\\Other");
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}, {"Click.wav", 0x20011}}));

    // D:\Other holds no game, so Save refuses it.
    options->lstDir->setListIndex(0);
    click(options->lblSave);
    EXPECT_EQ(hooks.pac.said, QStringList{kRefused});
}

}  // namespace

TEST_F(OptionsTest, SaveSaysSoOnlyWhenTheSettingsWereWritten)
{
    const QString game = makeGame("Games/BC");
    LIB().GamePath = dir.filePath("Games");
    // The store's folder is a file: nothing can be written there.
    const QString store = QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).fileName();
    const QString storeFolder = QFileInfo(store).path();
    ASSERT_TRUE(QDir(storeFolder).removeRecursively());
    ASSERT_TRUE(apptest::writeFile(storeFolder, "in the way"));
    frmOptions* options = openFromMenu();
    options->lstDir->setListIndex(indexOf(options->lstDir, "BC"));
    options->chkSoundFX->setChecked(false);

    click(options->lblSave);

    // The message names the store as the user sees its path and the reason the write failed.
    EXPECT_EQ(hooks.pac.said, QStringList{"Critical: Your Settings could not be saved!!!  (" + platform::shownPath(store)
                                          + " can't be written: Not a directory)"});
    // Nothing changed in use, and the screen stays for another try.
    EXPECT_EQ(LIB().GamePath, dir.filePath("Games"));
    EXPECT_EQ(frmOptions::instance(), options);
    // Removes the blocking file and clears the settings so later tests can write the store again.
    ASSERT_TRUE(QFile::remove(storeFolder));
    apptest::clearSettings();
}

namespace {

// A Wine prefix with only the drives given ("c", "d"), each an empty folder;
// the working folder lies on none of them.
class DrivesTest : public OptionsTest {
protected:
    QTemporaryDir prefix;
    std::unique_ptr<PrefixGuard> guard;

    // Empties the prefix, then gives each letter a drive_<letter>/Games folder and a dosdevices
    // link, e.g. {"c", "d"} makes C: and D:, each holding only Games.
    void useDrives(const QStringList& letters)
    {
        ASSERT_TRUE(prefix.isValid());
        QDir(prefix.path()).removeRecursively();
        QDir().mkpath(prefix.filePath("dosdevices"));
        for (const QString& letter : letters) {
            QDir().mkpath(prefix.filePath("drive_" + letter + "/Games"));
            ASSERT_TRUE(QFile::link("../drive_" + letter, prefix.filePath("dosdevices/" + letter + ":")));
        }
        guard.reset();  // the old one puts back what was there before it
        guard = std::make_unique<PrefixGuard>(prefix.path());
    }
};

// Options always shows a drive: the game's, else C:, else the first one.
TEST_F(DrivesTest, OptionsOpensOnADriveWhenTheGameFolderCannotBeShown)
{
    // Each case: the drives present, the game path in LIB(), and the folder the list must show,
    // whose first two characters the drive box must show.
    struct Case {
        const char* name;
        QStringList drives;
        QString gamePath;
        QString shown;
    };
    // "d:\Gone" shows as "D:\", so the letter is shown upper-case even when stored lower-case.
    const Case cases[] = {
        {"no game folder, only C:", {"c"}, "", "C:\\"},
        {"game on a drive that is not there", {"c"}, "D:\\Games\\BC", "C:\\"},
        {"game folder gone", {"c"}, "C:\\Gone", "C:\\"},
        {"game folder gone, its drive there", {"c", "d"}, "d:\\Gone", "D:\\"},
        {"no C:", {"d", "e"}, "", "D:\\"},
        {"game folder there", {"c", "d"}, "D:\\Games", "D:\\Games"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDrives(c.drives);
        // The working folder maps to no drive letter, so no case can pass by falling back to it.
        ASSERT_TRUE(platform::windowsPath(QDir::currentPath()).startsWith(QLatin1Char('/')));  // on no drive
        LIB().GamePath = c.gamePath;
        frmOptions* options = frmOptions::open();
        EXPECT_EQ(options->lstDir->Path(), c.shown);
        EXPECT_EQ(options->lstDrive->Drive(), c.shown.left(2));
        EXPECT_GT(options->lstDir->count(), 0);
        // Unloads and deletes the screen before the next case, so open() builds a new one on the
        // next prefix.
        options->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The first start with nothing known (no settings, no registry, a prefix
// with only C:): the user is told first, then Options opens on C:, the
// keyboard on the folder list, without a word about Foundation.
TEST_F(DrivesTest, TheFirstStartSaysToChooseTheGameFolderAndOpensOptionsOnADrive)
{
    useDrives({"c"});
    writeFrames("LCARS_Main", 0, 0);
    // Clears the settings again after the frame's setup, so InitProgram finds nothing stored.
    apptest::clearSettings();
    SetStartupWindows(&windows);

    InitProgram();

    EXPECT_EQ(hooks.pac.said, QStringList{"Information: Vantrel could not find your Bridge Commander folder!!!  "
                                          "Please choose your game folder (the folder that holds stbc.exe) and click "
                                          "Save Changes."});
    // The start-up only informs; it asks no question.
    EXPECT_TRUE(hooks.pac.questions.isEmpty());
    frmOptions* options = frmOptions::instance();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->lstDir->Path(), "C:\\");
    EXPECT_EQ(options->lstDir->List(0), "C:\\Games");
    EXPECT_EQ(frame->focusWidget(), options->lstDir);
    frmMainMenu* menu = frmMainMenu::instance();
    ASSERT_NE(menu, nullptr);
    // While Options is open the menu is disabled and its title reads "Options".
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(menu->lblTitle->text(), "Options");
}

}  // namespace
