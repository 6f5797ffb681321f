/*
 * Drives the Packager screen through its widgets inside the skinned test frame: opening it from
 * the main menu, adding and removing files, saving and reloading packages, test-installing one,
 * Auto-Add of a ship's files, hover highlights and the skin loader. Most tests open the screen
 * with openFromMenu, click its labels with the skintest helpers, then check the two file lists,
 * PackageFileList, the assistant's recorded messages in hooks.pac.said and the sounds played. The
 * fixture gives a game folder holding stbc.exe and the program's Orvixs and ShipTGLs folders.
 * TearDown unloads any Packager still open and puts the recording message windows back, because
 * some tests install a scripted answerer. Packages to be loaded are built byte by byte with
 * packtest::craftPackage.
 */
#include "packager/ui/frmPackager.h"

#include "widgets/FileControls.h"
#include "widgets/ProgressBarQt.h"
#include "shell/ui/SkinLoaders.h"
#include "platform/WinPath.h"

#include "shell/ui/SkinTestSupport.h"
#include "packager/PackagerTestKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace {

using apptest::readFile;
using apptest::writeFile;
using skintest::click;
using skintest::moveOver;
using skintest::texts;
using Sounds = std::vector<std::pair<QString, std::uint32_t>>;

// Selects the named files of a list, as a user's clicks with Ctrl would.
void select(QListWidget* list, const QStringList& names)
{
    // Every row's selection is set, so rows not named are deselected. A name that appears on two
    // rows selects both of them.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

// Selects by row index rather than by text, for lists in which several rows share one text, such
// as two "B.py" rows.
void selectRows(QListWidget* list, const std::vector<int>& rows)
{
    // A row ends up selected exactly when its index is in rows; indexes beyond count are ignored.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(std::find(rows.begin(), rows.end(), i) != rows.end());
}

// A double click with Ctrl held, on a row that is not selected yet: the row
// joins the selection, as it does for the user.
void ctrlDoubleClick(QListWidget* list, int row)
{
    // The resize gives the list a viewport of real size, so visualItemRect returns a usable
    // rectangle even though the widget was never shown.
    list->resize(200, 200);
    // The point is the row's centre in viewport coordinates, which is where the list's hit test
    // looks for the row.
    const QPointF at = list->visualItemRect(list->item(row)).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    // Press, release, then double click, the order in which a real double click's events arrive.
    // The press with Ctrl is what toggles the row into the selection before the double click acts.
    for (const QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        // Only the release carries no held buttons; Ctrl is held on all three, so the press adds
        // the row instead of replacing the selection.
        QMouseEvent event(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::ControlModifier);
        // sendEvent delivers synchronously, so the list's slots have run by the time this helper
        // returns.
        QCoreApplication::sendEvent(list->viewport(), &event);
    }
}

// A package chosen from the name box's list, as the user picks it.
void choose(QComboBox* box, const QString& name) { skintest::pickFromList(box, name); }

// A package name typed into the name box, key by key.
void typeName(frmPackager* p, const QString& name) { skintest::typeInto(p->cboFileName, name); }

// Each test gets a fresh temporary tree from SkinScreenTest, with a game folder and the program
// folders the Packager reads.
class PackagerTest : public skintest::SkinScreenTest {
protected:
    // The game folder, under the screen test's temporary dir.
    QString game;
    // A scripted message window that a test installs with Pac_SetWindows to answer questions in
    // order; it lives with the fixture, and TearDown puts hooks.pac back.
    packtest::ScriptedPac answers;

    // The base SetUp has to run first, because dir and prog() rest on it.
    void SetUp() override
    {
        SkinScreenTest::SetUp();
        game = dir.filePath("game");
        // The game folder gets its stbc.exe, as the packtest sandbox also gives it.
        ASSERT_TRUE(writeFile(game + "/stbc.exe", ""));
        ASSERT_TRUE(QDir().mkpath(prog("Orvixs")));
        ASSERT_TRUE(QDir().mkpath(prog("ShipTGLs")));
        LIB().GamePath = game;
        // The same version text that packtest::handHeader writes into the header box.
        LIB().AppVersion = "BETA v4.4";
    }

    // The Packager is unloaded while the frame still exists. The windows are then reset to
    // hooks.pac, because answers is destroyed with the fixture.
    void TearDown() override
    {
        if (frmPackager* packager = frmPackager::instance())
            packager->unload();
        Pac_SetWindows(&hooks.pac);
        SkinScreenTest::TearDown();
    }

    // Opens the Packager the way the main menu's button does.
    frmPackager* openFromMenu()
    {
        // Goes through the menu button, so the screen is parented, titled and registered just as
        // it is for the user.
        frmMainMenu* menu = frmMainMenu::load();
        click(menu->lblPackager);
        // Clears the sounds of opening, so a test sees only the sounds of its own steps.
        takeSounds();
        return frmPackager::instance();
    }

    // Path of a package in the program's Orvixs folder, by name without the extension.
    QString orvix(const QString& name) const { return prog("Orvixs/" + name + ".Orvix"); }
};

// The name box must list "alpha" from alpha.orvix and "Beta" from Beta.Orvix, with alpha first:
// the extension is matched and the names sorted without regard to case, and notes.txt is left out.
TEST_F(PackagerTest, OpensFromTheMenuAsASectionAndExitHandsTheMenuBack)
{
    for (const char* name : {"Orvixs/Beta.Orvix", "Orvixs/alpha.orvix", "Orvixs/notes.txt"})
        ASSERT_TRUE(writeFile(prog(name)));
    ASSERT_TRUE(writeFile(game + "/scripts/Custom/Ships/Galaxy.py"));
    frmMainMenu* menu = frmMainMenu::load();
    takeSounds();

    click(menu->lblPackager);

    frmPackager* packager = frmPackager::instance();
    ASSERT_NE(packager, nullptr);
    // The first sound is the menu button's own.
    EXPECT_EQ(takeSounds().front(), (std::pair<QString, std::uint32_t>{"Execute.wav", 0x20001}));
    // The screen is a section inside the frame's client area; the menu stays up but disabled,
    // under the title "Packager".
    EXPECT_EQ(packager->parentWidget(), frame->clientArea());
    EXPECT_EQ(menu->lblTitle->text(), "Packager");
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(menu->lblPackager->isEnabled());
    EXPECT_EQ(frame->statusText(), "Create your Ship Mod Package here...");
    // The page's hint is shown on the frame's status line; the assistant says nothing while it is
    // off.
    EXPECT_TRUE(hooks.pac.said.isEmpty());  // the hint is the assistant's only
    EXPECT_EQ(LIB().CurrentTool, "Packager");
    // The screen's bar is registered under the name "Packager" and unregistered on exit.
    EXPECT_EQ(AppHooks::progressBar("Packager"), packager->OrvixProgress->target());

    // The name box lists the packages without their extension, and shows none.
    QStringList names;
    for (int i = 0; i < packager->cboFileName->count(); ++i)
        names << packager->cboFileName->itemText(i);
    EXPECT_EQ(names, (QStringList{"alpha", "Beta"}));
    EXPECT_EQ(packager->cboFileName->currentText(), "");
    // Both browsers start at the game folder, given in Windows form.
    EXPECT_EQ(packager->lstDir->Path(), platform::windowsPath(game));
    EXPECT_EQ(packager->lstFileSelect->Path(), platform::windowsPath(game));
    EXPECT_EQ(texts(packager->lstPlugins), QStringList{"Galaxy.py"});
    // Neither the Auto-Add panel nor the progress frame shows at first. Models and Scripts start
    // checked; ShipTGL and Icon start unchecked.
    EXPECT_TRUE(packager->fraAutoAdd->isHidden());
    EXPECT_TRUE(packager->fraProgress->isHidden());
    EXPECT_TRUE(packager->chkModels->isChecked());
    EXPECT_TRUE(packager->chkScripts->isChecked());
    EXPECT_FALSE(packager->chkShipTGL->isChecked());
    EXPECT_FALSE(packager->chkIcon->isChecked());

    expectToolScreenUnfolds(packager);

    // Exit removes the screen, plays one click and gives the menu back in the Packager's section.
    click(packager->lblExit);

    EXPECT_EQ(frmPackager::instance(), nullptr);
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    expectMenuHandedBack(menu, MenuSection::Packager);
    EXPECT_EQ(AppHooks::progressBar("Packager"), nullptr);
}

// With the assistant on, opening the screen puts the page's hint before the user.
TEST_F(PackagerTest, WithTheAssistantOnItSaysWhatThePageIsFor)
{
    PAC().PacHelperOn = true;
    openFromMenu();
    const QString hint = "Create your Ship Mod Package here!!!";
    // The hint may already be current or may still wait in the queue; either passes.
    EXPECT_TRUE(PAC().Pac_CurrentMessage == hint
                || std::find(PAC().Pac_Messages.begin(), PAC().Pac_Messages.end(), hint) != PAC().Pac_Messages.end());
}

// Adding copies the selected browser files into both lists in browser order, and removing takes
// the selected ones out of both.
TEST_F(PackagerTest, AddsTheSelectedFilesOfTheBrowserAndRemovesTheSelectedOnes)
{
    for (const char* name : {"A.py", "B.py", "C.py", "D.py", "X.TGL"})
        ASSERT_TRUE(writeFile(game + "/scripts/ships/" + name));
    ASSERT_TRUE(writeFile(prog("ShipTGLs/S.TGL")));
    frmPackager* p = openFromMenu();

    // The Scripts tab moves the folder browser to \scripts\ships under the game folder.
    click(p->lblScripts);
    EXPECT_EQ(p->lstDir->Path(), platform::windowsPath(game + "/scripts/ships"));
    EXPECT_EQ(texts(p->lstFileSelect), (QStringList{"A.py", "B.py", "C.py", "D.py", "X.TGL"}));
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));  // the folder list's change

    select(p->lstFileSelect, {"B.py", "D.py"});
    click(p->lblAdd);
    // lstFile shows the bare names, while PackageFileList keeps the matching paths relative to the
    // game folder in backslash form, row for row.
    EXPECT_EQ(texts(p->lstFile), (QStringList{"B.py", "D.py"}));
    EXPECT_EQ(p->PackageFileList, (QStringList{"\\scripts\\ships\\B.py", "\\scripts\\ships\\D.py"}));
    // After Add the browser's selection is cleared; the package list's current row is the last one
    // added (row 1), with nothing selected in it.
    EXPECT_TRUE(p->lstFileSelect->selectedItems().isEmpty());
    EXPECT_EQ(p->lstFile->currentRow(), 1);
    EXPECT_TRUE(p->lstFile->selectedItems().isEmpty());

    // A double click adds every selected file; the same file can be listed twice.
    select(p->lstFileSelect, {"A.py"});
    // Row 1 is B.py. Ctrl adds it to the A.py already selected, and the double click adds both in
    // browser order, so B.py is listed a second time.
    ctrlDoubleClick(p->lstFileSelect, 1);
    EXPECT_EQ(texts(p->lstFile), (QStringList{"B.py", "D.py", "A.py", "B.py"}));

    // The second and third of four go; the first and fourth stay, in both lists.
    select(p->lstFile, {"D.py", "A.py"});
    // Of B, D, A, B, the selected D and A go, and the two B rows stay in both lists.
    click(p->lblRemove);
    EXPECT_EQ(texts(p->lstFile), (QStringList{"B.py", "B.py"}));
    EXPECT_EQ(p->PackageFileList, (QStringList{"\\scripts\\ships\\B.py", "\\scripts\\ships\\B.py"}));

    // Ship TGL definitions come from the program's "\ShipTGLs\".
    click(p->lblTGL);
    // The TGL tab browses the program's ShipTGLs folder rather than the game folder.
    EXPECT_EQ(p->lstDir->Path(), platform::windowsPath(prog("ShipTGLs")));
    takeSounds();
    click(p->lblAddAll);
    // Program-folder files are entered as "\ShipTGLs\" plus the name, not as a path under the
    // game.
    EXPECT_EQ(p->PackageFileList.last(), "\\ShipTGLs\\S.TGL");
    // The test expects exactly two CommandBeep sounds from the tab change and Add All together.
    EXPECT_EQ(takeSounds(), (Sounds{{"CommandBeep.wav", 0x20001}, {"CommandBeep.wav", 0x20001}}));

    // A file ending in TGL from the game folder would not lead back to itself.
    click(p->lblScripts);
    select(p->lstFileSelect, {"X.TGL"});
    // X.TGL is in the game folder, not in ShipTGLs, so it is refused: both counts stay at 3 and
    // one warning names the file.
    click(p->lblAdd);
    EXPECT_EQ(p->lstFile->count(), 3);
    EXPECT_EQ(p->PackageFileList.size(), 3);
    ASSERT_EQ(hooks.pac.said.size(), 1);
    EXPECT_TRUE(hooks.pac.said[0].startsWith("Warning: The File X.TGL can't be added to the Orvix File: "));

    // A double click in the package's list removes every selected item.
    selectRows(p->lstFile, {0});
    // Row 0 is already selected; the Ctrl double click on row 2 joins it. Both go, leaving one
    // B.py of the three rows.
    ctrlDoubleClick(p->lstFile, 2);
    EXPECT_EQ(texts(p->lstFile), QStringList{"B.py"});
    EXPECT_EQ(p->PackageFileList, QStringList{"\\scripts\\ships\\B.py"});
}

