// The screen: opening as a section, the tabs, exits, hover and arrows.
#include "gametools/ui/GameToolsTestKit.h"

#include "widgets/FileControls.h"
#include "widgets/ProgressBarQt.h"
#include "gametools/ui/frmGameToolsShipPluginPage.h"

#include <QFrame>
#include <QTimer>

using namespace gametoolstest;

namespace {

TEST_F(GameToolsTest, OpensFromTheMenuOnItsShipPluginPageAndExitHandsTheMenuBack)
{
    writeGame("/scripts/ships/Akira.py");
    writeGame("/scripts/Custom/Ships/Akira.py");
    frmMainMenu* menu = frmMainMenu::load();
    takeSounds();

    click(menu->lblGameTools);

    frmGameTools* tools = frmGameTools::instance();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(takeSounds(), (Sounds{{"Execute.wav", 0x20001}, {"TabBeep.wav", 0x20011}}));
    EXPECT_EQ(tools->parentWidget(), frame->clientArea());
    EXPECT_EQ(menu->lblTitle->text(), "Game Tools");
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(menu->lblGameTools->isEnabled());
    EXPECT_EQ(frame->statusText(), "Create a New Ship Plugin...");
    EXPECT_TRUE(hooks.pac.said.isEmpty());  // the hint is the assistant's only
    EXPECT_EQ(LIB().CurrentTool, "Game Tools");
    EXPECT_EQ(AppHooks::progressBar("Game Tools"), tools->ProgressBar2->target());
    EXPECT_EQ(tools->SoundVolume, 100);

    EXPECT_FALSE(tools->fraShipInfo->isHidden());
    for (QFrame* page : {tools->fraSound, tools->fraMenus, tools->fraIntegrity, tools->fraProgress})
        EXPECT_TRUE(page->isHidden());
    EXPECT_EQ(tools->lblShipPlugin->foreColor(), skin::White);
    for (SkinCaption* tab : {tools->lblSoundPlugin, tools->lblMenus, tools->lblChecker})
        EXPECT_EQ(tab->foreColor(), skin::Black);
    EXPECT_EQ(tools->imgButtonSelected->x(), tools->imgButton[0]->x());

    // The lists are pointed at the game's folders.
    EXPECT_EQ(tools->FileList2->count(), 1);
    EXPECT_EQ(tools->FileList3->count(), 1);
    EXPECT_EQ(items(tools->shipPlugin()->cboShipName), QStringList{"Akira"});
    EXPECT_EQ(tools->shipPlugin()->cboSpecies->currentText(), "Select QB Menu!");
    EXPECT_EQ(items(tools->shipPlugin()->cboSpecies).size(), 8);

    EXPECT_EQ(tools->heightTwips(), 0);
    expectToolScreenUnfolds(tools);

    click(tools->shipPlugin()->lblExit);

    EXPECT_EQ(frmGameTools::instance(), nullptr);
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    expectMenuHandedBack(menu, MenuSection::GameTools);
    EXPECT_EQ(AppHooks::progressBar("Game Tools"), nullptr);
}

TEST_F(GameToolsTest, EveryPageExitsTheSameWay)
{
    const std::function<void(frmGameTools*)> exits[] = {
        [](frmGameTools* t) { click(t->lblCommand[6]); },  // Ship Plugin
        [](frmGameTools* t) { click(t->lblCommand[7]); },  // Checker
        [](frmGameTools* t) { t->lblExit2_Click(); },      // Sound Plugin
        [](frmGameTools* t) { t->lblExit3_Click(); },      // Menus
    };
    for (const auto& exit : exits) {
        frmGameTools* tools = openFromMenu();
        ASSERT_NE(tools, nullptr);
        tools->Scroll_Timer->start(200);
        exit(tools);
        EXPECT_EQ(frmGameTools::instance(), nullptr);
        EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
        expectMenuHandedBack(frmMainMenu::instance(), MenuSection::GameTools);
        EXPECT_FALSE(tools->Scroll_Timer->isActive());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GameToolsTest, EachTabShowsItsPageWithItsSoundStatusAndHint)
{
    PAC().PacHelperOn = true;
    frmGameTools* tools = openFromMenu();
    const struct {
        SkinCaption* tab;
        QFrame* page;
        Sounds sounds;
        QString status, hint;
    } cases[] = {
        {tools->lblChecker, tools->fraIntegrity, {{"TabBeep.wav", 0x20011}}, "Check the File Structures of a Ship Mod...",
         "Choose a Ship to check for wrong references to your Ship's Files!"},
        // The first visit scans the hardpoint scripts, with its looping scroll sound.
        {tools->lblSoundPlugin, tools->fraSound,
         {{"TabBeep.wav", 0x20010}, {"Scroll.wav", 0x20009}, {"BackgroundBeep.wav", 0x20001}},
         "Create a New Sound Plugin...", "Create a New Sound Plugin on this Screen"},
        {tools->lblMenus, tools->fraMenus, {{"TabBeep.wav", 0x20011}}, "Manage your Quick Battle menus...",
         "Enable, Disable or Delete Ships on this Screen"},
        {tools->lblShipPlugin, tools->fraShipInfo, {{"TabBeep.wav", 0x20011}}, "Create a New Ship Plugin...",
         "Create a New Ship Plugin on this Screen"},
    };
    for (const auto& c : cases) {
        PAC() = {};
        PAC().PacHelperOn = true;
        c.tab->setForeColor(skin::White);  // lit by the pointer on its way to the click
        click(c.tab);
        const std::string name = c.tab->text().toStdString();
        EXPECT_EQ(takeSounds(), c.sounds) << name;
        EXPECT_EQ(frame->statusText(), c.status) << name;
        EXPECT_TRUE(PAC().Pac_CurrentMessage == c.hint || PAC().Pac_Messages[0] == c.hint) << name;
        for (QFrame* page : {tools->fraShipInfo, tools->fraSound, tools->fraMenus, tools->fraIntegrity})
            EXPECT_EQ(page->isHidden(), page != c.page) << name;
        for (int i = 0; i < 4; ++i) {
            SkinCaption* caption = tools->tabCaption(frmGameTools::Tab(i));
            EXPECT_EQ(caption->foreColor(), caption == c.tab ? skin::White : skin::Black) << name;
            if (caption == c.tab) {
                EXPECT_EQ(tools->imgButtonSelected->x(), tools->imgButton[size_t(i)]->x()) << name;
            }
        }
    }
}

TEST_F(GameToolsTest, OnlyTheFirstElementTouchedAfterAResetLightsUpAndBeeps)
{
    for (const char* name : {"ButtonTab.bmp", "ButtonTab_Over.bmp", "ButtonBlue.bmp", "ButtonBlue_Over.bmp",
                             "ArrowU.bmp", "ArrowU_Over.bmp", "ArrowL.bmp", "ArrowL_Over.bmp"})
        writeGfx(name);
    frmGameTools* tools = openFromMenu();

    // From one tab to the next: the background between them is a reset.
    moveOver(tools->lblSoundPlugin);
    EXPECT_TRUE(shows(tools->imgButton[1], "ButtonTab_Over.bmp"));
    EXPECT_EQ(tools->lblSoundPlugin->foreColor(), skin::White);
    EXPECT_EQ(takeSounds(), (Sounds{{"OverBeep.wav", 0x20011}}));
    moveOver(tools->imgButton[2]);  // straight on, no reset crossed: a white caption only
    EXPECT_TRUE(shows(tools->imgButton[2], "ButtonTab.bmp"));
    EXPECT_EQ(tools->lblMenus->foreColor(), skin::White);
    EXPECT_TRUE(takeSounds().empty());
    moveOver(tools);
    for (SkinImage* tab : tools->imgButton)
        EXPECT_TRUE(shows(tab, "ButtonTab.bmp"));
    EXPECT_EQ(tools->lblShipPlugin->foreColor(), skin::White);  // the chosen tab keeps it
    EXPECT_EQ(tools->lblSoundPlugin->foreColor(), skin::Black);
    EXPECT_EQ(tools->lblMenus->foreColor(), skin::Black);
    EXPECT_FALSE(tools->Hover.HoverShown);

    // A command, and the reset of its own page.
    moveOver(tools->lblCommand[5]);
    EXPECT_TRUE(shows(tools->imgCommand[5], "ButtonBlue_Over.bmp"));
    EXPECT_EQ(tools->lblCommand[5]->foreColor(), skin::White);
    EXPECT_EQ(takeSounds(), (Sounds{{"OverBeep.wav", 0x20011}}));
    moveOver(tools->fraIntegrity);  // another page's reset leaves it lit, but counts as a reset
    EXPECT_TRUE(shows(tools->imgCommand[5], "ButtonBlue_Over.bmp"));
    moveOver(tools->imgCommand[6]);
    EXPECT_EQ(tools->lblCommand[6]->foreColor(), skin::White);
    EXPECT_EQ(takeSounds(), (Sounds{{"OverBeep.wav", 0x20011}}));
    moveOver(tools->imgCommandBorder[1]);
    for (size_t i : {5, 6}) {
        EXPECT_TRUE(shows(tools->imgCommand[i], "ButtonBlue.bmp"));
        EXPECT_EQ(tools->lblCommand[i]->foreColor(), skin::Black);
    }
    // The page's caption plate ends its highlight too.
    moveOver(tools->lblCommand[5]);
    moveOver(tools->imgLongLabel[0]);
    EXPECT_TRUE(shows(tools->imgCommand[5], "ButtonBlue.bmp"));
    EXPECT_EQ(tools->lblCommand[5]->foreColor(), skin::Black);
    takeSounds();

    // Arrows: the menu tree's are restored by Frame1 whether lit or not.
    moveOver(tools->imgButtonU);
    EXPECT_TRUE(shows(tools->imgButtonU, "ArrowU_Over.bmp"));
    EXPECT_EQ(takeSounds(), (Sounds{{"OverBeep.wav", 0x20011}}));
    tools->Frame1_MouseMove();
    EXPECT_TRUE(shows(tools->imgButtonU, "ArrowU.bmp"));
    moveOver(tools->imgButtonL);
    EXPECT_TRUE(shows(tools->imgButtonL, "ArrowL_Over.bmp"));
    tools->fraSound_MouseMove();
    EXPECT_TRUE(shows(tools->imgButtonL, "ArrowL.bmp"));
}

// Each tick of a held arrow moves one step until the bound, which beeps and
// stops the repeat: the tree starts at its top (no step up), scrolls down
// until its bottom is 850 twips below the page's top, and the volume steps
// from 100 down to 10 and back.
TEST_F(GameToolsTest, AHeldArrowRepeatsUntilItsBoundAndItsReleaseEndsTheLoop)
{
    frmGameTools* tools = openFromMenu();
    const struct {
        SkinImage* arrow;
        const char* direction;
        int interval;
        int steps;
    } cases[] = {{tools->imgButtonU, "Up", 10, 0},
                 {tools->imgButtonD, "Down", 10, 43},
                 // The volume took its first of nine steps at the press.
                 {tools->imgButtonL, "Left", 200, 8},
                 {tools->imgButtonR, "Right", 200, 8}};
    for (const auto& c : cases) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(c.arrow, &press);
        EXPECT_EQ(tools->ScrollDirection, c.direction);
        EXPECT_TRUE(tools->Scroll_Timer->isActive());
        EXPECT_EQ(tools->Scroll_Timer->interval(), c.interval);
        EXPECT_EQ(takeSounds(), (Sounds{{"Scroll.wav", 0x20009}})) << c.direction;

        int steps = 0;
        for (; steps < 100 && tools->Scroll_Timer->isActive(); ++steps)
            tools->Scroll_Timer_Timer();
        EXPECT_EQ(steps - 1, c.steps) << c.direction;
        EXPECT_EQ(takeSounds(), (Sounds{{"ErrorBeep.wav", 0x20000}})) << c.direction;
        EXPECT_FALSE(tools->Scroll_Timer->isActive());

        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.arrow, &release);
        EXPECT_EQ(takeSounds(), (Sounds{{"BackgroundBeep.wav", 0x20001}})) << c.direction;
        EXPECT_EQ(tools->ScrollDirection, c.direction);  // kept after the release
    }
}

