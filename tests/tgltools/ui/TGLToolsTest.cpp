#include "tgltools/ui/frmTGLTools.h"

#include "app/ui/FileControls.h"
#include "app/ui/MultiLineBox.h"
#include "app/ui/ProgressBarQt.h"
#include "app/ui/SkinLoaders.h"
#include "library/TGLFile.h"
#include "tgltools/GameTGLUpdate.h"
#include "tgltools/ShipTGLDefinition.h"

#include "app/ui/SkinTestSupport.h"
#include "packager/PackagerTestKit.h"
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
using Sounds = std::vector<std::pair<QString, std::uint32_t>>;

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A click on a list's row, as the user makes it.
void clickRow(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->resize(200, 200);
    const QPointF at = list->visualItemRect(found.first()).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(list->viewport(), &release);
}

// The six fields, in their order.
struct Fields {
    QString longName, description, weapons, shields, hull, tactics;
    friend bool operator==(const Fields&, const Fields&) = default;
    friend void PrintTo(const Fields& f, std::ostream* os)
    {
        *os << QStringList{f.longName, f.description, f.weapons, f.shields, f.hull, f.tactics}.join(" | ").toStdString();
    }
};

Fields fieldsOf(const frmTGLTools* t)
{
    return {t->txtLongName->text(), t->txtDescription->text(), t->txtWeapons->text(),
            t->txtShields->text(),  t->txtHull->text(),        t->txtTactics->text()};
}

void type(frmTGLTools* t, const Fields& f)
{
    t->txtLongName->setText(f.longName);
    t->txtDescription->setText(f.description);
    t->txtWeapons->setText(f.weapons);
    t->txtShields->setText(f.shields);
    t->txtHull->setText(f.hull);
    t->txtTactics->setText(f.tactics);
}

const Fields kDefaults{"", "", "N/A", "N/A", "N/A", ""};

class TGLToolsTest : public skintest::SkinScreenTest {
protected:
    QString game;
    packtest::ScriptedPac pac;

    void SetUp() override
    {
        SkinScreenTest::SetUp();
        game = dir.filePath("game");
        ASSERT_TRUE(writeFile(game + "/stbc.exe", ""));
        ASSERT_TRUE(QDir().mkpath(prog("ShipTGLs")));
        LIB().GamePath = game;
        LIB().AppVersion = "BETA v4.4";
        Pac_SetWindows(&pac);
    }

    void TearDown() override
    {
        if (frmTGLTools* tools = frmTGLTools::instance())
            tools->unload();
        Pac_SetWindows(&hooks.pac);
        SkinScreenTest::TearDown();
    }

    frmTGLTools* openFromMenu()
    {
        frmMainMenu* menu = frmMainMenu::load();
        click(menu->lblTGLTools);
        takeSounds();
        pac.said.clear();
        return frmTGLTools::instance();
    }

    void plugin(const QString& name, const QByteArray& text = "x")
    {
        ASSERT_TRUE(writeFile(game + "/scripts/Custom/Ships/" + name, text));
    }
    QString definition(const QString& ship) const { return prog("ShipTGLs/" + ship + ".TGL"); }
};

TEST_F(TGLToolsTest, OpensFromTheMenuOnTheNewPageAndExitHandsTheMenuBack)
{
    for (const char* name : {"Galaxy.py", "Akira.py", "__init__.py", "Custom.py", "Notes.txt", "Defiant.py"})
        plugin(name);
    // A definition for Akira takes it off the ship box's list; one spelt
    // in another case does not.
    WriteShipTGL("Akira", {"A", "d", "w", "s", "h", "t"});
    WriteShipTGL("defiant", {"D", "d", "w", "s", "h", "t"});
    frmMainMenu* menu = frmMainMenu::load();
    takeSounds();

    click(menu->lblTGLTools);

    frmTGLTools* t = frmTGLTools::instance();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->parentWidget(), frame->clientArea());
    EXPECT_EQ(takeSounds(), (Sounds{{"Execute.wav", 0x20001}, {"TabBeep.wav", 0x20011}}));
    EXPECT_EQ(menu->lblTitle->text(), "TGL Tools");
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(menu->lblTGLTools->isEnabled());
    EXPECT_EQ(frame->statusText(), "New Ship TGL Details...");
    EXPECT_TRUE(pac.said.isEmpty());  // the hint is the assistant's only
    EXPECT_EQ(LIB().CurrentTool, "TGL Tools");
    EXPECT_EQ(items(t->cboShipNames), (QStringList{"Custom", "Defiant", "Galaxy"}));
    EXPECT_EQ(t->cboShipNames->currentText(), "Select your Ship!");
    EXPECT_EQ(texts(t->FileList), (QStringList{"Akira.TGL", "defiant.TGL"}));
    EXPECT_EQ(texts(t->File2), (QStringList{"Akira.TGL", "defiant.TGL"}));
    EXPECT_TRUE(t->fraShipTGL->isVisibleTo(t));
    EXPECT_FALSE(t->fraGameTGL->isVisibleTo(t));
    EXPECT_TRUE(t->fraProgress->isHidden());

    // It opens at 1180, 1740 twips, 6900 wide, and grows to 5065 high.
    EXPECT_EQ(t->pos(), QPoint(79, 116));
    EXPECT_EQ(t->width(), 460);
    for (int i = 0; i < 34; ++i)
        t->Load_Timer_Timer();
    EXPECT_EQ(t->heightTwips(), 5100);
    t->Load_Timer_Timer();
    EXPECT_EQ(t->heightTwips(), 5065);
    EXPECT_FALSE(t->Load_Timer->isActive());

    click(t->lblExit[0]);

    EXPECT_EQ(frmTGLTools::instance(), nullptr);
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    EXPECT_EQ(frame->statusText(), "Standing By...");
    EXPECT_EQ(menu->lblTitle->text(), "Main Menu");
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->lblTGLTools->isEnabled());
}