// Add All adds what it can and puts every refused file into one message rather than one box each.
TEST_F(PackagerTest, AddAllNamesEveryFileItRefusesInOneMessage)
{
    for (const char* name : {"A.py", "X.TGL", "Y.TGL", "Z.TGL"})
        ASSERT_TRUE(writeFile(game + "/scripts/ships/" + name));
    frmPackager* p = openFromMenu();
    click(p->lblScripts);
    hooks.pac.said.clear();

    click(p->lblAddAll);

    EXPECT_EQ(texts(p->lstFile), QStringList{"A.py"});
    ASSERT_EQ(hooks.pac.said.size(), 1);
    const QStringList lines = hooks.pac.said[0].split('\n');
    ASSERT_EQ(lines.size(), 4);
    // The first line gives the count, here 3; one line follows for each refused file.
    EXPECT_EQ(lines[0], "Warning: 3 Files can't be added to the Orvix File!!!");
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("%1.TGL: ").arg(QChar('W' + i)))) << lines[i].toStdString();
}

// A saved package must hold the list exactly, and choosing its name afterwards must load that list
// back.
TEST_F(PackagerTest, MakeOrvixWritesThePackageAndTheChosenNameLoadsItsListBack)
{
    ASSERT_TRUE(writeFile(game + "/scripts/ships/Galaxy.py", "PQ"));
    ASSERT_TRUE(writeFile(prog("ShipTGLs/Galaxy.TGL"), "R"));
    ASSERT_TRUE(writeFile(prog("Orvixs/Older.Orvix")));
    frmPackager* p = openFromMenu();
    click(p->lblScripts);
    click(p->lblAddAll);
    click(p->lblTGL);
    click(p->lblAddAll);
    typeName(p, "Galaxy Mod");
    // The sounds of building the list are dropped, so only the save's three sounds remain.
    takeSounds();

    click(p->lblSave);

    const QByteArray package = readFile(orvix("Galaxy Mod"));
    // The header box ends with its edge line and a blank line; the first "\r\n\r\n" is that end,
    // and the 4 skips past it to the list of entries.
    const qsizetype list = package.indexOf("\r\n\r\n") + 4;
    EXPECT_EQ(package.mid(list), "\\scripts\\ships\\Galaxy.py\r\n\\ShipTGLs\\Galaxy.TGL\r\n;\r\n"
                                 "PQ\r\n===Next File===\r\nR\r\n===Next File===\r\n");
    // One message confirms the save, naming the file with its extension.
    EXPECT_EQ(hooks.pac.said, QStringList{"Information: \"Galaxy Mod.Orvix\" has been Created!"});
    const Sounds sounds = takeSounds();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], (std::pair<QString, std::uint32_t>{"CommandBeep.wav", 0x20000}));
    EXPECT_EQ(sounds[1], (std::pair<QString, std::uint32_t>{"Scroll.wav", 0x20009}));
    EXPECT_EQ(sounds[2], (std::pair<QString, std::uint32_t>{"BackgroundBeep.wav", 0x20001}));
    // The screen starts afresh, the new package among the names.
    EXPECT_EQ(p->lstFile->count(), 0);
    EXPECT_TRUE(p->PackageFileList.isEmpty());
    EXPECT_EQ(p->cboFileName->currentText(), "");
    EXPECT_EQ(p->cboFileName->count(), 2);
    EXPECT_EQ(p->cboFileName->itemText(0), "Galaxy Mod");
    EXPECT_TRUE(p->fraProgress->isHidden());
    // The progress frame is hidden again, but the bar is left full.
    EXPECT_EQ(p->OrvixProgress->Value(), p->OrvixProgress->Max());
    EXPECT_EQ(LIB().CurrentTool, "Packager");

    choose(p->cboFileName, "Galaxy Mod");

    // The package's path under the bar, in Windows form.
    EXPECT_EQ(p->lblFile->text(), platform::shownPath(orvix("Galaxy Mod")) + "...  Please Wait...");
    EXPECT_TRUE(p->lblFile->text().startsWith("Z:\\")) << p->lblFile->text().toStdString();
    // The list comes back from the package's entries, names in lstFile and paths in
    // PackageFileList, in the package's order.
    EXPECT_EQ(texts(p->lstFile), (QStringList{"Galaxy.py", "Galaxy.TGL"}));
    EXPECT_EQ(p->PackageFileList, (QStringList{"\\scripts\\ships\\Galaxy.py", "\\ShipTGLs\\Galaxy.TGL"}));
    EXPECT_TRUE(p->fraProgress->isHidden());
    EXPECT_TRUE(p->OrvixProgress->isVisibleTo(p->fraUpdateProgress));
    // Only the save's message is recorded; loading adds none.
    EXPECT_EQ(hooks.pac.said.size(), 1);  // the loader says nothing
}

