// The Sound Plugin page driven through its controls.

#include "gametools/ui/GameToolsTestKit.h"

#include "widgets/FileControls.h"
#include "widgets/ProgressBarQt.h"
#include "gametools/ui/frmGameToolsSoundPage.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace gametoolstest;

namespace {

class SoundTabTest : public GameToolsTest {
protected:
    frmGameTools* tools = nullptr;
    frmGameToolsSoundPage* page = nullptr;

    void SetUp() override
    {
        GameToolsTest::SetUp();
        writeGame("/scripts/ships/Hardpoints/galaxy.py",
                  "Phaser.SetFireSound(\"Galaxy Phaser\")\nTorp.SetTorpedoScript(\"Tactical.Projectiles.Photon\")\n");
        writeGame("/scripts/ships/Hardpoints/akira.py", "Phaser.SetFireSound(\"Galaxy Phaser\")\n");
        writeGame("/sfx/Weapons/Galaxy.wav", "RIFF");
        writeGame("/sfx/Weapons/Torp.wav", "RIFF");
        QDir().mkpath(game + "/scripts/Custom/Autoload");
        writeGame("/scripts/Custom/Autoload/Old_SoundPak.py",
                  "Foundation.SoundDef(\"sfx/Weapons/Torp.wav\", \"Photon\", 0.3)\r\n");
    }

    void openSound()
    {
        tools = openFromMenu();
        ASSERT_NE(tools, nullptr);
        page = tools->sound();
        click(tools->lblSoundPlugin);
        takeSounds();
    }