TEST_F(GameToolsTest, TheSkinFillsEveryImageOfTheScreen)
{
    for (const char* name : {"ButtonTab.bmp", "ButtonSelected.bmp", "TabBorder.bmp", "ArrowL.bmp", "ArrowR.bmp",
                             "ArrowU.bmp", "ArrowD.bmp", "BorderLeft.bmp", "BorderRight.bmp", "ButtonBlue.bmp",
                             "Commands.bmp", "LabelBlue.bmp", "LongLabel.bmp"})
        writeGfx(name);
    frmGameTools* tools = openFromMenu();
    for (SkinImage* tab : tools->imgButton)
        EXPECT_TRUE(shows(tab, "ButtonTab.bmp"));
    EXPECT_TRUE(shows(tools->imgButtonSelected, "ButtonSelected.bmp"));
    EXPECT_TRUE(shows(tools->imgTabBorder, "TabBorder.bmp"));
    EXPECT_TRUE(shows(tools->imgButtonL, "ArrowL.bmp"));
    EXPECT_TRUE(shows(tools->imgButtonR, "ArrowR.bmp"));
    EXPECT_TRUE(shows(tools->imgButtonU, "ArrowU.bmp"));
    EXPECT_TRUE(shows(tools->imgButtonD, "ArrowD.bmp"));
    const auto every = [&](const auto& images, const QString& name) {
        for (SkinImage* image : images)
            if (image) {
                EXPECT_TRUE(shows(image, name)) << name.toStdString();
            }
    };
    every(tools->imgCommand, "ButtonBlue.bmp");
    every(tools->imgCommandBorder, "Commands.bmp");
    every(tools->imgLabel, "LabelBlue.bmp");
    every(tools->imgLongLabel, "LongLabel.bmp");
    every(tools->imgBoxL, "BorderLeft.bmp");
    every(tools->imgBoxR, "BorderRight.bmp");
    for (size_t i : {5, 6, 7})
        EXPECT_NE(tools->imgCommand[i], nullptr);
}

