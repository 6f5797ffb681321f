/*
 * Drives the TGL Tools screen the way a user would, through the skin test harness: clicks on
 * captions and list rows, typing key by key, and hovering. It then checks the widgets, the sounds
 * played, the files on disk, and what the scripted assistant said or asked. TGLToolsTest builds a
 * game folder and the ShipTGLs folder, points the library at them, and routes assistant output to
 * a ScriptedPac whose answers list supplies each question's reply. Most tests open the screen
 * through openFromMenu, which discards what opening it produced. TGLToolsUpdateTest adds the
 * game's tables, five definitions and maker plugins for the game page, and TGLToolsVideoTest adds
 * the graph frames the video timer shows.
 */
#include "tgltools/ui/frmTGLTools.h"

#include "widgets/FileControls.h"
#include "widgets/MultiLineBox.h"
#include "widgets/ProgressBarQt.h"
#include "shell/ui/SkinLoaders.h"
#include "library/TGLFile.h"
#include "tgltools/GameTGLUpdate.h"
#include "tgltools/ShipTGLDefinition.h"

#include "shell/ui/SkinTestSupport.h"
#include "packager/PackagerTestKit.h"
#include "platform/WinPath.h"
#include "tgltools/ShipPluginFixture.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

using apptest::readFile;
using apptest::writeFile;
using skintest::click;
using skintest::moveOver;
using skintest::texts;
using Sounds = std::vector<std::pair<QString, std::uint32_t>>;

// Collects the item texts in list order, so one comparison checks contents and order at once. The
// edit text of an editable box is not among them unless it is also an item, as with the "Select
// your Ship!" placeholder.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// A click on a list's row, as the user makes it.
void clickRow(QListWidget* list, const QString& text)
{
    // The row must exist exactly once. ASSERT_EQ in a void helper ends only this helper, so the
    // calling test goes on after such a failure.
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Gives the list a size so the row's rectangle lies inside the viewport and the click lands on
    // it. 200 by 200 leaves room for the few rows these tests use.
    list->resize(200, 200);
    const QPointF at = list->visualItemRect(found.first()).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    // Item views take mouse events on their viewport, so the events go there. Control is held: in
    // an extended-selection list a Ctrl click toggles only that row, which lets two calls on File2
    // select both Bravo and Delta.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(list->viewport(), &press);
    // The release ends the click over the same row, where item views report a clicked row.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(list->viewport(), &release);
}

// The six fields, in their order.
struct Fields {
    // Same six fields in the same order as ShipTGLFields, so a loaded definition can be copied
    // across field by field.
    QString longName, description, weapons, shields, hull, tactics;
    // The defaulted equality compares all six in order. PrintTo lets gtest print a failed
    // comparison as the six texts joined by " | ".
    friend bool operator==(const Fields&, const Fields&) = default;
    friend void PrintTo(const Fields& f, std::ostream* os)
    {
        *os << QStringList{f.longName, f.description, f.weapons, f.shields, f.hull, f.tactics}.join(" | ").toStdString();
    }
};

// Reads the six boxes in Fields order, for comparing the form with an expected set in one check.
Fields fieldsOf(const frmTGLTools* t)
{
    return {t->txtLongName->text(), t->txtDescription->text(), t->txtWeapons->text(),
            t->txtShields->text(),  t->txtHull->text(),        t->txtTactics->text()};
}

// Types the six fields, key by key.
void type(frmTGLTools* t, const Fields& f)
{
    // Typing key by key instead of setText runs the boxes' edit handlers as a user's typing would.
    // On pages where the boxes are disabled, the tests set text directly instead.
    skintest::typeInto(t->txtLongName, f.longName);
    skintest::typeInto(t->txtDescription, f.description);
    skintest::typeInto(t->txtWeapons, f.weapons);
    skintest::typeInto(t->txtShields, f.shields);
    skintest::typeInto(t->txtHull, f.hull);
    skintest::typeInto(t->txtTactics, f.tactics);
}

// What a ship tab resets the form to: empty long name, description and tactics, and "N/A" in the
// three ratings.
const Fields kDefaults{"", "", "N/A", "N/A", "N/A", ""};

class TGLToolsTest : public skintest::SkinScreenTest {
protected:
    QString game;
    packtest::ScriptedPac pac;

    void SetUp() override
    {
        SkinScreenTest::SetUp();
        game = dir.filePath("game");
        // The ShipTGLs folder is made up front, so only tests that remove it see the
        // missing-folder warnings. The plugin folder under game is made only when plugin() writes
        // into it.
        ASSERT_TRUE(writeFile(game + "/stbc.exe", ""));
        ASSERT_TRUE(QDir().mkpath(prog("ShipTGLs")));
        LIB().GamePath = game;
        // This version text appears in the not-valid messages the tests check.
        LIB().AppVersion = "BETA v4.4";
        // From here assistant output goes to pac. said and asked record messages and questions,
        // answers supplies replies in turn, and firsts records which answer each question offers
        // first.
        Pac_SetWindows(&pac);
    }

    void TearDown() override
    {
        // A test can end with the screen still open. It is unloaded while pac is still installed,
        // then the hooks' own pac is restored before the base TearDown, so the next test starts
        // with instance() null.
        if (frmTGLTools* tools = frmTGLTools::instance())
            tools->unload();
        Pac_SetWindows(&hooks.pac);
        SkinScreenTest::TearDown();
    }

    frmTGLTools* openFromMenu()
    {
        frmMainMenu* menu = frmMainMenu::load();
        click(menu->lblTGLTools);
        // The menu click's sounds and messages are dropped, so each test sees only what its own
        // steps cause.
        takeSounds();
        pac.said.clear();
        return frmTGLTools::instance();
    }

    // The default content "x" is enough where only file names matter. The update tests pass a full
    // maker plugin instead.
    void plugin(const QString& name, const QByteArray& text = "x")
    {
        ASSERT_TRUE(writeFile(game + "/scripts/Custom/Ships/" + name, text));
    }
    // The ship's case is kept as given, which the letter-case tests rely on.
    QString definition(const QString& ship) const { return prog("ShipTGLs/" + ship + ".TGL"); }
};

