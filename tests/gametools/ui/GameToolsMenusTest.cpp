// The Menus page driven through its controls: the tree, the disabled list
// and the commands, with the files on disk and the other pages it touches.

#include "gametools/ui/GameToolsTestKit.h"

#include "widgets/FileControls.h"
#include "widgets/ProgressBarQt.h"
#include "gametools/GameFolderKit.h"
#include "gametools/ui/QBMenuTreeView.h"
#include "gametools/ui/frmGameToolsCheckerPage.h"
#include "gametools/ui/frmGameToolsMenusPage.h"
#include "gametools/ui/frmGameToolsShipPluginPage.h"

#include <QFile>
#include <QPlainTextEdit>

using namespace gametoolstest;

namespace {

class MenusTabTest : public GameToolsTest {
protected:
    frmGameTools* tools = nullptr;
    frmGameToolsMenusPage* page = nullptr;

    void SetUp() override
    {
        GameToolsTest::SetUp();
        gametest::writeTable(game + "/data/TGL/QuickBattle/QuickBattle.TGL",
                             {{QStringLiteral("Federation Ships"), QStringLiteral("Federation Ships")}});
    }

    // A ship with its plugin, script, model and hardpoint script.
    void addShip(const QString& ship, const QString& species, const QString& race)
    {
        writeGame("/scripts/Custom/Ships/" + ship + ".py", gametest::makerPlugin(ship, species, race));
        writeGame("/scripts/ships/" + ship + ".py", gametest::shipScript(ship));
        writeGame("/data/Models/Ships/" + ship + "/" + ship + ".nif");
        writeGame("/scripts/ships/Hardpoints/" + ship.toLower() + ".py");
    }
    bool exists(const QString& pluginFile) const { return QFile::exists(game + "/scripts/Custom/Ships/" + pluginFile); }

    void openMenus()
    {
        tools = openFromMenu();
        ASSERT_NE(tools, nullptr);
        page = tools->menus();
        click(tools->lblMenus);
        takeSounds();
        takeSaid();
    }

    // The row of the tree showing Caption (under Menu, for a ship).
    int treeRow(const QString& caption, int menu = -1) const
    {
        const auto rows = page->fraQBMenu->rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].caption == caption && (menu < 0 || rows[i].menu == menu))
                return i;
        return -1;
    }
    void clickTree(const QString& caption, int menu = -1)
    {
        const int row = treeRow(caption, menu);
        ASSERT_GE(row, 0) << caption.toStdString();
        const auto r = page->fraQBMenu->rows()[row];
        const QPointF at((r.barLeft() + 300) / 15.0, (r.barTop + 135) / 15.0);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, page->fraQBMenu->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(page->fraQBMenu, &event);
        }
    }
    QStringList disabledShown() const
    {
        QStringList names;
        for (int i = 0; i < page->lstDisabled->count(); ++i)
            names << page->lstDisabled->item(i)->text();
        return names;
    }
};

TEST_F(MenusTabTest, OpenAMenuDisableItsShipAndEnableItAgain)
{
    addShip("Galaxy", "Federation Ships", "Fed");
    addShip("Akira", "Federation Ships", "Fed");
    addShip("Bird", "Klingon Ships", "Klingon");
    writeGame("/scripts/Custom/Ships/Galaxy.pyc");
    openMenus();

    clickTree("Federation Ships");
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    ASSERT_EQ(treeRow("Akira", 0), 1);
    EXPECT_EQ(treeRow("Galaxy", 0), 2);
    EXPECT_EQ(treeRow("Klingon Ships"), 3);
    EXPECT_EQ(page->fraQBMenu->height(), (2925 + 3 * 360) / 15);

    clickTree("Galaxy", 0);
    EXPECT_TRUE(page->fraQBMenu->rows()[2].selected);
    click(page->lblDisable);
    EXPECT_TRUE(exists("Galaxy.Disabled"));
    EXPECT_FALSE(exists("Galaxy.py"));
    EXPECT_FALSE(exists("Galaxy.pyc"));
    EXPECT_EQ(disabledShown(), QStringList{"Galaxy"});
    EXPECT_EQ(treeRow("Galaxy"), -1);
    EXPECT_EQ(treeRow("Klingon Ships"), 2);

    clickRow(page->lstDisabled, 0);
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}, {"CommandBeep.wav", 0x20011}, {"Click.wav", 0x20011}}));
    click(page->lblEnable);
    EXPECT_TRUE(exists("Galaxy.py"));
    EXPECT_TRUE(disabledShown().isEmpty());
    EXPECT_EQ(treeRow("Galaxy", 0), 2);  // the open menu was closed and opened again
    EXPECT_TRUE(takeSaid().isEmpty());

    // Scrolling moves the panel; its rows stay where they are in it.
    const int top = page->fraQBMenu->y();
    ASSERT_TRUE(page->arrowStep("Down"));
    EXPECT_EQ(page->fraQBMenu->y(), top - 4);
}

