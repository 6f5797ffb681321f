/*
 * Tests the skin loaders, which put the bitmaps of the program's Gfx folder onto the main menu,
 * Options and TGL tools screens. Each bitmap is written in a colour of its own, so a control's
 * top-left pixel tells which file it shows, and 0 means it shows nothing. The tests expect a run
 * of the main-menu loader to read every file again, and a missing or unreadable file to leave only
 * its own controls as they were. Options and TGL tools run their loader when they open, so opening
 * the screen is enough to check it.
 */
#include "shell/ui/SkinLoaders.h"

#include "shell/ui/SkinTestSupport.h"
#include "tgltools/ui/frmTGLTools.h"

namespace {

class SkinLoadersTest : public skintest::SkinScreenTest {
protected:
    // Writes the nine bitmaps the tests share, each in its own colour; tests then remove or spoil
    // single files.
    void writeAll()
    {
        for (const char* name : {"ButtonMenu.bmp", "MainScreen.bmp", "MainMenu.bmp", "BorderLeft.bmp",
                                 "BorderRight.bmp", "ButtonBlue.bmp", "TabBorder.bmp", "Commands.bmp",
                                 "LongLabel.bmp"})
            writeGfx(name);
    }
};

TEST_F(SkinLoadersTest, SkinsTheMenuLoadedNowAndKeepsAPictureItCannotRead)
{
    writeAll();
    // Loads the menu and unloads it, then flushes its deferred deletion, so the loader runs with
    // no menu loaded.
    frmMainMenu::load()->unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LoadMainMenuSkin();  // the menu that went is not touched

    frmMainMenu* menu = frmMainMenu::load();
    LoadMainMenuSkin();
    ASSERT_TRUE(shows(menu->imgMenuBorders, "MainMenu.bmp"));
    ASSERT_TRUE(shows(menu->imgLCARS, "MainScreen.bmp"));

    // A file that has gone, or is no picture, leaves its controls as they were;
    // the others are loaded again.
    QFile::remove(prog("Gfx/MainMenu.bmp"));
    ASSERT_TRUE(apptest::writeFile(prog("Gfx/MainScreen.bmp"), "not a bitmap"));
    // ButtonMenu.bmp is rewritten in a new colour to prove the loader reads readable files again
    // on this run.
    ASSERT_TRUE(skintest::writePicture(prog("Gfx/ButtonMenu.bmp"), qRgb(9, 9, 9), "BMP"));
    LoadMainMenuSkin();
    EXPECT_TRUE(shows(menu->imgMenuBorders, "MainMenu.bmp"));
    EXPECT_TRUE(shows(menu->imgLCARS, "MainScreen.bmp"));
    for (SkinImage* button : menu->imgButton)
        EXPECT_EQ(skintest::shownColour(button), qRgb(9, 9, 9));
}

TEST_F(SkinLoadersTest, MainMenuGetsItsBitmapsAndLoadsThemAgainEachTime)
{
    writeAll();
    frmMainMenu* menu = frmMainMenu::load();
    // Before the loader runs, no button shows a picture.
    for (SkinImage* button : menu->imgButton)
        EXPECT_EQ(skintest::shownColour(button), 0u);

    LoadMainMenuSkin();
    for (SkinImage* button : menu->imgButton)
        EXPECT_TRUE(shows(button, "ButtonMenu.bmp"));
    EXPECT_TRUE(shows(menu->imgLCARS, "MainScreen.bmp"));
    EXPECT_TRUE(shows(menu->imgMenuBorders, "MainMenu.bmp"));

    // A new colour in MainMenu.bmp shows up at the next run, so nothing read earlier is reused.
    ASSERT_TRUE(skintest::writePicture(prog("Gfx/MainMenu.bmp"), qRgb(9, 9, 9), "BMP"));
    LoadMainMenuSkin();
    EXPECT_EQ(skintest::shownColour(menu->imgMenuBorders), qRgb(9, 9, 9));
}

TEST_F(SkinLoadersTest, OptionsGetsItsBitmapsAndAMissingOneLeavesOnlyItsControlsBlank)
{
    writeAll();
    // Without ButtonBlue.bmp the command buttons stay blank, and an unreadable Commands.bmp leaves
    // the command border blank; all other controls still get their files.
    QFile::remove(prog("Gfx/ButtonBlue.bmp"));
    // A file that is no picture counts as missing.
    ASSERT_TRUE(apptest::writeFile(prog("Gfx/Commands.bmp"), "not a bitmap"));

    frmOptions* options = frmOptions::open();  // its load runs the skin loader

    for (SkinImage* button : options->imgCommand)
        EXPECT_EQ(skintest::shownColour(button), 0u);
    EXPECT_EQ(skintest::shownColour(options->imgCommandBorder), 0u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(shows(options->imgBoxL[i], "BorderLeft.bmp"));
        EXPECT_TRUE(shows(options->imgBoxR[i], "BorderRight.bmp"));
    }
    for (SkinImage* border : options->imgBorder)
        EXPECT_TRUE(shows(border, "TabBorder.bmp"));
    EXPECT_TRUE(shows(options->imgLongLabel, "LongLabel.bmp"));
}

TEST_F(SkinLoadersTest, TGLToolsGetsItsBitmapsAndAMissingOneLeavesOnlyItsControlsBlank)
{
    writeAll();
    for (const char* name : {"ButtonTab.bmp", "ButtonSelected.bmp", "LabelBlue.bmp"})
        writeGfx(name);
    // Only ButtonBlue.bmp is missing here; Commands.bmp is readable, so the command borders show
    // it while the command buttons stay blank.
    QFile::remove(prog("Gfx/ButtonBlue.bmp"));

    frmTGLTools* tools = frmTGLTools::open();  // its load runs the skin loader

    for (SkinImage* button : tools->imgCommand)
        EXPECT_EQ(skintest::shownColour(button), 0u);
    for (SkinImage* tab : tools->imgButton)
        EXPECT_TRUE(shows(tab, "ButtonTab.bmp"));
    EXPECT_TRUE(shows(tools->imgButtonSelected, "ButtonSelected.bmp"));
    EXPECT_TRUE(shows(tools->imgTabBorder, "TabBorder.bmp"));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(shows(tools->imgBoxL[i], "BorderLeft.bmp"));
        EXPECT_TRUE(shows(tools->imgBoxR[i], "BorderRight.bmp"));
    }
    for (SkinImage* border : tools->imgCommandBorder)
        EXPECT_TRUE(shows(border, "Commands.bmp"));
    for (SkinImage* label : tools->imgLabel)
        EXPECT_TRUE(shows(label, "LabelBlue.bmp"));
    for (SkinImage* label : tools->imgLongLabel)
        EXPECT_TRUE(shows(label, "LongLabel.bmp"));
    tools->unload();
}

}  // namespace