TEST_F(TGLToolsTest, OpensFromTheMenuOnTheNewPageAndExitHandsTheMenuBack)
{
    // Only .py files other than __init__.py count as ships, and ships with a definition are left
    // out. That leaves Custom, Defiant and Galaxy, sorted.
    for (const char* name : {"Galaxy.py", "Akira.py", "__init__.py", "Custom.py", "Notes.txt", "Defiant.py"})
        plugin(name);
    // A definition for Akira takes it off the ship box's list; one spelt
    // in another case does not.
    WriteShipTGL("Akira", {"A", "d", "w", "s", "h", "t"});
    // The lower-case "defiant" does not remove Defiant from the ship box, while the New page's
    // replace check further down matches galaxy.TGL to Galaxy.
    WriteShipTGL("defiant", {"D", "d", "w", "s", "h", "t"});
    frmMainMenu* menu = frmMainMenu::load();
    takeSounds();

    click(menu->lblTGLTools);

    frmTGLTools* t = frmTGLTools::instance();
    ASSERT_NE(t, nullptr);
    // The screen sits in the frame's client area, and the menu is disabled while it is open.
    EXPECT_EQ(t->parentWidget(), frame->clientArea());
    EXPECT_EQ(takeSounds(), (Sounds{{"Execute.wav", 0x20001}, {"TabBeep.wav", 0x20011}}));
    EXPECT_EQ(menu->lblTitle->text(), "TGL Tools");
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(menu->lblTGLTools->isEnabled());
    EXPECT_EQ(frame->statusText(), "New Ship TGL Details...");
    EXPECT_TRUE(pac.said.isEmpty());  // the hint is the assistant's only
    EXPECT_EQ(LIB().CurrentTool, "TGL Tools");
    EXPECT_EQ(items(t->cboShipNames), (QStringList{"Custom", "Defiant", "Galaxy"}));
    // The current text is a placeholder, not one of the items above.
    EXPECT_EQ(t->cboShipNames->currentText(), "Select your Ship!");
    // Both definition lists, the ship page's and the game page's, show the files in ShipTGLs.
    EXPECT_EQ(texts(t->FileList), (QStringList{"Akira.TGL", "defiant.TGL"}));
    EXPECT_EQ(texts(t->File2), (QStringList{"Akira.TGL", "defiant.TGL"}));
    EXPECT_TRUE(t->fraShipTGL->isVisibleTo(t));
    EXPECT_FALSE(t->fraGameTGL->isVisibleTo(t));
    EXPECT_TRUE(t->fraProgress->isHidden());

    expectToolScreenUnfolds(t);

    // Exit unloads the screen, so instance() is null afterwards and the menu gets its TGL Tools
    // section back.
    click(t->lblExit[0]);

    EXPECT_EQ(frmTGLTools::instance(), nullptr);
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    expectMenuHandedBack(menu, MenuSection::TGLTools);
}

TEST_F(TGLToolsTest, WithTheAssistantOnEachTabSaysWhatItIsFor)
{
    PAC().PacHelperOn = true;
    frmTGLTools* t = openFromMenu();
    // A hint counts whether it is on show now or still waiting in Pac_Messages.
    const auto hinted = [](const QString& hint) {
        return PAC().Pac_CurrentMessage == hint
               || std::find(PAC().Pac_Messages.begin(), PAC().Pac_Messages.end(), hint) != PAC().Pac_Messages.end();
    };
    EXPECT_TRUE(hinted("Create a New ShipTGL on this Screen"));
    click(t->lblGameTGL);
    EXPECT_TRUE(hinted("Update your ShipTGLs in the Game..."));
}

TEST_F(TGLToolsTest, TheTabsShowTheirPageAndCommand)
{
    frmTGLTools* t = openFromMenu();
    // One row per tab: its caption, the imgButton whose x the selection marker must take, the
    // status text, whether the ship page shows, the one editor command shown (null on the game
    // page), and whether it is the New page.
    const struct {
        SkinCaption* tab;
        int index;
        const char* status;
        bool shipPage;
        SkinCaption* command;  // the one editor command shown
        bool creating;
    } tabs[] = {
        {t->lblEditTGL, 1, "Edit Ship TGL Details...", true, t->lblEdit, false},
        {t->lblDeleteTGL, 2, "Delete Ship TGL From Hard Drive...", true, t->lblDelete, false},
        {t->lblNewTGL, 0, "New Ship TGL Details...", true, t->lblNew, true},
        {t->lblGameTGL, 3, "Update the Game's TGL Information...", false, nullptr, false},
    };
    // The screen opens on New, so the first row starts with editable fields. Edit and Delete leave
    // them disabled, and that case is handled by the else branch. Game comes last, right after
    // New, so its ship page keeps the typed values.
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.status);
        // Whatever the fields held (typed on the New page, or a definition
        // shown on the others, where they cannot be typed into), a ship tab
        // opens on the defaults.
        if (t->txtLongName->isEnabled()) {
            type(t, {"x", "y", "z", "1", "2", "t"});
            skintest::typeInto(t->cboShipNames, "typed");
        } else {
            // Both branches leave the same six values, so the game row can expect them whichever
            // page came before it.
            for (QLineEdit* box : {t->txtLongName, t->txtWeapons, t->txtShields, t->txtHull})
                box->setText(box == t->txtLongName ? "x" : box == t->txtWeapons ? "z" : box == t->txtShields ? "1" : "2");
            t->txtDescription->setText("y");
            t->txtTactics->setText("t");
            // setEditText puts the text in the box without choosing an item, as typing does.
            t->cboShipNames->setEditText("typed");
        }
        // The typing's sounds are dropped so the check below sees only the tab's beep.
        takeSounds();

        click(tab.tab);

        EXPECT_EQ(takeSounds(), (Sounds{{"TabBeep.wav", 0x20011}}));
        EXPECT_EQ(frame->statusText(), tab.status);
        EXPECT_EQ(t->fraShipTGL->isVisibleTo(t), tab.shipPage);
        EXPECT_EQ(t->fraGameTGL->isVisibleTo(t), !tab.shipPage);
        // The selection marker moves to the x of the chosen tab's button.
        EXPECT_EQ(t->imgButtonSelected->x(), t->imgButton[size_t(tab.index)]->x());
        if (!tab.shipPage) {
            // The ship page stays as it was.
            EXPECT_EQ(fieldsOf(t), (Fields{"x", "y", "z", "1", "2", "t"}));
            continue;
        }
        for (SkinCaption* command : {t->lblNew, t->lblEdit, t->lblDelete})
            EXPECT_EQ(command->isVisibleTo(t), command == tab.command);
        // New stays enabled on every ship tab, while Edit waits until a definition is chosen.
        EXPECT_EQ(t->lblNew->isEnabled(), true);
        EXPECT_FALSE(t->lblEdit->isEnabled());
        // New works from the ship box, while Edit and Delete work from the definition list, so
        // exactly one of the two is enabled.
        EXPECT_EQ(t->FileList->isEnabled(), !tab.creating);
        EXPECT_EQ(t->cboShipNames->isEnabled(), tab.creating);
        // Each kind of page has its own placeholder, and any typed text is gone.
        EXPECT_EQ(t->cboShipNames->currentText(), tab.creating ? "Select your Ship!" : "Select a Ship TGL!");
        for (QWidget* box : std::initializer_list<QWidget*>{t->txtLongName, t->txtDescription, t->txtWeapons,
                                                            t->txtShields, t->txtHull, t->txtTactics})
            EXPECT_EQ(box->isEnabled(), tab.creating);
        EXPECT_EQ(fieldsOf(t), kDefaults);
    }
}

