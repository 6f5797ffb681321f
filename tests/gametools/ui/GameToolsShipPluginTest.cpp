// The Ship Plugin page driven through its controls.
#include "gametools/ui/GameToolsTestKit.h"

#include "app/ui/FileControls.h"
#include "gametools/ShipPlugin.h"
#include "gametools/ui/frmGameToolsShipPlugin.h"
#include "platform/CodePage.h"
#include "platform/ShortDate.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

using namespace gametoolstest;

namespace {

class ShipPluginPageTest : public GameToolsTest {
protected:
    frmGameTools* tools = nullptr;
    ShipPluginPage* page = nullptr;

    void SetUp() override
    {
        GameToolsTest::SetUp();
        ASSERT_TRUE(apptest::writeFile(prog("Backup/Galaxy.py"), "\"Name\": \"Galaxy\", \"HardpointFile\": \"Galaxy\","));
    }

    void open()
    {
        tools = openFromMenu();
        ASSERT_NE(tools, nullptr);
        page = tools->shipPlugin();
    }

    QByteArray plugin(const QString& ship) { return apptest::readFile(game + "/scripts/Custom/Ships/" + ship + ".py"); }

    // Types into the page as the user would.
    void fill(const QString& ship, const QString& species)
    {
        page->cboShipName->setEditText(ship);
        choose(page->cboSpecies, species);
        page->txtAuthor->setText("J. Smith");
        page->txtComments->setText("Refit");
    }
};

TEST_F(ShipPluginPageTest, MakesThePluginFromTheFieldsAndResetsThePage)
{
    writeGame("/scripts/ships/Akira.py");
    open();
    ASSERT_EQ(tools->FileList2->count(), 1);

    page->cboShipName->setEditText("Akira");
    EXPECT_EQ(page->txtIconName->text(), "Akira");  // the icon and mod names follow the ship name
    EXPECT_EQ(page->txtModName->text(), "Akira");
    choose(page->cboSpecies, "Federation Ships");
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    page->txtIconName->setText("AkiraIcon");
    page->txtAuthor->setText("J. Smith");
    page->txtSources->setText("http://example.org/akira");
    page->txtComments->setText("Fast escort");

    click(page->lblMakeShipPlugin);

    gametools::ShipPluginFields f;
    f.shipName = "Akira";
    f.species = "Federation Ships";
    f.iconName = "AkiraIcon";
    f.modName = "Akira";
    f.author = "J. Smith";
    f.version = "1.0";
    f.sources = "http://example.org/akira";
    f.comments = "Fast escort";
    EXPECT_EQ(plugin("Akira"), gametools::ShipPluginText(f, platform::shortDateText()));
    EXPECT_EQ(takeSounds(), (Sounds{{"CommandBeep.wav", 0x20011}}));
    EXPECT_EQ(takeSaid(), QStringList{"Information: Your Ship has been added to the Game!!!"});

    // Ready for the next ship; the author and sources stay.
    EXPECT_EQ(page->cboSpecies->currentText(), "Select QB Menu!");
    EXPECT_EQ(page->cboShipName->currentText(), "");
    EXPECT_EQ(page->txtIconName->text(), "");
    EXPECT_EQ(page->txtModName->text(), "");
    EXPECT_EQ(page->txtVersion->text(), "1.0");
    EXPECT_EQ(page->txtComments->text(), "");
    EXPECT_EQ(page->txtAuthor->text(), "J. Smith");
    EXPECT_EQ(page->txtSources->text(), "http://example.org/akira");

    // The name joins the list at the next visit of the tab.
    EXPECT_TRUE(items(page->cboShipName).isEmpty());
    click(tools->lblShipPlugin);
    EXPECT_EQ(items(page->cboShipName), QStringList{"Akira"});
}

TEST_F(ShipPluginPageTest, AValidationMessageLeavesTheFieldsAsTheyAre)
{
    open();
    page->cboShipName->setEditText("Akira");
    click(page->lblMakeShipPlugin);
    EXPECT_EQ(takeSaid(), QStringList{"Critical: You Did not Select a Race!!!"});
    EXPECT_EQ(page->cboShipName->currentText(), "Akira");
    EXPECT_TRUE(plugin("Akira").isEmpty());
}

// The race class follows the species shown when "Make Plugin" runs, not a
// custom species chosen before it.
TEST_F(ShipPluginPageTest, TheRaceClassFollowsTheSpeciesChosenLast)
{
    writeGame("/scripts/ships/Akira.py");
    open();
    page->setSpecies({"Borg Ships"});
    const struct {
        QStringList choices;
        QByteArray shipDef;
    } cases[] = {
        {{"Borg Ships"}, "= Foundation.ShipDef("},
        {{"Borg Ships", "Federation Ships"}, "= Foundation.FedShipDef("},
        {{"Bases", "Borg Ships"}, "= Foundation.ShipDef("},
        {{"Borg Ships", "Bases"}, "= Foundation.StarBaseDef("},
    };
    for (const auto& c : cases) {
        page->cboShipName->setEditText("Akira");
        for (const QString& species : c.choices)
            choose(page->cboSpecies, species);
        click(page->lblMakeShipPlugin);
        EXPECT_TRUE(plugin("Akira").contains(c.shipDef)) << c.choices.join(", ").toStdString();
    }
    // Typed, not chosen, the custom species' text is a typed species.
    page->cboShipName->setEditText("Akira");
    choose(page->cboSpecies, "Borg Ships");
    page->cboSpecies->setEditText("Borg Ships Mk2");
    click(page->lblMakeShipPlugin);
    EXPECT_TRUE(plugin("Akira").contains("= Foundation.BorgMk2ShipDef("));
}

TEST_F(ShipPluginPageTest, ChoosingAnInstalledPluginReadsItBack)
{
    writeGame("/scripts/ships/Reman Scimitar.py");
    open();
    fill("Reman Scimitar", "Cardassian Ships");
    page->txtModName->setText("It's \"big\"");
    click(page->lblMakeShipPlugin);
    // A plugin of another tool, lacking most keys.
    writeGame("/scripts/Custom/Ships/Other.py", "iconName = \"OtherIcon\"\n");
    click(tools->lblShipPlugin);
    EXPECT_EQ(items(page->cboShipName), (QStringList{"Other", "Reman Scimitar"}));
    page->txtVersion->setText("9");
    takeSounds();

    choose(page->cboShipName, "Reman Scimitar");
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    EXPECT_EQ(page->txtIconName->text(), "Reman Scimitar");
    EXPECT_EQ(page->cboSpecies->currentText(), "Cardassian Ships");
    EXPECT_EQ(page->txtModName->text(), "It's \"big\"");
    EXPECT_EQ(page->txtAuthor->text(), "J. Smith");
    EXPECT_EQ(page->txtVersion->text(), "1.0");
    EXPECT_EQ(page->txtSources->text(), "http://");
    EXPECT_EQ(page->txtComments->text(), "Refit");

    choose(page->cboShipName, "Other");
    EXPECT_EQ(page->txtIconName->text(), "OtherIcon");
    EXPECT_EQ(page->cboSpecies->currentText(), "Select QB Menu!");
    for (QLineEdit* box : {page->txtModName, page->txtAuthor, page->txtVersion, page->txtSources, page->txtComments})
        EXPECT_EQ(box->text(), "");
}

TEST_F(ShipPluginPageTest, AShipScriptClickedNamesTheShip)
{
    writeGame("/scripts/ships/Defiant.py");
    writeGame("/scripts/ships/Akira.py");
    open();
    clickRow(tools->FileList2, rowOf(tools->FileList2, "Defiant.py"));
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    EXPECT_EQ(page->cboShipName->currentText(), "Defiant");
    EXPECT_EQ(page->txtIconName->text(), "Defiant");
    EXPECT_EQ(page->txtModName->text(), "Defiant");
}

// Refilling the list keeps what is typed and never lists a name twice.
TEST_F(ShipPluginPageTest, TheShipListOnlyGrows)
{
    writeGame("/scripts/Custom/Ships/B.py");
    open();
    page->cboShipName->setEditText("Typed");
    page->txtIconName->setText("MyIcon");
    writeGame("/scripts/Custom/Ships/A.py");
    QFile::remove(game + "/scripts/Custom/Ships/B.py");
    click(tools->lblShipPlugin);
    click(tools->lblShipPlugin);
    EXPECT_EQ(items(page->cboShipName), (QStringList{"B", "A"}));
    EXPECT_EQ(page->cboShipName->currentText(), "Typed");
    EXPECT_EQ(page->txtIconName->text(), "MyIcon");
}

// Without a ship script the maker asks; Yes makes one from the template,
// opens the Menus page (whose check follows) and only then says the ship
// was added.
TEST_F(ShipPluginPageTest, AMissingShipScriptIsMadeAndTheMenusPageOpens)
{
    writeGame("/scripts/ships/Hardpoints/Akira.py");  // the new script's hardpoint, so the check passes
    open();
    fill("Akira", "Klingon Ships");
    hooks.pac.answer = "Yes";
    click(page->lblMakeShipPlugin);

    EXPECT_EQ(apptest::readFile(game + "/scripts/ships/Akira.py"), "\"Name\": \"Akira\", \"HardpointFile\": \"Akira\",");
    EXPECT_EQ(hooks.pac.questions, QStringList{"Would you like to Attempt to Create one???"});
    EXPECT_EQ(tools->currentTab(), frmGameTools::MenusTab);
    EXPECT_FALSE(tools->fraMenus->isHidden());
    EXPECT_EQ(frame->statusText(), "Manage your Quick Battle menus...");
    EXPECT_EQ(takeSaid(), (QStringList{"Warning: Akira.py file does not exist for this Ship Name!",
                                       "Warning: If ALL Required files exist you can Create one!",
                                       "Information: Akira.py has been created... Checking File Structures...",
                                       "Information: Your Ship has been added to the Game!!!"}));
    EXPECT_EQ(page->cboShipName->currentText(), "");

    // A box closed without an answer makes nothing and keeps the fields.
    fill("Defiant", "Klingon Ships");
    hooks.pac.answer = "";
    click(page->lblMakeShipPlugin);
    EXPECT_FALSE(QFile::exists(game + "/scripts/ships/Defiant.py"));
    EXPECT_FALSE(plugin("Defiant").isEmpty());
    EXPECT_EQ(page->cboShipName->currentText(), "Defiant");
}

}  // namespace