// The name typed is the package's name: a package whose name begins with it
// only shows in the pop-up list of matches.
TEST_F(PackagerTest, ANameTypedIsNotCompletedToAPackageThatBeginsWithIt)
{
    // Another package's name starts with the typed one. The typed name must be saved as typed, and
    // the other package's bytes must be left alone.
    ASSERT_TRUE(writeFile(game + "/scripts/ships/Galaxy.py", "PQ"));
    ASSERT_TRUE(writeFile(orvix("Galaxy Mod"), "another mod's package"));
    frmPackager* p = openFromMenu();
    click(p->lblScripts);
    click(p->lblAddAll);
    typeName(p, "Galaxy");
    EXPECT_EQ(p->cboFileName->currentText(), "Galaxy");
    click(p->lblSave);
    EXPECT_EQ(hooks.pac.said, QStringList{"Information: \"Galaxy.Orvix\" has been Created!"});
    EXPECT_TRUE(QFileInfo::exists(orvix("Galaxy")));
    EXPECT_EQ(readFile(orvix("Galaxy Mod")), "another mod's package");
}

// A save that must fail. name labels the case, packageName is typed into the box, withFiles adds
// the ship script first, withoutOrvixs deletes the package folder after the screen is open, and
// said is the start of the one message expected.
struct FailedSave {
    const char* name;
    const char* packageName;
    bool withFiles;
    bool withoutOrvixs;
    const char* said;  // the start of what is said
};