TEST_F(TGLToolsTest, NewEditDeleteRoundTripThroughThePage)
{
    plugin("Galaxy.py");
    plugin("Akira.py");
    frmTGLTools* t = openFromMenu();

    // New: a ship chosen from the list names the long name after itself.
    skintest::pickFromList(t->cboShipNames, "Galaxy");
    EXPECT_EQ(t->txtLongName->text(), "Galaxy");
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    const Fields written{"USS Galaxy", "Explorer.\r\nSecond line.", "Phasers", "1000", "800", "Stay close"};
    type(t, written);
    // Saving lists Galaxy.TGL in both definition lists and takes Galaxy off the ship box, leaving
    // Akira.
    click(t->lblNew);
    EXPECT_EQ(takeSounds(), (Sounds{{"CommandBeep.wav", 0x20011}}));
    EXPECT_EQ(pac.said, QStringList{"Information: Ship TGL Definition has been Saved!"});
    EXPECT_EQ(texts(t->FileList), QStringList{"Galaxy.TGL"});
    EXPECT_EQ(texts(t->File2), QStringList{"Galaxy.TGL"});
    EXPECT_EQ(items(t->cboShipNames), QStringList{"Akira"});
    // The stored definition matches what was typed, CR LF inside the description included.
    const ShipTGLFields stored = LoadShipTGL("Galaxy");
    EXPECT_EQ((Fields{stored.longName, stored.description, stored.weapons, stored.shields, stored.hull,
                      stored.tactics}),
              written);

    // Edit: choosing the definition reads it back; Save asks first.
    click(t->lblEditTGL);
    // Choosing a definition on the Edit page fills the fields from the file. The ship box shows
    // its name and is disabled, so the ship cannot change.
    clickRow(t->FileList, "Galaxy.TGL");
    EXPECT_EQ(t->cboShipNames->currentText(), "Galaxy");
    EXPECT_EQ(fieldsOf(t), written);
    EXPECT_TRUE(t->lblEdit->isEnabled());
    EXPECT_FALSE(t->cboShipNames->isEnabled());
    EXPECT_TRUE(t->txtHull->isEnabled());
    skintest::typeInto(t->txtHull, "900");
    // The bytes before are kept to prove that No, and an empty answer, write nothing.
    const QByteArray before = readFile(definition("Galaxy"));
    for (const QString answer : {"No", ""}) {
        pac.answers = QStringList{answer};
        click(t->lblEdit);
        EXPECT_EQ(readFile(definition("Galaxy")), before) << answer.toStdString();
    }
    takeSounds();
    pac.said.clear();
    pac.answers = QStringList{"Yes"};
    // With Yes, the question's beep and Question.wav come first, then a second CommandBeep once
    // the file is saved.
    click(t->lblEdit);
    EXPECT_EQ(pac.asked.last(), "Are you sure you want to save these Changes???");
    EXPECT_EQ(pac.firsts.back(), PacFirst::No);  // Enter keeps what is there
    EXPECT_EQ(takeSounds(), (Sounds{{"CommandBeep.wav", 0x20000}, {"Question.wav", 0x20011},
                                    {"CommandBeep.wav", 0x20011}}));
    EXPECT_EQ(pac.said, QStringList{"Information: Ship TGL Definition has been Saved!"});
    EXPECT_EQ(LoadShipTGL("Galaxy").hull, "900");

    // Delete: only a Yes deletes; the ship is offered for a new definition again.
    click(t->lblDeleteTGL);
    pac.said.clear();
    // With nothing chosen, Delete only warns and asks no question.
    click(t->lblDelete);
    EXPECT_EQ(pac.said, QStringList{"Warning: You did not Select a Definition to Delete!"});
    clickRow(t->FileList, "Galaxy.TGL");
    EXPECT_EQ(fieldsOf(t).hull, "900");
    // On the Delete page the definition is shown but not editable.
    EXPECT_FALSE(t->txtHull->isEnabled());  // shown, not editable
    // No and an empty answer both keep the file, each after the same question naming it.
    for (const QString answer : {"No", ""}) {
        pac.said.clear();
        pac.answers = QStringList{answer};
        click(t->lblDelete);
        EXPECT_EQ(pac.asked.last(), "Do you want to Delete Galaxy.TGL from your Hard Drive?!?");
        EXPECT_EQ(pac.firsts.back(), PacFirst::No);  // Enter keeps what is there
        EXPECT_EQ(pac.said, QStringList{"Information: The Ship TGL Definition was NOT Deleted from your Hard Drive!"});
        EXPECT_TRUE(QFile::exists(definition("Galaxy"))) << answer.toStdString();
    }
    pac.said.clear();
    pac.answers = QStringList{"Yes"};
    click(t->lblDelete);
    // Yes removes the file, empties the definition list, and puts Galaxy back into the ship box,
    // sorted after Akira.
    EXPECT_FALSE(QFile::exists(definition("Galaxy")));
    EXPECT_EQ(pac.said, QStringList{"Information: Galaxy.TGL Definition has been Removed from your Hard Drive!"});
    EXPECT_EQ(texts(t->FileList), QStringList());
    EXPECT_EQ(items(t->cboShipNames), (QStringList{"Akira", "Galaxy"}));
}