// The check of the enabled ships runs through the Checker page and leaves
// it as it was; a ship chosen in the tree before it stays enabled.
TEST_F(MenusTabTest, TheCheckDisablesFailingShipsOnlyAndClearsTheChecker)
{
    addShip("Galaxy", "Federation Ships", "Fed");
    addShip("Akira", "Federation Ships", "Fed");
    openMenus();
    clickTree("Federation Ships");
    clickTree("Akira", 0);
    QFile::remove(game + "/data/Models/Ships/Galaxy/Galaxy.nif");
    // A ship checked on the Checker page before.
    click(tools->lblChecker);
    clickRow(tools->FileList3, rowOf(tools->FileList3, "Akira.py"));
    ASSERT_FALSE(tools->checker()->txtErrorDisplay->toPlainText().isEmpty());
    takeSaid();
    click(tools->lblMenus);
    EXPECT_EQ(takeSaid(), QStringList{"Warning: Ship Galaxy has Problems with it, Please use the File Checker!"});
    EXPECT_TRUE(exists("Galaxy.Disabled"));
    EXPECT_TRUE(exists("Akira.py"));
    EXPECT_EQ(disabledShown(), QStringList{"Galaxy"});
    EXPECT_TRUE(tools->FileList3->selectedItems().isEmpty());
    EXPECT_TRUE(tools->checker()->txtFileDisplay->toPlainText().isEmpty());
    EXPECT_TRUE(tools->checker()->txtErrorDisplay->toPlainText().isEmpty());
    EXPECT_TRUE(LIB().SoundFXOn);
    EXPECT_FALSE(page->logic().tree().choice());  // the tree was shown afresh
}

TEST_F(MenusTabTest, DeleteShipAsksAndDeletesTheChosenAndTheSelected)
{
    addShip("Galaxy", "Federation Ships", "Fed");
    addShip("Old", "Klingon Ships", "Klingon");
    QFile::rename(game + "/scripts/Custom/Ships/Old.py", game + "/scripts/Custom/Ships/Old.Disabled");
    openMenus();
    hooks.pac.answer = "Yes";
    click(page->lblDelete);  // nothing chosen yet
    EXPECT_TRUE(hooks.pac.questions.isEmpty());
    EXPECT_EQ(takeSaid(), QStringList{"Warning: You did not Select a Ship to Delete!!! Choose a Ship in the QB Menus "
                                      "or in the Disabled Ships first."});
    EXPECT_TRUE(exists("Galaxy.py"));
    EXPECT_TRUE(exists("Old.Disabled"));

    clickTree("Federation Ships");
    clickTree("Galaxy", 0);
    clickRow(page->lstDisabled, 0);
    hooks.pac.answer = "";  // a box closed without an answer
    click(page->lblDelete);
    EXPECT_TRUE(exists("Galaxy.py"));
    hooks.pac.answer = "Yes";
    click(page->lblDelete);
    EXPECT_EQ(hooks.pac.questions, QStringList(2, "Are you sure you want to Delete these Ships: Galaxy, Old??? Their "
                                                  "Plugin files are deleted from your Hard Drive!"));
    EXPECT_EQ(hooks.pac.firsts.back(), PacFirst::No);  // Enter deletes nothing
    EXPECT_FALSE(exists("Galaxy.py"));
    EXPECT_FALSE(exists("Old.Disabled"));
    EXPECT_TRUE(disabledShown().isEmpty());
    EXPECT_EQ(treeRow("Galaxy"), -1);
    EXPECT_EQ(takeSaid(), QStringList{"Information: Delete Complete... The Ship no longer Exists as a Plugin!"});
}

// A custom menu added shows in the tree and in the Ship Plugin page's species
// box; opened and deleted, its ships go to "Other Ships".
TEST_F(MenusTabTest, AddAndDeleteACustomMenu)
{
    addShip("Cube", "Other Ships", "");
    openMenus();
    hooks.pac.answer = "Borg";
    click(page->lblAddQB);
    EXPECT_EQ(hooks.pac.questions, QStringList{"Enter New QB Menu Name..."});
    EXPECT_EQ(takeSaid(), QStringList{"Information: The QB Species Menu has been Updated!"});
    EXPECT_EQ(treeRow("Borg Ships"), 8);
    QComboBox* species = tools->shipPlugin()->cboSpecies;
    EXPECT_EQ(items(species).size(), 9);
    EXPECT_EQ(species->itemText(8), "Borg Ships");
    EXPECT_EQ(species->currentText(), "Select QB Menu!");

    writeGame("/scripts/Custom/Ships/Cube.py", gametest::makerPlugin("Cube", "Borg Ships", ""));
    clickTree("Borg Ships");
    ASSERT_EQ(treeRow("Cube", 8), 9);
    hooks.pac.answer = "Yes";
    click(page->lblDeleteQB);
    EXPECT_EQ(hooks.pac.questions.last(), "Are you sure you want to Delete the QB Menu Borg Ships???");
    EXPECT_EQ(treeRow("Borg Ships"), -1);
    EXPECT_EQ(items(species).size(), 8);
    EXPECT_FALSE(QFile::exists(prog("QBMenus/Species.TGL")));
    clickTree("Other Ships");
    EXPECT_EQ(treeRow("Cube", 6), 7);
}