// gtest prints only the case's label in its failure output.
void PrintTo(const FailedSave& c, std::ostream* out) { *out << c.name; }

class PackagerFailedSaveTest : public PackagerTest, public ::testing::WithParamInterface<FailedSave> {};

TEST_P(PackagerFailedSaveTest, KeepsTheListAndTheNameAndSaysWhy)
{
    const FailedSave& c = GetParam();
    ASSERT_TRUE(writeFile(game + "/scripts/ships/Galaxy.py", "PQ"));
    frmPackager* p = openFromMenu();
    if (c.withFiles) {
        click(p->lblScripts);
        click(p->lblAddAll);
    }
    if (c.withoutOrvixs) {
        // The folder goes after opening, so the name box was filled normally and only the write
        // can fail.
        ASSERT_TRUE(QDir(prog("Orvixs")).removeRecursively());
    }
    typeName(p, QString::fromUtf8(c.packageName));
    // The list as it stood before the save, which a failed save must leave unchanged.
    const QStringList entries = p->PackageFileList;

    click(p->lblSave);

    ASSERT_EQ(hooks.pac.said.size(), 1);
    EXPECT_TRUE(hooks.pac.said[0].startsWith(QString::fromUtf8(c.said))) << hooks.pac.said[0].toStdString();
    EXPECT_EQ(p->PackageFileList, entries);
    EXPECT_EQ(p->lstFile->count(), entries.size());
    EXPECT_EQ(p->cboFileName->currentText(), c.packageName);
    EXPECT_TRUE(p->fraProgress->isHidden());
    // No file appears in Orvixs (a folder that is gone gives an empty list), and "../Galaxy" did
    // not write into the program folder either.
    EXPECT_EQ(QDir(prog("Orvixs")).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFileInfo::exists(prog("Galaxy.Orvix")));
}

// "con" is refused as a name; only the start of its message is fixed, since the reason that
// follows "(it" is not checked. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackagerFailedSaveTest,
    ::testing::Values(
        FailedSave{"NoName", "", true, false, "Warning: You did not enter a File Name!!!"},
        FailedSave{"NoFiles", "Galaxy", false, false,
                   "Warning: There are no Files Selected to add to the Orvix File!!!"},
        FailedSave{"NameWithAPath", "../Galaxy", true, false,
                   "Critical: That is not a Valid Orvix File Name!!!  (it holds the character \"/\")"},
        FailedSave{"NameOfADevice", "con", true, false, "Critical: That is not a Valid Orvix File Name!!!  (it"},
        FailedSave{"NoPackageFolder", "Galaxy", true, true, "Critical: Can't write the Orvix File"}),
    [](const auto& info) { return std::string(info.param.name); });

// A package entry that points outside the allowed folders, with a label for the case.
struct HostileEntry {
    const char* name;
    const char* entry;
};

void PrintTo(const HostileEntry& c, std::ostream* out) { *out << c.name; }

class PackagerHostileTest : public PackagerTest, public ::testing::WithParamInterface<HostileEntry> {};

// Somebody else's package names the files "Make Orvix" packs again: none of
// its entries may name a file outside the game folder or "\ShipTGLs\".
TEST_P(PackagerHostileTest, APackageNamingAFileElsewhereNeverLandsInTheLists)
{
    // The test puts a file outside the game folder, and a link inside the game's data folder that
    // leads to it.
    const QString outside = dir.filePath("outside");
    ASSERT_TRUE(writeFile(outside + "/secret.txt", "secret"));
    ASSERT_TRUE(QDir().mkpath(game + "/data"));
    ASSERT_TRUE(QFile::link(outside, game + "/data/link"));
    ASSERT_TRUE(writeFile(game + "/scripts/ships/A.py", "A"));
    // The crafted package holds one good entry and the hostile one, each with its own block.
    ASSERT_TRUE(writeFile(orvix("Evil"), packtest::craftPackage({"\\scripts\\ships\\A.py", GetParam().entry},
                                                                {"A", "x"})));
    frmPackager* p = openFromMenu();
    click(p->lblScripts);
    click(p->lblAddAll);
    // The user's own list holds one file before the package is chosen.
    ASSERT_EQ(p->lstFile->count(), 1);

    choose(p->cboFileName, "Evil");

    // Choosing the package empties both lists: the whole package is refused, not only its bad
    // entry, and the earlier list goes with it.
    EXPECT_EQ(p->lstFile->count(), 0);
    EXPECT_TRUE(p->PackageFileList.isEmpty());
    EXPECT_TRUE(p->fraProgress->isHidden());
    // And so nothing of it can be packed.
    typeName(p, "Again");
    // With nothing listed, the save only warns that no files are selected and writes nothing.
    click(p->lblSave);
    EXPECT_FALSE(QFileInfo::exists(orvix("Again")));
    EXPECT_EQ(hooks.pac.said.last(), "Warning: There are no Files Selected to add to the Orvix File!!!");
}