// The form never carries one ship's texts into another's definition: after
// a save, the choice of another ship or a delete it shows that ship's own
// texts or the defaults.
TEST_F(TGLToolsTest, TheFormShowsOnlyTheChosenShipsOwnTexts)
{
    for (const char* name : {"Galaxy.py", "Akira.py", "Defiant.py"})
        plugin(name);
    frmTGLTools* t = openFromMenu();
    const Fields galaxy{"USS Galaxy", "Explorer.", "Phasers", "1000", "800", "Stay close"};
    skintest::pickFromList(t->cboShipNames, "Galaxy");
    type(t, galaxy);
    click(t->lblNew);
    // ASSERT, since every step below builds on this first save.
    ASSERT_EQ(pac.said, QStringList{"Information: Ship TGL Definition has been Saved!"});
    // Saved: the page is ready for the next ship.
    EXPECT_EQ(t->cboShipNames->currentText(), "Select your Ship!");
    EXPECT_EQ(fieldsOf(t), kDefaults);

    // Another ship chosen shows its own (empty) texts, and its definition
    // gets only what was typed for it.
    skintest::pickFromList(t->cboShipNames, "Akira");
    EXPECT_EQ(fieldsOf(t), (Fields{"Akira", "", "N/A", "N/A", "N/A", ""}));
    skintest::typeInto(t->txtDescription, "Escort.");
    // The description typed for Akira is dropped when Defiant is picked, so it cannot reach
    // Defiant's definition.
    skintest::pickFromList(t->cboShipNames, "Defiant");  // changed its mind
    EXPECT_EQ(fieldsOf(t), (Fields{"Defiant", "", "N/A", "N/A", "N/A", ""}));
    skintest::typeInto(t->txtLongName, "USS Defiant");
    click(t->lblNew);
    // Only the long name typed for Defiant reaches its file; every other field keeps its default.
    const ShipTGLFields defiant = LoadShipTGL("Defiant");
    EXPECT_EQ((Fields{defiant.longName, defiant.description, defiant.weapons, defiant.shields, defiant.hull,
                      defiant.tactics}),
              (Fields{"USS Defiant", "", "N/A", "N/A", "N/A", ""}));

    // Texts typed before any ship was chosen are nobody's yet: they stay.
    skintest::typeInto(t->txtWeapons, "Pulse phasers");
    skintest::pickFromList(t->cboShipNames, "Akira");
    // The pick sets only the long name, and "Pulse phasers" survives.
    EXPECT_EQ(fieldsOf(t), (Fields{"Akira", "", "Pulse phasers", "N/A", "N/A", ""}));

    // Deleted: the Delete page no longer shows the definition that went.
    click(t->lblDeleteTGL);
    clickRow(t->FileList, "Galaxy.TGL");
    // Precondition: the Delete page shows the Galaxy definition saved above.
    ASSERT_EQ(fieldsOf(t), galaxy);
    pac.answers = QStringList{"Yes"};
    click(t->lblDelete);
    ASSERT_FALSE(QFile::exists(definition("Galaxy")));
    // After the delete the page resets to its placeholder and defaults.
    EXPECT_EQ(t->cboShipNames->currentText(), "Select a Ship TGL!");
    EXPECT_EQ(fieldsOf(t), kDefaults);
}

// "New ShipTGL" for a ship that has a definition already, in any letter case
// (a ship listed as Galaxy beside a galaxy.TGL from a package), asks first.
TEST_F(TGLToolsTest, ANewDefinitionAsksBeforeItReplacesOne)
{
    plugin("Galaxy.py");
    // Galaxy.py and galaxy.TGL differ only in case, yet the New page treats them as the same ship.
    WriteShipTGL("galaxy", {"USS Galaxy", "From the mod's package.", "Phasers", "1000", "800", "Stay close"});
    // The bytes before prove that refusing the question writes nothing.
    const QByteArray before = readFile(definition("galaxy"));
    frmTGLTools* t = openFromMenu();
    skintest::pickFromList(t->cboShipNames, "Galaxy");
    skintest::typeInto(t->txtDescription, "Mine.");
    // The question names the existing file in its own case and the folder in shown form.
    const QString question = "galaxy.TGL is already in your ShipTGLs Folder "
                             + platform::shownPath(prog("ShipTGLs")) + "!!! Do you want to Replace it?";
    for (const QString answer : {"No", ""}) {
        pac.said.clear();
        pac.answers = QStringList{answer};
        click(t->lblNew);
        EXPECT_EQ(pac.asked.last(), question);
        EXPECT_EQ(pac.said, QStringList{"Information: galaxy.TGL has NOT been Replaced!"});
        EXPECT_EQ(readFile(definition("galaxy")), before);
        // A refusal keeps the typed text, so it can still be saved afterwards.
        EXPECT_EQ(t->txtDescription->text(), "Mine.");
    }
    pac.answers = QStringList{"Yes"};
    click(t->lblNew);
    // Yes rewrites the existing galaxy.TGL under its own name. No second, differently cased file
    // appears beside it.
    EXPECT_EQ(QDir(prog("ShipTGLs")).entryList(QDir::Files), QStringList{"galaxy.TGL"});
    EXPECT_EQ(LoadShipTGL("galaxy").description, "Mine.");
}