// A Delete QB Menu that stopped after moving the menu's ships: opening the
// Menus tab says so, and Yes finishes it in the lists, the tree and the files.
TEST_F(MenusTabTest, OpeningTheTabOffersToFinishADeletionThatStopped)
{
    gametest::writeTable(game + "/data/TGL/QuickBattle/QuickBattle.TGL",
                         {{"Federation Ships", "Federation Ships"}, {"Borg Ships", "Borg Ships"}});
    gametest::writeTable(prog("QBMenus/Species.TGL"), {{"Borg Ships", "Borg Ships"}});
    addShip("Cube", "Other Ships", "");  // moved already
    apptest::writeFile(prog("QBMenus/.Deleting QB Menu"),
              QByteArray::number(qint64(QCoreApplication::applicationPid())) + "\r\n" + game.toUtf8()
                  + "\r\nBorg Ships\r\n");
    tools = openFromMenu();
    ASSERT_NE(tools, nullptr);
    page = tools->menus();
    QComboBox* species = tools->shipPlugin()->cboSpecies;
    EXPECT_EQ(items(species).size(), 9);
    hooks.pac.answer = "Yes";
    click(tools->lblMenus);
    ASSERT_EQ(hooks.pac.questions.size(), 1);
    EXPECT_TRUE(hooks.pac.questions[0].startsWith("The QB Menu Borg Ships was being Deleted when Vantrel stopped"));
    EXPECT_TRUE(takeSaid().contains("Information: The Selected QB Menu Items have been Removed from the Game!"));
    EXPECT_EQ(treeRow("Borg Ships"), -1);
    EXPECT_EQ(items(species).size(), 8);
    EXPECT_FALSE(QFile::exists(prog("QBMenus/Species.TGL")));
    EXPECT_FALSE(QFile::exists(prog("QBMenus/.Deleting QB Menu")));
    // Opened again, the tab asks nothing.
    click(tools->lblShipPlugin);
    click(tools->lblMenus);
    EXPECT_EQ(hooks.pac.questions.size(), 1);
}

// Reading many plugins shows the progress panel, which goes again afterwards.
TEST_F(MenusTabTest, LongReadsShowTheProgressPanel)
{
    for (int i = 0; i < 20; ++i)
        addShip(QStringLiteral("Ship%1").arg(i), "Other Ships", "");
    openMenus();
    page->progressDelayMs = 0;
    int shown = 0;
    qint64 lastValue = -1;
    const QMetaObject::Connection watch = QObject::connect(tools->ProgressBar, &QProgressBar::valueChanged, [&] {
        shown += tools->fraProgress->isHidden() ? 0 : 1;
        lastValue = tools->ProgressBar->Value();
    });
    clickTree("Other Ships");
    QObject::disconnect(watch);
    EXPECT_GT(shown, 0);
    EXPECT_EQ(lastValue, 20);
    EXPECT_EQ(tools->lblFile->text(), "Reading the Ship Plugins...");
    EXPECT_TRUE(tools->fraProgress->isHidden());
    EXPECT_EQ(treeRow("Ship9", 6), 6 + 20);  // the last of the list order
}

// A plugin made for a ship whose script the maker creates is checked by
// the Menus page; one that fails is disabled and the maker says so.
TEST_F(MenusTabTest, TheMakerLearnsWhenTheCheckDisabledItsShip)
{
    ASSERT_TRUE(apptest::writeFile(prog("Backup/Galaxy.py"), "\"Name\": \"Galaxy\", \"HardpointFile\": \"Galaxy\","));
    tools = openFromMenu();
    page = tools->menus();
    frmGameToolsShipPluginPage* ship = tools->shipPlugin();
    typeInto(ship->cboShipName, "Akira");
    pickFromList(ship->cboSpecies, "Klingon Ships");
    hooks.pac.answer = "Yes";
    takeSaid();
    click(ship->lblMakeShipPlugin);
    const QStringList said = takeSaid();
    ASSERT_GE(said.size(), 2);
    EXPECT_TRUE(said.contains("Critical: Ship Akira has Problems with it, Please use the File Checker!")
                || said.contains("Warning: Ship Akira has Problems with it, Please use the File Checker!"))
        << said.join('\n').toStdString();
    EXPECT_TRUE(said.last().startsWith("Warning: Your Ship has been added to the Game, but it has been Disabled"));
    EXPECT_TRUE(exists("Akira.Disabled"));
    EXPECT_EQ(disabledShown(), QStringList{"Akira"});
}

}  // namespace