TEST_F(TGLToolsTest, WithTheAssistantOnEachTabSaysWhatItIsFor)
{
    PAC().PacHelperOn = true;
    frmTGLTools* t = openFromMenu();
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
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.status);
        // Whatever the fields held, a ship tab opens on the defaults.
        type(t, {"x", "y", "z", "1", "2", "t"});
        t->cboShipNames->setEditText("typed");
        takeSounds();

        click(tab.tab);

        EXPECT_EQ(takeSounds(), (Sounds{{"TabBeep.wav", 0x20011}}));
        EXPECT_EQ(frame->statusText(), tab.status);
        EXPECT_EQ(t->fraShipTGL->isVisibleTo(t), tab.shipPage);
        EXPECT_EQ(t->fraGameTGL->isVisibleTo(t), !tab.shipPage);
        EXPECT_EQ(t->imgButtonSelected->x(), t->imgButton[size_t(tab.index)]->x());
        if (!tab.shipPage) {
            // The ship page stays as it was.
            EXPECT_EQ(fieldsOf(t), (Fields{"x", "y", "z", "1", "2", "t"}));
            continue;
        }
        for (SkinCaption* command : {t->lblNew, t->lblEdit, t->lblDelete})
            EXPECT_EQ(command->isVisibleTo(t), command == tab.command);
        EXPECT_EQ(t->lblNew->isEnabled(), true);
        EXPECT_FALSE(t->lblEdit->isEnabled());
        EXPECT_EQ(t->FileList->isEnabled(), !tab.creating);
        EXPECT_EQ(t->cboShipNames->isEnabled(), tab.creating);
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
    const int galaxy = t->cboShipNames->findText("Galaxy");
    t->cboShipNames->setCurrentIndex(galaxy);
    emit t->cboShipNames->activated(galaxy);
    EXPECT_EQ(t->txtLongName->text(), "Galaxy");
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    const Fields written{"USS Galaxy", "Explorer.\r\nSecond line.", "Phasers", "1000", "800", "Stay close"};
    type(t, written);
    click(t->lblNew);
    EXPECT_EQ(takeSounds(), (Sounds{{"CommandBeep.wav", 0x20011}}));
    EXPECT_EQ(pac.said, QStringList{"Information: Ship TGL Definition has been Saved!"});
    EXPECT_EQ(texts(t->FileList), QStringList{"Galaxy.TGL"});
    EXPECT_EQ(items(t->cboShipNames), QStringList{"Akira"});
    const ShipTGLFields stored = LoadShipTGL("Galaxy");
    EXPECT_EQ((Fields{stored.longName, stored.description, stored.weapons, stored.shields, stored.hull,
                      stored.tactics}),
              written);

    // Edit: choosing the definition reads it back; Save asks first.
    click(t->lblEditTGL);
    clickRow(t->FileList, "Galaxy.TGL");
    EXPECT_EQ(t->cboShipNames->currentText(), "Galaxy");
    EXPECT_EQ(fieldsOf(t), written);
    EXPECT_TRUE(t->lblEdit->isEnabled());
    EXPECT_FALSE(t->cboShipNames->isEnabled());
    EXPECT_TRUE(t->txtHull->isEnabled());
    t->txtHull->setText("900");
    const QByteArray before = readFile(definition("Galaxy"));
    for (const QString answer : {"No", ""}) {
        pac.answers = QStringList{answer};
        click(t->lblEdit);
        EXPECT_EQ(readFile(definition("Galaxy")), before) << answer.toStdString();
    }
    takeSounds();
    pac.said.clear();
    pac.answers = QStringList{"Yes"};
    click(t->lblEdit);
    EXPECT_EQ(pac.asked.last(), "Are you sure you want to save these Changes???");
    EXPECT_EQ(takeSounds(), (Sounds{{"CommandBeep.wav", 0x20000}, {"Question.wav", 0x20011},
                                    {"CommandBeep.wav", 0x20011}}));
    EXPECT_EQ(pac.said, QStringList{"Information: Ship TGL Definition has been Saved!"});
    EXPECT_EQ(LoadShipTGL("Galaxy").hull, "900");

    // Delete: only a Yes deletes; the ship is offered for a new definition again.
    click(t->lblDeleteTGL);
    pac.said.clear();
    click(t->lblDelete);
    EXPECT_EQ(pac.said, QStringList{"Warning: You did not Select a Definition to Delete!"});
    clickRow(t->FileList, "Galaxy.TGL");
    EXPECT_EQ(fieldsOf(t).hull, "900");
    EXPECT_FALSE(t->txtHull->isEnabled());  // shown, not editable
    for (const QString answer : {"No", ""}) {
        pac.said.clear();
        pac.answers = QStringList{answer};
        click(t->lblDelete);
        EXPECT_EQ(pac.asked.last(), "Do you want to Delete Galaxy.TGL from your Hard Drive?!?");
        EXPECT_EQ(pac.said, QStringList{"Information: The Ship TGL Definition was NOT Deleted from your Hard Drive!"});
        EXPECT_TRUE(QFile::exists(definition("Galaxy"))) << answer.toStdString();
    }
    pac.said.clear();
    pac.answers = QStringList{"Yes"};
    click(t->lblDelete);
    EXPECT_FALSE(QFile::exists(definition("Galaxy")));
    EXPECT_EQ(pac.said, QStringList{"Information: Galaxy.TGL Definition has been Removed from your Hard Drive!"});
    EXPECT_EQ(texts(t->FileList), QStringList());
    EXPECT_EQ(items(t->cboShipNames), (QStringList{"Akira", "Galaxy"}));
}

}  // namespace