TEST_F(TGLToolsTest, ADefinitionThatCannotBeReadIsReportedAndNeverOfferedForDeletion)
{
    // The description lacks "Hull Rating:".
    packtest::writeTable(definition("Broken"),
                         {{"Broken", "L", "Broken.wav"},
                          {"Broken Description", "Description: d\r\nWeapons: w\r\nShield Rating: s\r\nTactics: t", "x"}});
    // The bytes are kept to prove that choosing the file and reporting it leave it untouched.
    const QByteArray bytes = readFile(definition("Broken"));
    frmTGLTools* t = openFromMenu();
    // The same holds on both the Edit and the Delete tab.
    for (SkinCaption* tab : {t->lblEditTGL, t->lblDeleteTGL}) {
        click(tab);
        pac.said.clear();
        // The status is cleared so the check below proves the reset sets it anew.
        frame->setStatusText(QString());
        clickRow(t->FileList, "Broken.TGL");

        EXPECT_EQ(pac.said,
                  QStringList{"Critical: Your Broken file is not Valid with BETA v4.4, Please make a new one!"});
        // No question is asked, so nothing can be deleted.
        EXPECT_TRUE(pac.asked.isEmpty());
        EXPECT_EQ(readFile(definition("Broken")), bytes);
        // A fresh Edit page, whichever page it was chosen on.
        EXPECT_EQ(frame->statusText(), "Edit Ship TGL Details...");
        EXPECT_TRUE(t->lblEdit->isVisibleTo(t));
        EXPECT_FALSE(t->lblEdit->isEnabled());
        EXPECT_EQ(t->cboShipNames->currentText(), "Select a Ship TGL!");
        EXPECT_EQ(fieldsOf(t), kDefaults);
    }
}

TEST_F(TGLToolsTest, ATypedShipNameMustBeOnePlainFileName)
{
    frmTGLTools* t = openFromMenu();
    const auto before = packtest::snapshot(dir.path());
    // Refused names: climbs out of the folder with either separator, a separator inside the name,
    // a trailing dot, the reserved device name CON, and a non-ASCII name. Each gets exactly one
    // warning, writes no file and opens no message box.
    for (const QString name : {"..\\x", "../x", "a/b", "a\\b", "x.", "CON", "Ship\u4E2D"}) {
        pac.said.clear();
        skintest::typeInto(t->cboShipNames, name);
        click(t->lblNew);
        ASSERT_EQ(pac.said.size(), 1) << name.toStdString();
        EXPECT_TRUE(pac.said.first().startsWith("Warning: That is not a Valid Ship Name!!!  (")) << name.toStdString();
    }
    EXPECT_EQ(packtest::snapshot(dir.path()), before);
    EXPECT_TRUE(hooks.boxes.boxes.empty());

    pac.said.clear();
    // Typing the placeholder itself counts as no ship chosen and gets its own warning.
    skintest::typeInto(t->cboShipNames, "Select your Ship!");
    click(t->lblNew);
    EXPECT_EQ(pac.said, QStringList{"Warning: You didn't select a Ship!!!"});
    EXPECT_EQ(packtest::snapshot(dir.path()), before);
}

TEST_F(TGLToolsTest, AFailedWriteNamesItsCauseAndChangesNothingOnThePage)
{
    plugin("Galaxy.py");
    frmTGLTools* t = openFromMenu();
    // Every failed-write box starts with this fixed text, then a blank line and the cause.
    const QString partText = "TGLLib has not been Registered with Windows, Please reinstall Vantrel!!!";
    // An empty ship box, and a definition folder that is gone.
    skintest::typeInto(t->cboShipNames, "");
    // An empty ship box gets a critical message box rather than the assistant's invalid-name
    // warning.
    click(t->lblNew);
    ASSERT_EQ(hooks.boxes.boxes.size(), 1u);
    EXPECT_TRUE(hooks.boxes.boxes[0].text.startsWith(partText + "\n\n"));
    EXPECT_EQ(hooks.boxes.boxes[0].title, "Vantrel");
    EXPECT_EQ(hooks.boxes.boxes[0].icon, MessageBoxes::Icon::Critical);

    // With the folder gone, writing Galaxy.TGL must fail.
    ASSERT_TRUE(QDir(prog("ShipTGLs")).removeRecursively());
    skintest::typeInto(t->cboShipNames, "Galaxy");
    click(t->lblNew);
    ASSERT_EQ(hooks.boxes.boxes.size(), 2u);
    const QString text = hooks.boxes.boxes[1].text;
    // The definition's path, once and in Windows form, then the system's reason.
    EXPECT_TRUE(text.startsWith(partText + "\n\n" + platform::shownPath(prog("ShipTGLs/Galaxy.TGL")) + ": "))
        << text.toStdString();
    // No forward slash anywhere in the text, so the path appears only in its backslash form.
    EXPECT_FALSE(text.contains('/')) << text.toStdString();
    EXPECT_TRUE(text.endsWith(": No such file or directory")) << text.toStdString();
    // The two line breaks and ": " add four characters, so going past the bound needs a reason
    // after the path.
    EXPECT_GT(text.size(), partText.size() + prog("ShipTGLs/Galaxy.TGL").size() + 6) << "a reason follows";
    EXPECT_TRUE(pac.said.isEmpty());
    // A failed write leaves Galaxy in the ship box and says nothing through the assistant.
    EXPECT_EQ(items(t->cboShipNames), QStringList{"Galaxy"});
}