    // Types a name over the name box's text, key by key, as the user does.
    void type(const QString& text) { typeInto(page->cboSoundName, text); }
    QStringList itemsShown() const
    {
        QStringList shown;
        for (int i = 0; i < page->lstSoundInfo->count(); ++i)
            shown << page->lstSoundInfo->item(i)->text();
        return shown;
    }
    void addSound(const QString& weapon, const QString& wave)
    {
        clickRow(page->lstWeapons, rowOf(page->lstWeapons, weapon));
        clickRow(page->FileListWavs, rowOf(page->FileListWavs, wave));
        click(page->lblAddSound);
    }
};

TEST_F(SoundTabTest, TheFirstVisitScansAndListsWeaponsAndPlugins)
{
    int panelShown = 0;
    tools = openFromMenu();
    page = tools->sound();
    QObject::connect(tools->ProgressBar, &QProgressBar::valueChanged,
                     [&] { panelShown += tools->fraProgress->isHidden() ? 0 : 1; });
    click(tools->lblSoundPlugin);
    EXPECT_EQ(takeSounds(), (Sounds{{"TabBeep.wav", 0x20010}, {"Scroll.wav", 0x20009}, {"BackgroundBeep.wav", 0x20001}}));
    EXPECT_GT(panelShown, 0);
    EXPECT_TRUE(tools->fraProgress->isHidden());
    // The last file read, in Windows form.
    EXPECT_EQ(tools->lblFile->text(), platform::shownPath(LIB().GamePath) + "\\scripts\\ships\\Hardpoints\\galaxy.py");
    EXPECT_TRUE(tools->lblFile->text().startsWith("Z:\\")) << tools->lblFile->text().toStdString();
    ASSERT_EQ(page->lstWeapons->count(), 2);
    EXPECT_EQ(page->lstWeapons->item(0)->text(), "Galaxy Phaser");
    EXPECT_EQ(page->lstWeapons->item(1)->text(), "Photon");
    EXPECT_EQ(items(page->cboSoundName), QStringList{"Old"});
    EXPECT_EQ(page->FileListWavs->count(), 2);

    // Weapons were found: the next visit does not scan again.
    click(tools->lblShipPlugin);
    takeSounds();
    click(tools->lblSoundPlugin);
    EXPECT_EQ(takeSounds(), (Sounds{{"TabBeep.wav", 0x20010}}));
}

// A game without weapon sounds: Game Tools opens all the same, and only the
// Sound Plugin page says what it misses, each time it is opened while the
// folder is not there.
TEST_F(SoundTabTest, WithoutWeaponSoundsOnlyTheSoundPageSaysItNeedsThem)
{
    ASSERT_TRUE(QDir(game + "/sfx").removeRecursively());
    tools = openFromMenu();
    ASSERT_EQ(frmGameTools::instance(), tools);
    EXPECT_TRUE(takeSaid().isEmpty());
    click(tools->lblMenus);
    click(tools->lblChecker);
    EXPECT_TRUE(takeSaid().isEmpty());

    const QString said = "Warning: The Sound Plugin page needs the folder " + platform::shownPath(game)
                         + "\\sfx\\Weapons for the weapon sounds, but the Game Folder has none!!!";
    click(tools->lblSoundPlugin);
    EXPECT_EQ(takeSaid(), QStringList{said});
    EXPECT_EQ(tools->sound()->lstWeapons->count(), 2);  // the hardpoints are read all the same
    click(tools->lblShipPlugin);
    click(tools->lblSoundPlugin);
    EXPECT_EQ(takeSaid(), QStringList{said});

    // Once it is there, its sounds are listed.
    writeGame("/sfx/Weapons/Galaxy.wav", "RIFF");
    click(tools->lblShipPlugin);
    click(tools->lblSoundPlugin);
    EXPECT_TRUE(takeSaid().isEmpty());
    EXPECT_EQ(tools->sound()->FileListWavs->count(), 1);
}

TEST_F(SoundTabTest, MakeAPluginAndReadItBack)
{
    openSound();
    type("Mine");
    addSound("Photon", "Torp.wav");
    hooks.pac.answer = "Yes";
    addSound("Galaxy Phaser", "Galaxy.wav");
    EXPECT_EQ(hooks.pac.questions, QStringList{"Choose Phaser Sound Type..."});
    EXPECT_EQ(itemsShown(),
              (QStringList{"Galaxy.wav\", \"Galaxy Phaser Start\", 1", "Torp.wav\", \"Photon\", 1"}));

    takeSaid();
    click(page->lblMakeSoundPlugin);
    EXPECT_EQ(takeSaid(), QStringList{"Information: Custom Sound Plugin Mine_SoundPak.py has been Created!!!"});
    const QByteArray text = apptest::readFile(game + "/scripts/Custom/Autoload/Mine_SoundPak.py");
    EXPECT_TRUE(text.contains("Foundation.SoundDef(\"sfx/Weapons/Galaxy.wav\", \"Galaxy Phaser Start\", 1)\r\n"
                              "Foundation.SoundDef(\"sfx/Weapons/Torp.wav\", \"Photon\", 1)\r\n"));
    EXPECT_TRUE(itemsShown().isEmpty());
    EXPECT_EQ(page->cboSoundName->currentText(), "");
    EXPECT_EQ(items(page->cboSoundName), (QStringList{"Old", "Mine"}));

    // A name picked from the list reads its plugin back; the pick's own
    // change of the text does not wipe what was read.
    pickFromList(page->cboSoundName, "Old");
    EXPECT_EQ(itemsShown(), QStringList{"Torp.wav\", \"Photon\", 0.3"});
    pickFromList(page->cboSoundName, "Mine");
    EXPECT_EQ(itemsShown().size(), 2);
    clickRow(page->lstSoundInfo, 1);
    click(page->lblRemoveSound);
    EXPECT_EQ(itemsShown(), QStringList{"Galaxy.wav\", \"Galaxy Phaser Start\", 1"});
    clickInto(page->cboSoundName);
    pressKey(Qt::Key_End);
    typeKeys("2");  // an edit of the name empties the items
    EXPECT_EQ(page->cboSoundName->currentText(), "Mine2");
    EXPECT_TRUE(itemsShown().isEmpty());
}

// A sound plugin as a mod ships it: a comment, a note behind a line, a
// sound that is not a weapon's, CR LF.
const QByteArray kModSoundPlugin = "# Galaxy Pack sounds by J. Smith\r\n"
                                   "import Foundation\r\nimport App\r\n\r\n"
                                   "Foundation.SoundDef(\"sfx/Weapons/Torp.wav\", \"Photon\", 0.3)   # louder than stock\r\n"
                                   "Foundation.SoundDef(\"sfx/Engines/warp.wav\", \"Galaxy Warp\", 1)\r\n";

// The name used is the name typed: "Galaxy" with "Galaxy Pack" installed
// makes Galaxy_SoundPak.py and leaves the other plugin alone.
TEST_F(SoundTabTest, TypingANameThatBeginsAnInstalledOnesMakesAPluginOfTheTypedName)
{
    writeGame("/scripts/Custom/Autoload/Galaxy Pack_SoundPak.py", kModSoundPlugin);
    openSound();
    ASSERT_EQ(items(page->cboSoundName), (QStringList{"Galaxy Pack", "Old"}));

    type("Galaxy");
    EXPECT_EQ(page->cboSoundName->currentText(), "Galaxy");
    addSound("Photon", "Torp.wav");
    takeSaid();
    click(page->lblMakeSoundPlugin);

    EXPECT_TRUE(hooks.pac.questions.isEmpty());
    EXPECT_EQ(takeSaid(), QStringList{"Information: Custom Sound Plugin Galaxy_SoundPak.py has been Created!!!"});
    EXPECT_TRUE(apptest::readFile(game + "/scripts/Custom/Autoload/Galaxy_SoundPak.py")
                    .contains("Foundation.SoundDef(\"sfx/Weapons/Torp.wav\", \"Photon\", 1)\r\n"));
    EXPECT_EQ(apptest::readFile(game + "/scripts/Custom/Autoload/Galaxy Pack_SoundPak.py"), kModSoundPlugin);
}

// A plugin of the name typed, in any letter case, is replaced only after a
// question that names it; No keeps it byte for byte, and the items.
TEST_F(SoundTabTest, ASoundPluginIsReplacedOnlyAfterAQuestion)
{
    writeGame("/scripts/Custom/Autoload/galaxy_soundpak.py", kModSoundPlugin);
    openSound();
    type("Galaxy");
    addSound("Photon", "Torp.wav");
    takeSaid();
    const QString question = "galaxy_soundpak.py is already in your Sound Plugin Folder "
                             + platform::shownPath(game + "\\scripts\\Custom\\Autoload")
                             + "!!! Do you want to Replace it?";
    for (const QString answer : {"No", ""}) {
        hooks.pac.questions.clear();
        hooks.pac.answer = answer;
        click(page->lblMakeSoundPlugin);
        EXPECT_EQ(hooks.pac.questions, QStringList{question});
        EXPECT_EQ(takeSaid(), QStringList{"Information: galaxy_soundpak.py has NOT been Replaced!"});
        EXPECT_EQ(apptest::readFile(game + "/scripts/Custom/Autoload/galaxy_soundpak.py"), kModSoundPlugin);
        EXPECT_EQ(itemsShown(), QStringList{"Torp.wav\", \"Photon\", 1"});
    }

    hooks.pac.answer = "Yes";
    click(page->lblMakeSoundPlugin);
    EXPECT_EQ(QDir(game + "/scripts/Custom/Autoload").entryList({"*.py"}, QDir::Files, QDir::Name | QDir::IgnoreCase),
              (QStringList{"galaxy_soundpak.py", "Old_SoundPak.py"}));
    EXPECT_TRUE(apptest::readFile(game + "/scripts/Custom/Autoload/galaxy_soundpak.py")
                    .contains("Foundation.SoundDef(\"sfx/Weapons/Torp.wav\", \"Photon\", 1)\r\n"));
    EXPECT_TRUE(itemsShown().isEmpty());
}

TEST_F(SoundTabTest, WarningsAndAFailedWriteKeepTheItems)
{
    openSound();
    click(page->lblAddSound);
    type("../x");
    click(page->lblAddSound);
    addSound("Photon", "Torp.wav");
    EXPECT_EQ(takeSaid(), (QStringList{"Warning: Please Specify a File Name First!",
                                       "Warning: You did not Select a Weapon and Sound File!!!"}));
    click(page->lblMakeSoundPlugin);
    ASSERT_EQ(takeSaid().size(), 1);  // the name is refused
    EXPECT_EQ(itemsShown().size(), 1);

    type("Lost");
    addSound("Photon", "Torp.wav");
    QDir(game + "/scripts/Custom/Autoload").removeRecursively();
    writeGame("/scripts/Custom/Autoload", "a file where the folder was");
    click(page->lblMakeSoundPlugin);
    EXPECT_TRUE(takeSaid().isEmpty());
    ASSERT_EQ(hooks.boxes.boxes.size(), 1u);
    EXPECT_EQ(itemsShown().size(), 1);
    EXPECT_EQ(page->cboSoundName->currentText(), "Lost");
}

TEST_F(SoundTabTest, TheArrowsStepTheVolumeAndTestSoundPlaysTheWave)
{
    openSound();
    EXPECT_EQ(page->VolumeMeter->geometry(), QRect(200, 220, 1, 26));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(tools->imgButtonL, &press);
    for (int i = 0; i < 20 && tools->Scroll_Timer->isActive(); ++i)
        tools->Scroll_Timer_Timer();
    EXPECT_EQ(tools->SoundVolume, 10);
    EXPECT_EQ(page->VolumeMeter->geometry(), QRect(34, 220, 167, 26));  // 507 and 2508 twips
    takeSounds();
    type("Quiet");
    addSound("Photon", "Torp.wav");
    EXPECT_EQ(itemsShown(), QStringList{"Torp.wav\", \"Photon\", 0.1"});

    takeSounds();
    click(page->lblPlaySound);
    EXPECT_EQ(takeSounds(), (Sounds{{"Torp.wav", 0x20001}}));
}

// A click on a volume arrow steps once at the press, with no tick of the
// repeat; holding it repeats the step every tick; at a bound the press only
// beeps. The keyboard's Space on an arrow does as the mouse.
TEST_F(SoundTabTest, AVolumeArrowStepsAtThePressAndRepeatsWhileHeld)
{
    openSound();
    SkinImage* down = tools->imgButtonL;
    SkinImage* up = tools->imgButtonR;
    const auto press = [](SkinImage* arrow) { QTest::mousePress(arrow, Qt::LeftButton, {}, QPoint(2, 2)); };
    const auto release = [](SkinImage* arrow) { QTest::mouseRelease(arrow, Qt::LeftButton, {}, QPoint(2, 2)); };

    QTest::mouseClick(down, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(tools->SoundVolume, 90);
    EXPECT_FALSE(tools->Scroll_Timer->isActive());
    QTest::mouseClick(down, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(tools->SoundVolume, 80);

    press(down);
    EXPECT_EQ(tools->SoundVolume, 70);
    EXPECT_TRUE(tools->Scroll_Timer->isActive());
    tools->Scroll_Timer_Timer();
    tools->Scroll_Timer_Timer();
    release(down);
    EXPECT_EQ(tools->SoundVolume, 50);
    EXPECT_FALSE(tools->Scroll_Timer->isActive());

    up->setFocus();
    QTest::keyClick(up, Qt::Key_Space);
    EXPECT_EQ(tools->SoundVolume, 60);
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(up, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(tools->SoundVolume, 100);
    takeSounds();
    press(up);
    EXPECT_EQ(tools->SoundVolume, 100);
    EXPECT_FALSE(tools->Scroll_Timer->isActive());
    release(up);
    EXPECT_EQ(takeSounds(), (Sounds{{"Scroll.wav", 0x20009}, {"ErrorBeep.wav", 0x20000}, {"BackgroundBeep.wav", 0x20001}}));
}

}  // namespace