// A game folder without one of the folders the lists show: the user is told
// which, the screen closes and the start-up looks at the game folder again.
TEST_F(GameToolsTest, AGameFolderWithoutItsFoldersClosesTheScreenAndRunsTheStartUpAgain)
{
    ASSERT_TRUE(QDir(game + "/scripts/ships/Hardpoints").removeRecursively());
    // What the start-up needs to come back to the main menu.
    writeFrames("LCARS_Main", 0, 0);
    writeGame("/scripts/Custom/FoundationConfig.py");
    SaveSetting("GamePath", game);
    ASSERT_EQ(LIB().ReadChunkSize, 0);
    frmGameTools* tools = openFromMenu();
    EXPECT_EQ(takeSaid(),
              QStringList{"Critical: Game Tools can't open: the Game Folder has no \\scripts\\ships\\Hardpoints\\ folder!"});
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(frmGameTools::instance(), nullptr);
    EXPECT_NE(tools, nullptr);
    // The start-up ran: it sets the block size of whole-file reads.
    EXPECT_EQ(LIB().ReadChunkSize, 1024);
    EXPECT_EQ(windows.ended, 0);
    ASSERT_NE(frmMainMenu::instance(), nullptr);
    expectMenuHandedBack(frmMainMenu::instance(), MenuSection::GameTools);
}

}  // namespace