TEST_F(TGLToolsTest, ADeleteThatFailsIsReported)
{
    WriteShipTGL("Galaxy", {"L", "d", "w", "s", "h", "t"});
    frmTGLTools* t = openFromMenu();
    click(t->lblDeleteTGL);
    clickRow(t->FileList, "Galaxy.TGL");
    // The file is removed after being chosen but before Delete is clicked.
    ASSERT_TRUE(QFile::remove(definition("Galaxy")));  // gone meanwhile
    pac.said.clear();
    pac.answers = QStringList{"Yes"};
    click(t->lblDelete);
    ASSERT_EQ(pac.said.size(), 1);
    EXPECT_TRUE(pac.said.first().startsWith("Critical: Galaxy.TGL could not be Removed from your Hard Drive: "))
        << pac.said.first().toStdString();
    // The definition list is refreshed even after the failure, so the vanished file drops out.
    EXPECT_EQ(texts(t->FileList), QStringList());
}

TEST_F(TGLToolsTest, FoldersThatCannotBeListedAreReportedAndTheScreenStillOpens)
{
    // ShipTGLs is gone, and no plugin was written, so the plugin folder never existed. Both folder
    // listings fail.
    ASSERT_TRUE(QDir(prog("ShipTGLs")).removeRecursively());
    frmMainMenu* menu = frmMainMenu::load();
    click(menu->lblTGLTools);
    frmTGLTools* t = frmTGLTools::instance();
    ASSERT_NE(t, nullptr);
    // Exactly two warnings, ShipTGLs first and then the plugin folder.
    ASSERT_EQ(pac.said.size(), 2) << pac.said.join(" / ").toStdString();
    EXPECT_TRUE(pac.said[0].startsWith("Warning: Your ShipTGLs Folder ")) << pac.said[0].toStdString();
    EXPECT_TRUE(pac.said[1].startsWith("Warning: Your Ship Plugin Folder ")) << pac.said[1].toStdString();
    EXPECT_EQ(frame->statusText(), "New Ship TGL Details...");
    // Nothing could be listed, so the ship box is empty.
    EXPECT_EQ(t->cboShipNames->count(), 0);
}

// The game page against a game folder with both tables.
class TGLToolsUpdateTest : public TGLToolsTest {
protected:
    QString ships, quickBattle;

    void SetUp() override
    {
        TGLToolsTest::SetUp();
        // Both tables start with Akira, and QuickBattle also holds a group entry, so the tests can
        // see that merging adds ships without dropping existing entries.
        ships = game + "/data/TGL/Ships.TGL";
        quickBattle = game + "/data/TGL/QuickBattle/QuickBattle.TGL";
        packtest::writeTable(ships, {{"Akira", "Akira class", "Akira.wav"},
                                     {"Akira Description", "Stock", "AkiraDescription.wav"}});
        packtest::writeTable(quickBattle, {{"Akira", "Akira class", ""}, {"Federation Ships", "Federation", ""}});
        // Each of the five ships gets a definition and a maker plugin whose id equals the ship's
        // name, which is what switchedOn rebuilds to compare against.
        for (const char* ship : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) {
            WriteShipTGL(ship, {QString("USS ") + ship, "d", "w", "s", "h", "t"});
            plugin(QString(ship) + ".py", tgltest::makerPlugin(ship, ship));
        }
    }

    // Collects the names in QuickBattle.TGL, sorted, so the check does not depend on where merged
    // entries land.
    QStringList shipsInGame() const
    {
        QStringList names;
        for (const packtest::Entry3& e : packtest::readTable(quickBattle))
            names << e.name;
        names.sort();
        return names;
    }
    // A whole-file byte comparison: true only if exactly the three TGL lines changed and every
    // other byte, CR LF and padding included, stayed the same.
    bool switchedOn(const char* ship) const
    {
        return readFile(game + "/scripts/Custom/Ships/" + ship + ".py") == tgltest::switchedOnPlugin(ship, ship);
    }
};

TEST_F(TGLToolsUpdateTest, UpdateTGLPutsTheSelectedShipsIntoTheGameWithProgress)
{
    frmTGLTools* t = openFromMenu();
    click(t->lblGameTGL);
    // The game page lists all five definitions.
    EXPECT_EQ(texts(t->File2), (QStringList{"Alpha.TGL", "Bravo.TGL", "Charlie.TGL", "Delta.TGL", "Echo.TGL"}));
    clickRow(t->File2, "Bravo.TGL");
    clickRow(t->File2, "Delta.TGL");
    takeSounds();
    // Each value change is recorded together with the maximum at that moment.
    std::vector<std::pair<qint64, qint64>> steps;  // value, max
    bool frameShown = true;
    QObject::connect(t->ProgressBar, &QProgressBar::valueChanged, [&] {
        steps.emplace_back(t->ProgressBar->Value(), t->ProgressBar->Max());
        // frameShown stays true only if the progress frame was visible at every value change.
        frameShown = frameShown && t->fraProgress->isVisibleTo(t);
    });

    click(t->lblUpdateGame);

    EXPECT_EQ(shipsInGame(), (QStringList{"Akira", "Bravo", "Delta", "Federation Ships"}));
    EXPECT_TRUE(switchedOn("Bravo"));
    EXPECT_TRUE(switchedOn("Delta"));
    EXPECT_FALSE(switchedOn("Alpha"));
    // Two ships give a maximum of 3 and the values 1, 2, 3 in order. Changes made while another
    // maximum was set are left out of the comparison.
    EXPECT_EQ(t->ProgressBar->Max(), 3);
    std::vector<qint64> values;
    for (const auto& [value, max] : steps)
        if (max == 3)
            values.push_back(value);
    EXPECT_EQ(values, (std::vector<qint64>{1, 2, 3}));
    EXPECT_TRUE(frameShown);
    EXPECT_TRUE(t->fraProgress->isHidden());
    // The selection is cleared after the update.
    EXPECT_TRUE(t->File2->selectedItems().isEmpty());
    EXPECT_EQ(takeSounds(), (Sounds{{"Scroll.wav", 0x20009}, {"BackgroundBeep.wav", 0x20001}}));
    // One message at the end says what was done.
    EXPECT_EQ(pac.said, QStringList{"Information: 2 Ship(s) merged into the Game's TGL files: Bravo, Delta.\n"
                                    "TGL lines switched on in 2 Ship plugin(s): Bravo.py, Delta.py."});

    // With nothing selected the frame comes and goes, and no file changes.
    pac.said.clear();
    // A snapshot of the whole game folder, to prove that with nothing selected no file changes.
    const auto before = packtest::snapshot(game);
    click(t->lblUpdateGame);
    EXPECT_EQ(packtest::snapshot(game), before);
    EXPECT_EQ(pac.said, QStringList{"Information: No ShipTGL was selected, so the Game has not been Updated!"});
    EXPECT_EQ(takeSounds(), (Sounds{{"Scroll.wav", 0x20009}, {"BackgroundBeep.wav", 0x20001}}));
    EXPECT_TRUE(t->fraProgress->isHidden());
}

