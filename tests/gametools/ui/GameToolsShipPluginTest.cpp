// The Ship Plugin page driven through its controls, typed into and clicked
// as the user does.
#include "gametools/ui/GameToolsTestKit.h"

#include "widgets/FileControls.h"
#include "gametools/GameFolderKit.h"
#include "core/ShipPlugin.h"
#include "gametools/ui/frmGameToolsShipPluginPage.h"
#include "platform/CodePage.h"
#include "platform/ShortDate.h"
#include "platform/WinPath.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

using namespace gametoolstest;

namespace {

class ShipPluginPageTest : public GameToolsTest {
protected:
    frmGameTools* tools = nullptr;
    frmGameToolsShipPluginPage* page = nullptr;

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

    QString pluginPath(const QString& file) const { return game + "/scripts/Custom/Ships/" + file; }
    QByteArray plugin(const QString& ship) { return apptest::readFile(pluginPath(ship + ".py")); }
    QStringList pluginFiles() const { return QDir(game + "/scripts/Custom/Ships").entryList(QDir::Files); }

    void fill(const QString& ship, const QString& species)
    {
        typeInto(page->cboShipName, ship);
        pickFromList(page->cboSpecies, species);
        typeInto(page->txtAuthor, "J. Smith");
        typeInto(page->txtComments, "Refit");
    }
};

TEST_F(ShipPluginPageTest, MakesThePluginFromTheFieldsAndResetsThePage)
{
    writeGame("/scripts/ships/Akira.py");
    open();
    ASSERT_EQ(tools->FileList2->count(), 1);

    typeInto(page->cboShipName, "Akira");
    EXPECT_EQ(page->txtIconName->text(), "Akira");  // the icon and mod names follow the ship name
    EXPECT_EQ(page->txtModName->text(), "Akira");
    pickFromList(page->cboSpecies, "Federation Ships");
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    typeInto(page->txtIconName, "AkiraIcon");
    typeInto(page->txtAuthor, "J. Smith");
    typeInto(page->txtSources, "http://example.org/akira");
    typeInto(page->txtComments, "Fast escort");

    click(page->lblMakeShipPlugin);

    core::ShipPluginFields f;
    f.shipName = "Akira";
    f.species = "Federation Ships";
    f.iconName = "AkiraIcon";
    f.modName = "Akira";
    f.author = "J. Smith";
    f.version = "1.0";
    f.sources = "http://example.org/akira";
    f.comments = "Fast escort";
    EXPECT_EQ(plugin("Akira"), core::ShipPluginText(f, platform::shortDateText()));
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

// The name used is the name typed: an installed plugin whose name begins
// with it shows in the pop-up list of matches, and is neither taken in its
// place nor replaced.
TEST_F(ShipPluginPageTest, TypingANameThatBeginsAnInstalledOnesMakesAPluginOfTheTypedName)
{
    writeGame("/scripts/ships/Sovereign.py");
    const QByteArray refit = gametest::handMadePlugin("SovereignRefit");
    writeGame("/scripts/Custom/Ships/Sovereign Refit.py", refit);
    open();
    ASSERT_EQ(items(page->cboShipName), QStringList{"Sovereign Refit"});

    fill("Sovereign", "Federation Ships");
    EXPECT_EQ(page->cboShipName->currentText(), "Sovereign");
    EXPECT_EQ(page->txtIconName->text(), "Sovereign");
    click(page->lblMakeShipPlugin);

    EXPECT_TRUE(hooks.pac.questions.isEmpty());
    EXPECT_EQ(takeSaid(), QStringList{"Information: Your Ship has been added to the Game!!!"});
    EXPECT_TRUE(plugin("Sovereign").contains("Foundation.ShipDef.Sovereign = Foundation.FedShipDef("));
    EXPECT_EQ(apptest::readFile(pluginPath("Sovereign Refit.py")), refit);
    EXPECT_EQ(pluginFiles(), (QStringList{"Sovereign Refit.py", "Sovereign.py"}));
}

// Replacing an installed plugin, typed in another letter case, asks first
// and names it; No keeps the mod's plugin byte for byte, and the page.
TEST_F(ShipPluginPageTest, ATypedNameOfAnInstalledPluginAsksBeforeReplacingIt)
{
    writeGame("/scripts/ships/Sovereign Refit.py");
    const QByteArray refit = gametest::handMadePlugin("SovereignRefit");
    writeGame("/scripts/Custom/Ships/Sovereign Refit.py", refit);
    open();

    fill("sovereign refit", "Federation Ships");
    EXPECT_EQ(page->cboShipName->currentText(), "sovereign refit");
    hooks.pac.answer = "No";
    click(page->lblMakeShipPlugin);

    const QString question = "Sovereign Refit.py is already in your Ship Plugin Folder "
                             + platform::shownPath(game + "\\scripts\\Custom\\Ships")
                             + "!!! Do you want to Replace it?";
    EXPECT_EQ(hooks.pac.questions, QStringList{question});
    EXPECT_EQ(takeSaid(), QStringList{"Information: Sovereign Refit.py has NOT been Replaced!"});
    EXPECT_EQ(apptest::readFile(pluginPath("Sovereign Refit.py")), refit);
    EXPECT_EQ(pluginFiles(), QStringList{"Sovereign Refit.py"});
    EXPECT_EQ(page->cboShipName->currentText(), "sovereign refit");
    EXPECT_EQ(page->txtAuthor->text(), "J. Smith");

    hooks.pac.answer = "Yes";
    click(page->lblMakeShipPlugin);
    EXPECT_EQ(pluginFiles(), QStringList{"Sovereign Refit.py"});
    EXPECT_TRUE(apptest::readFile(pluginPath("Sovereign Refit.py")).contains("'author': 'J. Smith'"));
    EXPECT_EQ(takeSaid(), QStringList{"Information: Your Ship has been added to the Game!!!"});
}

TEST_F(ShipPluginPageTest, AValidationMessageLeavesTheFieldsAsTheyAre)
{
    open();
    typeInto(page->cboShipName, "Akira");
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
    hooks.pac.answer = "Yes";  // each make replaces the one before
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
        typeInto(page->cboShipName, "Akira");
        for (const QString& species : c.choices)
            pickFromList(page->cboSpecies, species);
        click(page->lblMakeShipPlugin);
        EXPECT_TRUE(plugin("Akira").contains(c.shipDef)) << c.choices.join(", ").toStdString();
    }
    // Typed, not chosen, the custom species' text is a typed species.
    typeInto(page->cboShipName, "Akira");
    pickFromList(page->cboSpecies, "Borg Ships");
    typeInto(page->cboSpecies, "Borg Ships Mk2");
    EXPECT_EQ(page->cboSpecies->currentText(), "Borg Ships Mk2");
    click(page->lblMakeShipPlugin);
    EXPECT_TRUE(plugin("Akira").contains("= Foundation.BorgMk2ShipDef("));
}

TEST_F(ShipPluginPageTest, ChoosingAnInstalledPluginReadsItBack)
{
    writeGame("/scripts/ships/Reman Scimitar.py");
    open();
    fill("Reman Scimitar", "Cardassian Ships");
    typeInto(page->txtModName, "It's \"big\"");
    click(page->lblMakeShipPlugin);
    // A plugin of another tool, lacking most keys.
    writeGame("/scripts/Custom/Ships/Other.py", "iconName = \"OtherIcon\"\n");
    click(tools->lblShipPlugin);
    EXPECT_EQ(items(page->cboShipName), (QStringList{"Other", "Reman Scimitar"}));
    typeInto(page->txtVersion, "9");
    takeSounds();

    pickFromList(page->cboShipName, "Reman Scimitar");
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    EXPECT_EQ(page->txtIconName->text(), "Reman Scimitar");
    EXPECT_EQ(page->cboSpecies->currentText(), "Cardassian Ships");
    EXPECT_EQ(page->txtModName->text(), "It's \"big\"");
    EXPECT_EQ(page->txtAuthor->text(), "J. Smith");
    EXPECT_EQ(page->txtVersion->text(), "1.0");
    EXPECT_EQ(page->txtSources->text(), "http://");
    EXPECT_EQ(page->txtComments->text(), "Refit");

    pickFromList(page->cboShipName, "Other");
    EXPECT_EQ(page->txtIconName->text(), "OtherIcon");
    EXPECT_EQ(page->cboSpecies->currentText(), "Select QB Menu!");
    for (QLineEdit* box : {page->txtModName, page->txtAuthor, page->txtVersion, page->txtSources, page->txtComments})
        EXPECT_EQ(box->text(), "");

    // The exact name typed and Enter choose it too; leaving the box does not.
    typeInto(page->txtAuthor, "Typed");
    typeInto(page->cboShipName, "Reman Scimitar");
    click(page->txtComments);
    EXPECT_EQ(page->txtAuthor->text(), "Typed");
    typeInto(page->cboShipName, "Reman Scimitar");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(page->txtAuthor->text(), "J. Smith");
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
    typeInto(page->cboShipName, "Typed");
    typeInto(page->txtIconName, "MyIcon");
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

    // A box closed without an answer makes nothing, no plugin either, and
    // keeps the fields.
    click(tools->lblShipPlugin);
    fill("Defiant", "Klingon Ships");
    hooks.pac.answer = "";
    click(page->lblMakeShipPlugin);
    EXPECT_FALSE(QFile::exists(game + "/scripts/ships/Defiant.py"));
    EXPECT_FALSE(QFile::exists(pluginPath("Defiant.py")));
    EXPECT_EQ(page->cboShipName->currentText(), "Defiant");
}

}  // namespace