// The cases climb out with "..", name a drive or a network share, use forward slashes, name a
// program file outside ShipTGLs, or pass through the link on disk.
INSTANTIATE_TEST_SUITE_P(Cases, PackagerHostileTest,
                         ::testing::Values(HostileEntry{"UpAndOut", "\\..\\..\\secret"},
                                           HostileEntry{"UpFromAFolder", "\\scripts\\..\\..\\outside\\secret.txt"},
                                           HostileEntry{"Drive", "C:\\outside\\secret.txt"},
                                           HostileEntry{"Network", "\\\\server\\share\\secret.txt"},
                                           HostileEntry{"ForwardSlashes", "\\../../outside/secret.txt"},
                                           HostileEntry{"OtherProgramFile", "\\QBMenus\\Species.TGL"},
                                           HostileEntry{"ThroughALinkOnDisk", "\\data\\link\\secret.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A ship's script and its plugin have the same name: each file of the list
// shows its folder in its tooltip, added by hand or loaded from a package.
TEST_F(PackagerTest, TwoFilesOfOneNameAreToldApartByTheirFolders)
{
    // Two Falcon.py files in different folders get the same text in the list; only their tooltips,
    // which hold the relative paths, tell them apart.
    ASSERT_TRUE(writeFile(game + "/scripts/ships/Falcon.py"));
    ASSERT_TRUE(writeFile(game + "/scripts/Custom/Ships/Falcon.py"));
    frmPackager* p = openFromMenu();
    click(p->lblScripts);
    select(p->lstFileSelect, {"Falcon.py"});
    click(p->lblAdd);
    click(p->lblPlugins);
    select(p->lstFileSelect, {"Falcon.py"});
    click(p->lblAdd);
    ASSERT_EQ(texts(p->lstFile), (QStringList{"Falcon.py", "Falcon.py"}));
    EXPECT_EQ(p->lstFile->item(0)->toolTip(), "\\scripts\\ships\\Falcon.py");
    EXPECT_EQ(p->lstFile->item(1)->toolTip(), "\\scripts\\Custom\\Ships\\Falcon.py");

    // setEditText and a direct call to the click handler stand in for typing the name and choosing
    // it.
    p->cboFileName->setEditText("Falcon");
    click(p->lblSave);
    p->cboFileName->setCurrentIndex(p->cboFileName->findText("Falcon"));
    p->cboFileName_Click();
    ASSERT_EQ(p->lstFile->count(), 2);
    // The second row keeps its folder in its tooltip after the list is loaded from the saved
    // package.
    EXPECT_EQ(p->lstFile->item(1)->toolTip(), "\\scripts\\Custom\\Ships\\Falcon.py");
}

// Test installs the typed package into the game folder and asks before each file it would
// overwrite.
TEST_F(PackagerTest, UnpakTestInstallsIntoTheGameFolderAskingBeforeItOverwrites)
{
    ASSERT_TRUE(writeFile(game + "/scripts/ships/A.py", "old A"));
    ASSERT_TRUE(writeFile(game + "/scripts/ships/B.py", "old B"));
    // Three entries: A and B already exist in the game, and the model is new.
    ASSERT_TRUE(writeFile(orvix("Ship"),
                          packtest::craftPackage({"\\scripts\\ships\\A.py", "\\data\\Models\\Ships\\A\\A.nif",
                                                  "\\scripts\\ships\\B.py"},
                                                 {"new A", "nif", "new B"})));
    frmPackager* p = openFromMenu();
    click(p->lblScripts);
    select(p->lstFileSelect, {"B.py"});
    click(p->lblAdd);
    // Questions are asked in entry order: A's is answered No, so it is kept, and B's is answered
    // Yes, so it is replaced.
    answers.answers = {"No", "Yes"};
    Pac_SetWindows(&answers);
    typeName(p, "Ship");  // typed, not chosen: the list stays the user's

    click(p->lblTest);

    // The new model is written without a question, so only two are asked.
    EXPECT_EQ(answers.asked.size(), 2);
    EXPECT_EQ(readFile(game + "/scripts/ships/A.py"), "old A");
    EXPECT_EQ(readFile(game + "/data/Models/Ships/A/A.nif"), "nif");
    EXPECT_EQ(readFile(game + "/scripts/ships/B.py"), "new B");
    // What was answered No is said to be left as it was.
    EXPECT_EQ(answers.said, QStringList{"Information: Orvix \"Ship\" has been installed into your Game!  1 of its 3 "
                                        "Files was already in your Game and was kept as it was: \\scripts\\ships\\A.py"});
    // Installing leaves the user's own list (B.py) as it was.
    EXPECT_EQ(texts(p->lstFile), QStringList{"B.py"});
    EXPECT_EQ(p->PackageFileList, QStringList{"\\scripts\\ships\\B.py"});
    EXPECT_TRUE(p->fraProgress->isHidden());
    // The bar ends at the bytes written, the label at the last file written,
    // as the user knows its path.
    EXPECT_EQ(p->OrvixProgress->Max(), 13);
    EXPECT_EQ(p->OrvixProgress->Value(), 13);
    // The label is left at the last file written, given in Windows form under the game folder.
    EXPECT_EQ(p->lblFile->text(), platform::shownPath(game) + "\\scripts\\ships\\B.py");

    // A name that names no package installs nothing.
    typeName(p, "Nothing");
    click(p->lblTest);
    // A typed name with no package behind it gets the invalid-name message and installs nothing.
    EXPECT_EQ(answers.said.last(), "Critical: That is not a Valid Orvix File Name!!!");
}

// The example of a ship whose scripts spell its folders otherwise than the disk.
class PackagerAutoAddTest : public PackagerTest {
protected:
    // The scripts spell the model folder in lower case, while the disk uses mixed case. Decoys
    // stand beside the ship's files: another ship's folder, a folder two levels down,
    // Galaxy_hp.py, __init__.py, Other.py and a .pyc.
    void SetUp() override
    {
        PackagerTest::SetUp();
        for (const char* file :
             {"/data/Models/Ships/Galaxy/Galaxy.nif", "/data/Models/Ships/Galaxy/High/a.tga",
              "/data/Models/Ships/Galaxy/Low/b.tga", "/data/Models/Ships/Galaxy/Low/Deeper/c.tga",
              "/data/Models/Ships/Nova/Nova.nif", "/data/Icons/Ships/Galaxy.tga", "/Scripts/Custom/Ships/Galaxy.pyc",
              "/Scripts/Custom/Ships/GalaxyX.py", "/Scripts/Custom/Ships/__init__.py", "/Scripts/Custom/Ships/Other.py",
              "/Scripts/Ships/Hardpoints/galaxy.py", "/Scripts/Ships/Hardpoints/Galaxy_hp.py",
              "/Scripts/Ships/Other.py"})
            ASSERT_TRUE(writeFile(game + file));
        // The ship script gives the model path, the Name and the HardpointFile.
        ASSERT_TRUE(writeFile(game + "/Scripts/Ships/Galaxy.py",
                              "\"FilenameHigh\": \"data/models/ships/galaxy/Galaxy.nif\",\r\n"
                              "\"Name\": \"Galaxy\",\r\n\"HardpointFile\": \"galaxy\",\r\n"));
        // The plugin gives the icon's name.
        ASSERT_TRUE(writeFile(game + "/Scripts/Custom/Ships/Galaxy.py", "Galaxy.iconName = 'Galaxy'\r\n"));
        // A second ship whose script gives nothing but its model.
        ASSERT_TRUE(writeFile(game + "/Scripts/Ships/Nova.py", "\"FilenameHigh\": \"data/Models/Ships/Nova/Nova.nif\","));
        ASSERT_TRUE(writeFile(game + "/Scripts/Custom/Ships/Nova.py", "no icon"));
        ASSERT_TRUE(writeFile(prog("ShipTGLs/Galaxy.TGL")));
        ASSERT_TRUE(writeFile(prog("ShipTGLs/Nova.TGL")));
    }
};

TEST_F(PackagerAutoAddTest, AddsEveryFileOfTheShipFromTheFoldersItsScriptsName)
{
    frmPackager* p = openFromMenu();
    // The Auto-Add tab opens its panel and lights the selected-tab image, with one TabBorder
    // sound.
    click(p->lblAutoAdd);
    EXPECT_FALSE(p->fraAutoAdd->isHidden());
    EXPECT_FALSE(p->imgSelected->isHidden());
    EXPECT_EQ(takeSounds(), (Sounds{{"TabBeep.wav", 0x20001}}));
    // __init__.py is selected as well; it must add nothing and raise no message.
    select(p->lstPlugins, {"Galaxy.py", "__init__.py"});

    click(p->lblAuto);

    // Expected: the model folder and its one-level subfolders, but not Low\Deeper; the custom
    // scripts whose names hold "Galaxy", including GalaxyX.py; the ship script; and galaxy.py but
    // not Galaxy_hp.py. Paths take the disk's spelling, not the script's.
    EXPECT_EQ(p->PackageFileList,
              (QStringList{"\\data\\Models\\Ships\\Galaxy\\Galaxy.nif", "\\data\\Models\\Ships\\Galaxy\\High\\a.tga",
                           "\\data\\Models\\Ships\\Galaxy\\Low\\b.tga", "\\Scripts\\Custom\\Ships\\Galaxy.py",
                           "\\Scripts\\Custom\\Ships\\Galaxy.pyc", "\\Scripts\\Custom\\Ships\\GalaxyX.py",
                           "\\Scripts\\Ships\\Galaxy.py", "\\Scripts\\Ships\\Hardpoints\\galaxy.py"}));
    EXPECT_EQ(texts(p->lstFile), (QStringList{"Galaxy.nif", "a.tga", "b.tga", "Galaxy.py", "Galaxy.pyc",
                                              "GalaxyX.py", "Galaxy.py", "galaxy.py"}));
    EXPECT_TRUE(hooks.pac.said.isEmpty());
    // Auto closes the panel, clears the plugin selection and sets the browser back to the game
    // folder.
    EXPECT_TRUE(p->fraAutoAdd->isHidden());
    EXPECT_TRUE(p->imgSelected->isHidden());
    EXPECT_TRUE(p->lstPlugins->selectedItems().isEmpty());
    EXPECT_EQ(p->lstDir->Path(), platform::windowsPath(game));

    // Only the icon and the definition: program-folder entries as such.
    p->PackageFileList.clear();
    p->lstFile->clear();
    click(p->lblAutoAdd);
    p->chkModels->setChecked(false);
    p->chkScripts->setChecked(false);
    p->chkShipTGL->setChecked(true);
    p->chkIcon->setChecked(true);
    select(p->lstPlugins, {"Galaxy.py"});
    click(p->lblAuto);
    // With only ShipTGL and Icon checked, the definition comes first as a program-folder entry,
    // and then the icon.
    EXPECT_EQ(p->PackageFileList, (QStringList{"\\ShipTGLs\\Galaxy.TGL", "\\data\\Icons\\Ships\\Galaxy.tga"}));
}

TEST_F(PackagerAutoAddTest, APluginThatGivesLessTakesNothingFromTheOneBefore)
{
    frmPackager* p = openFromMenu();
    click(p->lblAutoAdd);
    p->chkShipTGL->setChecked(true);
    p->chkIcon->setChecked(true);
    select(p->lstPlugins, {"Galaxy.py", "Nova.py"});

    click(p->lblAuto);

    // Nova's part is its model alone: no Galaxy file again, no whole folder.
    EXPECT_EQ(p->PackageFileList,
              (QStringList{"\\data\\Models\\Ships\\Galaxy\\Galaxy.nif", "\\data\\Models\\Ships\\Galaxy\\High\\a.tga",
                           "\\data\\Models\\Ships\\Galaxy\\Low\\b.tga", "\\Scripts\\Custom\\Ships\\Galaxy.py",
                           "\\Scripts\\Custom\\Ships\\Galaxy.pyc", "\\Scripts\\Custom\\Ships\\GalaxyX.py",
                           "\\Scripts\\Ships\\Galaxy.py", "\\Scripts\\Ships\\Hardpoints\\galaxy.py",
                           "\\ShipTGLs\\Galaxy.TGL", "\\data\\Icons\\Ships\\Galaxy.tga",
                           "\\data\\Models\\Ships\\Nova\\Nova.nif"}));
    // Every step Nova could not fill is named on a line of one warning: Scripts, Hardpoints and
    // ShipTGL for want of a Name or HardpointFile, and Icon for want of an iconName.
    EXPECT_EQ(hooks.pac.said,
              QStringList{"Warning: Auto-Add skipped what it could not find!!!\n"
                          "Nova.py Scripts: no \"Name\" in the Ship Script\n"
                          "Nova.py Hardpoints: no \"HardpointFile\" in the Ship Script\n"
                          "Nova.py ShipTGL: no \"Name\" in the Ship Script\n"
                          "Nova.py Icon: no iconName in the Plugin"});
}

// Many real ships name themselves with a blank their files do not have:
// every step whose value matched no file is named, not passed over.
TEST_F(PackagerAutoAddTest, StepsWhoseValueMatchedNoFileAreNamed)
{
    // The Name "Galaxy Class" and the icon "GalaxyX" exist in the scripts but match no file on
    // disk.
    ASSERT_TRUE(writeFile(game + "/Scripts/Ships/Galaxy.py",
                          "\"FilenameHigh\": \"data/models/ships/galaxy/Galaxy.nif\",\r\n"
                          "\"Name\": \"Galaxy Class\",\r\n\"HardpointFile\": \"galaxy\",\r\n"));
    ASSERT_TRUE(writeFile(game + "/Scripts/Custom/Ships/Galaxy.py", "Galaxy.iconName = 'GalaxyX'\r\n"));
    frmPackager* p = openFromMenu();
    click(p->lblAutoAdd);
    p->chkShipTGL->setChecked(true);
    p->chkIcon->setChecked(true);
    select(p->lstPlugins, {"Galaxy.py"});

    click(p->lblAuto);

    // Only the steps whose values match files add anything: the model and the hardpoint.
    EXPECT_EQ(p->PackageFileList,
              (QStringList{"\\data\\Models\\Ships\\Galaxy\\Galaxy.nif", "\\data\\Models\\Ships\\Galaxy\\High\\a.tga",
                           "\\data\\Models\\Ships\\Galaxy\\Low\\b.tga", "\\Scripts\\Ships\\Hardpoints\\galaxy.py"}));
    const QString shown = platform::shownPath(game);
    // Each step whose value matched nothing has a line naming the folder searched, in Windows
    // form, and the value.
    EXPECT_EQ(hooks.pac.said,
              QStringList{"Warning: Auto-Add skipped what it could not find!!!\n"
                          "Galaxy.py Scripts: no File in " + shown + "\\Scripts\\Custom\\Ships has \"Galaxy Class\" in its Name\n"
                          "Galaxy.py Scripts: no File in " + shown + "\\Scripts\\Ships has \"Galaxy Class\" in its Name\n"
                          "Galaxy.py ShipTGL: no File in " + platform::shownPath(prog("ShipTGLs")) + " has \"Galaxy Class\" in its Name\n"
                          "Galaxy.py Icon: no File in " + shown + "\\data\\Icons\\Ships has \"GalaxyX\" in its Name"});
}

TEST_F(PackagerAutoAddTest, AShipWhoseModelsLieAmongAllShipsAddsOnlyItsOwnModels)
{
    // Defiant's models lie right in "\data\Models\Ships\", beside every
    // other ship's folder; its script writes backslashes as Python does.
    for (const char* file : {"/data/Models/Ships/Defiant.nif", "/data/Models/Ships/Defiant_Low.NIF",
                             "/data/Models/Ships/DefiantX.nif", "/Scripts/Custom/Ships/Defiant.py"})
        ASSERT_TRUE(writeFile(game + file));
    // In C++ source each "\\\\" is two backslashes in the file, as Python escapes one; High and
    // Med name the same model, and Low names it in lower case.
    ASSERT_TRUE(writeFile(game + "/Scripts/Ships/Defiant.py",
                          "\"FilenameHigh\": \"data\\\\Models\\\\Ships\\\\Defiant.nif\",\r\n"
                          "\"FilenameMed\": \"data\\\\Models\\\\Ships\\\\Defiant.nif\",\r\n"
                          "\"FilenameLow\": \"data/models/ships/defiant_low.nif\",\r\n"));
    frmPackager* p = openFromMenu();
    click(p->lblAutoAdd);
    // With Scripts unchecked only models are added; Icon and ShipTGL are unchecked by default.
    p->chkScripts->setChecked(false);
    select(p->lstPlugins, {"Defiant.py"});

    click(p->lblAuto);

    // Defiant.nif is added once, and Defiant_Low.NIF is matched without regard to case.
    // DefiantX.nif, and the rest of the shared folder, stay out.
    EXPECT_EQ(p->PackageFileList,
              (QStringList{"\\data\\Models\\Ships\\Defiant.nif", "\\data\\Models\\Ships\\Defiant_Low.NIF"}));
    EXPECT_TRUE(hooks.pac.said.isEmpty());
}

// Cancel closes the panel; Auto with no plugin selected also closes it, adds nothing and says
// nothing.
TEST_F(PackagerAutoAddTest, CancelClosesThePanelAndNothingSelectedAddsNothing)
{
    frmPackager* p = openFromMenu();
    click(p->lblAutoAdd);
    click(p->lblCancel);
    EXPECT_TRUE(p->fraAutoAdd->isHidden());
    EXPECT_TRUE(p->imgSelected->isHidden());

    click(p->lblScripts);
    click(p->lblAutoAdd);
    click(p->lblAuto);
    EXPECT_EQ(p->lstFile->count(), 0);
    EXPECT_TRUE(p->fraAutoAdd->isHidden());
    // The browser returns to the game folder even though the Scripts tab had moved it.
    EXPECT_EQ(p->lstDir->Path(), platform::windowsPath(game));
    EXPECT_TRUE(hooks.pac.said.isEmpty());
}

// Hovering lights only the first button touched, and the Auto-Add tab stays lit while its panel is
// open.
TEST_F(PackagerTest, OnlyTheFirstButtonTouchedIsLitAndTheOpenPanelKeepsItsTab)
{
    // The images are written so that shows() can tell a normal picture from its _Over one.
    for (const char* name : {"ButtonBlue.bmp", "ButtonBlue_Over.bmp", "ButtonMenu.bmp", "ButtonMenu_Over.bmp",
                             "ButtonTab.bmp", "ButtonTab_Over.bmp", "ButtonSelected.bmp"})
        writeGfx(name);
    frmPackager* p = openFromMenu();

    moveOver(p->lblSave);
    // Moving from the Save label onto the second button keeps the first one lit and the second
    // plain, with a single OverBeep.
    moveOver(p->imgCommand[1]);
    EXPECT_TRUE(shows(p->imgCommand[0], "ButtonBlue_Over.bmp"));
    EXPECT_TRUE(shows(p->imgCommand[1], "ButtonBlue.bmp"));
    EXPECT_EQ(p->lblSave->foreColor(), skin::White);
    EXPECT_EQ(p->lblAddAll->foreColor(), skin::Black);
    EXPECT_EQ(takeSounds(), (Sounds{{"OverBeep.wav", 0x20011}}));

    // Reaching the command border ends the highlight and turns the label black again.
    moveOver(p->imgCommandBorder[0]);
    EXPECT_FALSE(p->Hover.HoverShown);
    EXPECT_TRUE(shows(p->imgCommand[0], "ButtonBlue.bmp"));
    EXPECT_EQ(p->lblSave->foreColor(), skin::Black);

    // A tab button lights its image and greys its label, and the tab border ends that highlight.
    moveOver(p->lblModels);
    EXPECT_TRUE(shows(p->imgButton[0], "ButtonMenu_Over.bmp"));
    EXPECT_EQ(p->lblModels->foreColor(), skin::Grey);
    moveOver(p->imgTabBorder);
    EXPECT_EQ(p->lblModels->foreColor(), skin::Black);

    // The Auto-Add tab stays lit while its panel is open.
    moveOver(p->imgButton[4]);
    click(p->lblAutoAdd);
    EXPECT_TRUE(shows(p->imgSelected, "ButtonSelected.bmp"));
    // With the panel open, the border does not darken the Auto-Add tab.
    moveOver(p->imgTabBorder);
    EXPECT_EQ(p->lblAutoAdd->foreColor(), skin::White);
    EXPECT_TRUE(shows(p->imgButton[4], "ButtonTab_Over.bmp"));
    // Closed, it goes out with the next highlight that a border ends.
    click(p->lblCancel);
    moveOver(p->lblModels);
    // After Cancel, the next highlight ended over the background also puts out the Auto-Add tab.
    moveOver(p);  // the background
    EXPECT_EQ(p->lblModels->foreColor(), skin::Black);
    EXPECT_EQ(p->lblAutoAdd->foreColor(), skin::Black);
    EXPECT_TRUE(shows(p->imgButton[4], "ButtonTab.bmp"));
}

TEST_F(PackagerTest, TheSkinLoaderFillsEveryImageOfTheScreen)
{
    for (const char* name : {"BorderLeft.bmp", "BorderRight.bmp", "ButtonBlue.bmp", "TabBorder.bmp", "LabelBlue.bmp",
                             "Commands.bmp", "LongLabel.bmp", "ButtonMenu.bmp", "ButtonTab.bmp"})
        writeGfx(name);
    // Opened directly, not through the menu; loading it runs the skin loader.
    frmPackager* p = frmPackager::open();  // its load runs the skin loader

    // There are five pairs of side borders.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(shows(p->imgBoxL[i], "BorderLeft.bmp")) << i;
        EXPECT_TRUE(shows(p->imgBoxR[i], "BorderRight.bmp")) << i;
    }
    for (SkinImage* image : p->imgCommand)
        EXPECT_TRUE(shows(image, "ButtonBlue.bmp"));
    EXPECT_TRUE(shows(p->imgTabBorder, "TabBorder.bmp"));
    for (SkinImage* image : p->imgLabel)
        EXPECT_TRUE(shows(image, "LabelBlue.bmp"));
    for (SkinImage* image : p->imgCommandBorder)
        EXPECT_TRUE(shows(image, "Commands.bmp"));
    for (SkinImage* image : p->imgLongLabel)
        EXPECT_TRUE(shows(image, "LongLabel.bmp"));
    // The first four tab buttons use the menu button image, and the fifth, Auto-Add, the tab
    // image.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(shows(p->imgButton[i], "ButtonMenu.bmp")) << i;
    EXPECT_TRUE(shows(p->imgButton[4], "ButtonTab.bmp"));
    for (SkinImage* image : p->imgBorder)
        EXPECT_TRUE(shows(image, "TabBorder.bmp"));
    // The selected-tab image has colour 0 until the panel opens.
    EXPECT_EQ(skintest::shownColour(p->imgSelected), 0u);  // its own, when the panel opens
}

}  // namespace