TEST_F(TGLToolsUpdateTest, UpdateAllAsksGoesOnPastFailuresAndReportsThemInOneMessage)
{
    // A definition that cannot be merged, and a plugin without the TGL lines.
    packtest::writeTable(definition("Bravo"), {{"Bravo", "only a name", "x"}});
    plugin("Delta.py", "import Foundation\r\n");
    frmTGLTools* t = openFromMenu();
    click(t->lblGameTGL);
    const auto before = packtest::snapshot(game);
    // No and an empty answer leave the game folder byte for byte as it was, and the question
    // offers No first.
    for (const QString answer : {"No", ""}) {
        pac.said.clear();
        pac.answers = QStringList{answer};
        click(t->lblUpdateAllGameTGL);
        EXPECT_EQ(pac.asked.last(), "Update Game with all ShipTGLs???");
        EXPECT_EQ(pac.firsts.back(), PacFirst::No);  // Enter keeps what is there
        EXPECT_EQ(pac.said, QStringList{"Information: The Game has not been Updated!!!"});
        EXPECT_EQ(packtest::snapshot(game), before) << answer.toStdString();
    }

    pac.said.clear();
    pac.answers = QStringList{"Yes"};
    takeSounds();
    click(t->lblUpdateAllGameTGL);

    // Bravo is missing from the QuickBattle table, while Delta is merged even though its plugin
    // could not be switched on.
    EXPECT_EQ(shipsInGame(), (QStringList{"Akira", "Alpha", "Charlie", "Delta", "Echo", "Federation Ships"}));
    for (const char* ship : {"Alpha", "Charlie", "Echo"})
        EXPECT_TRUE(switchedOn(ship)) << ship;
    // A ship whose definition failed keeps its plugin exactly as the maker wrote it.
    EXPECT_EQ(readFile(game + "/scripts/Custom/Ships/Bravo.py"), tgltest::makerPlugin("Bravo", "Bravo"));
    ASSERT_EQ(pac.said.size(), 1);
    const QStringList lines = pac.said.first().split('\n');
    // One message of five lines: ships merged, plugins switched, the number of failures, then one
    // line per failure.
    ASSERT_EQ(lines.size(), 5) << pac.said.first().toStdString();
    // The message is Critical once any ship failed, where a full success reports Information.
    EXPECT_EQ(lines[0], "Critical: 4 Ship(s) merged into the Game's TGL files: Alpha, Charlie, Delta, Echo.");
    EXPECT_EQ(lines[1], "TGL lines switched on in 3 Ship plugin(s): Alpha.py, Charlie.py, Echo.py.");
    EXPECT_EQ(lines[2], "2 ShipTGL(s) did not go into the Game whole:");
    EXPECT_EQ(lines[3], "- Your Bravo.TGL file is not Valid with BETA v4.4, Please make a new one!");
    // Delta's line names its plugin; the rest of that wording is not pinned down.
    EXPECT_TRUE(lines[4].contains("Delta.py")) << lines[4].toStdString();
    EXPECT_TRUE(t->fraProgress->isHidden());
    EXPECT_TRUE(t->File2->selectedItems().isEmpty());
    // The question's sounds come before those of the update itself.
    EXPECT_EQ(takeSounds(), (Sounds{{"CommandBeep.wav", 0x20000}, {"Question.wav", 0x20011},
                                    {"Scroll.wav", 0x20009}, {"BackgroundBeep.wav", 0x20001}}));
}

// The video frames "\Gfx\VideoFX\LCARS_Graph00.jpg" to "...79.jpg".
class TGLToolsVideoTest : public TGLToolsTest {
protected:
    // Writes frames first to last as solid blue JPGs, with the number padded to two digits, so
    // frame 5 becomes LCARS_Graph05.jpg.
    void writeGraphFrames(int first, int last)
    {
        for (int i = first; i <= last; ++i)
            ASSERT_TRUE(skintest::writePicture(prog(QString("Gfx/VideoFX/LCARS_Graph%1.jpg").arg(i, 2, 10, QChar('0'))),
                                               qRgb(0, 0, 200), "JPG"));
    }
};

TEST_F(TGLToolsVideoTest, FramesWrapFrom79To00AndGoOnWhereTheyStopped)
{
    // All 80 frames, 00 to 79, exist for this test.
    writeGraphFrames(0, 79);
    LIB().VideoFXOn = true;
    frmTGLTools* t = openFromMenu();
    ASSERT_TRUE(t->VideoFX_Timer->isActive());
    // VideoFrame holds the next frame to show, so after setting it to 5 one tick shows frame 05.
    t->videoFX().VideoFrame = 5;
    t->VideoFX_Timer_Timer();
    EXPECT_TRUE(t->imgVideoFX->pictureFile().endsWith("\\Gfx\\VideoFX\\LCARS_Graph05.jpg"))
        << t->imgVideoFX->pictureFile().toStdString();
    // From 78, the first tick shows 78 and the second shows 79, wrapping VideoFrame to 0 rather
    // than 80.
    t->videoFX().VideoFrame = 78;
    t->VideoFX_Timer_Timer();
    t->VideoFX_Timer_Timer();
    EXPECT_TRUE(t->imgVideoFX->pictureFile().endsWith("LCARS_Graph79.jpg"));
    EXPECT_EQ(t->videoFX().VideoFrame, 0);
    // Two more ticks show 00 and 01, leaving 2.
    t->VideoFX_Timer_Timer();
    t->VideoFX_Timer_Timer();
    EXPECT_EQ(t->videoFX().VideoFrame, 2);

    // Closed and opened again, the screen goes on from frame 2.
    t->unload();
    t = openFromMenu();
    EXPECT_EQ(t->videoFX().VideoFrame, 2);
    t->VideoFX_Timer_Timer();
    EXPECT_TRUE(t->imgVideoFX->pictureFile().endsWith("LCARS_Graph02.jpg"));
}

TEST_F(TGLToolsVideoTest, AMissingFrameSwitchesTheVideoOffAndWithoutVideoTheFirstFrameStands)
{
    // Only frames 00 to 10 exist.
    writeGraphFrames(0, 10);
    LIB().VideoFXOn = true;
    frmTGLTools* t = openFromMenu();
    t->videoFX().VideoFrame = 10;
    t->VideoFX_Timer_Timer();
    EXPECT_TRUE(t->imgVideoFX->pictureFile().endsWith("LCARS_Graph10.jpg"));
    // The VideoFX setting has not been stored before any frame goes missing.
    EXPECT_FALSE(stored("VideoFX"));
    t->VideoFX_Timer_Timer();  // frame 11 is missing
    // The missing frame stops the timer, resets VideoFrame to 0 and stores "0" for VideoFX.
    // LIB().VideoFXOn stays true for this session, and the picture stays on the last frame shown.
    EXPECT_FALSE(t->VideoFX_Timer->isActive());
    EXPECT_EQ(t->videoFX().VideoFrame, 0);
    EXPECT_EQ(GetSetting("VideoFX"), "0");
    EXPECT_TRUE(LIB().VideoFXOn);
    EXPECT_TRUE(t->imgVideoFX->pictureFile().endsWith("LCARS_Graph10.jpg"));

    t->unload();
    LIB().VideoFXOn = false;
    t = openFromMenu();
    // With video off the timer never starts and the first frame, 00, stays on show.
    EXPECT_FALSE(t->VideoFX_Timer->isActive());
    EXPECT_TRUE(t->imgVideoFX->pictureFile().endsWith("LCARS_Graph00.jpg"));
}

TEST_F(TGLToolsTest, HoverLightsTabsAndCommandsOnceAndAnyBorderClearsThem)
{
    for (const char* name : {"ButtonTab.bmp", "ButtonTab_Over.bmp", "ButtonBlue.bmp", "ButtonBlue_Over.bmp"})
        writeGfx(name);
    frmTGLTools* t = openFromMenu();

    // Moving onto Edit's caption and then straight onto Delete's button beeps only once, and only
    // button 1 is lit.
    moveOver(t->lblEditTGL);
    moveOver(t->imgButton[2]);  // straight on to the next tab
    EXPECT_EQ(takeSounds(), (Sounds{{"OverBeep.wav", 0x20011}}));
    EXPECT_TRUE(shows(t->imgButton[1], "ButtonTab_Over.bmp"));
    EXPECT_TRUE(shows(t->imgButton[2], "ButtonTab.bmp"));
    EXPECT_EQ(t->lblEditTGL->foreColor(), skin::White);
    EXPECT_EQ(t->lblDeleteTGL->foreColor(), skin::White);

    click(t->lblDeleteTGL);
    // After Delete is chosen, moving onto the ship frame clears the Edit tab's hover.
    moveOver(t->fraShipTGL);
    EXPECT_TRUE(shows(t->imgButton[1], "ButtonTab.bmp"));
    EXPECT_EQ(t->lblEditTGL->foreColor(), skin::Black);
    EXPECT_EQ(t->lblDeleteTGL->foreColor(), skin::White);  // the chosen tab keeps its caption

    // The editor's three commands share one button and light up together;
    // either Exit lights both.
    takeSounds();
    // Any of the three commands lights their shared imgCommand[0] and all three captions.
    moveOver(t->lblDelete);
    EXPECT_TRUE(shows(t->imgCommand[0], "ButtonBlue_Over.bmp"));
    for (SkinCaption* command : {t->lblNew, t->lblEdit, t->lblDelete})
        EXPECT_EQ(command->foreColor(), skin::White);
    // Moving onto the command border clears that button.
    moveOver(t->imgCommandBorder[0]);
    EXPECT_TRUE(shows(t->imgCommand[0], "ButtonBlue.bmp"));
    // Either Exit lights both Exit captions and imgCommand[1]. Entering the command button and the
    // Exit button gives the two beeps checked below.
    moveOver(t->lblExit[0]);
    EXPECT_EQ(t->lblExit[0]->foreColor(), skin::White);
    EXPECT_EQ(t->lblExit[1]->foreColor(), skin::White);
    EXPECT_TRUE(shows(t->imgCommand[1], "ButtonBlue_Over.bmp"));
    EXPECT_EQ(takeSounds(), (Sounds{{"OverBeep.wav", 0x20011}, {"OverBeep.wav", 0x20011}}));
    // Moving onto the form itself clears every caption and button.
    moveOver(t);
    for (SkinCaption* command : {t->lblNew, t->lblEdit, t->lblDelete, t->lblExit[0], t->lblExit[1]})
        EXPECT_EQ(command->foreColor(), skin::Black);
    EXPECT_TRUE(shows(t->imgCommand[1], "ButtonBlue.bmp"));
}

}  // namespace
