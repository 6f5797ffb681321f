/*
 * Drives the main menu form through its timers, mouse handlers and Exit path and checks what each
 * leaves behind. The frmMainMenu pieces under test are the unfold animation, the looping video,
 * the hover highlight, the section and modal launches, the shutdown path and the digit readouts.
 * Each test loads the menu itself and calls timer handlers by hand instead of waiting for real
 * time. Sounds queued during loading are drained first, so each test compares only the sounds its
 * own actions produced.
 */
#include "shell/ui/frmMainMenu.h"

#include "shell/ui/SkinLoaders.h"
#include "assistant/Pac_Animation.h"

#include "shell/ui/SkinTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

using skintest::click;
using skintest::moveOver;
using Sounds = std::vector<std::pair<QString, std::uint32_t>>;

class MainMenuTest : public skintest::SkinScreenTest {
protected:
    // Writes both button bitmaps before loading so the skin loader can find them. It then drains
    // the load-time sounds so hover tests start from an empty sound list.
    frmMainMenu* loadSkinnedMenu()
    {
        writeGfx("ButtonMenu.bmp");
        writeGfx("ButtonMenu_Over.bmp");
        frmMainMenu* menu = frmMainMenu::load();
        LoadMainMenuSkin();
        takeSounds();
        return menu;
    }
};

TEST_F(MainMenuTest, UnfoldsFromOneTwipBy150UntilItReaches9465)
{
    // The menu starts one twip wide and only its timer widens it.
    frmMainMenu* menu = frmMainMenu::load();
    ASSERT_EQ(menu->widthTwips(), 1);
    ASSERT_TRUE(menu->MainMenu_Timer->isActive());
    EXPECT_EQ(menu->MainMenu_Timer->interval(), 15);

    // Counts only the ticks that changed the width. The 1000 cap ends the loop if the timer never
    // stops itself.
    int growing = 0;
    while (menu->MainMenu_Timer->isActive() && growing < 1000) {
        const double before = menu->widthTwips();
        menu->MainMenu_Timer_Timer();
        if (menu->widthTwips() != before)
            ++growing;
    }
    // From 1 twip, 64 steps of 150 give 1 + 64 × 150 = 9601 twips, after which the timer has
    // stopped.
    EXPECT_EQ(growing, 64);
    EXPECT_EQ(menu->widthTwips(), 9601);
    // 9601 twips read back as 640 pixels, matching 15 twips per pixel with the remainder dropped.
    EXPECT_EQ(menu->width(), 640);
}

TEST_F(MainMenuTest, VideoLoopsFrames000To089AndWraps)
{
    writeFrames("LCARS_Main", 0, 89);
    LIB().VideoFXOn = true;
    frmMainMenu* menu = frmMainMenu::load();
    ASSERT_TRUE(menu->VideoFX_Timer->isActive());
    EXPECT_EQ(menu->VideoFX_Timer->interval(), 50);

    // Ninety ticks show frames 000 through 089 and then wrap the counter, so frame 089 is still on
    // screen while VideoFrame is already 0.
    for (int i = 0; i < 90; ++i)
        menu->VideoFX_Timer_Timer();
    EXPECT_EQ(menu->videoFX().VideoFrame, 0);
    EXPECT_TRUE(menu->imgVideoFX->pictureFile().endsWith("LCARS_Main089.jpg"));
    menu->VideoFX_Timer_Timer();
    EXPECT_TRUE(menu->imgVideoFX->pictureFile().endsWith("LCARS_Main000.jpg"));
    EXPECT_TRUE(menu->VideoFX_Timer->isActive());
    // A frame list that plays cleanly never writes the VideoFX setting.
    EXPECT_FALSE(stored("VideoFX"));
}

TEST_F(MainMenuTest, MissingFrameStopsTheVideoAndStoresItOffUntilExit)
{
    // Frame 045 is left out, so the first 45 ticks show 000 to 044 and the 46th tick finds no
    // file.
    writeFrames("LCARS_Main", 0, 44);
    writeFrames("LCARS_Main", 46, 89);
    LIB().VideoFXOn = true;
    frmMainMenu* menu = frmMainMenu::load();

    for (int i = 0; i < 45; ++i)
        menu->VideoFX_Timer_Timer();
    EXPECT_TRUE(menu->VideoFX_Timer->isActive());
    EXPECT_FALSE(stored("VideoFX"));

    menu->VideoFX_Timer_Timer();  // frame 045
    EXPECT_FALSE(menu->VideoFX_Timer->isActive());
    // On the missing frame, the timer stops and the counter resets. The stored setting becomes "0"
    // but the last good picture stays on screen.
    EXPECT_EQ(menu->videoFX().VideoFrame, 0);
    EXPECT_EQ(GetSetting("VideoFX"), "0");
    EXPECT_TRUE(menu->imgVideoFX->pictureFile().endsWith("LCARS_Main044.jpg"));
    // Only the stored setting changes; the in-memory switch keeps its value.
    EXPECT_TRUE(LIB().VideoFXOn);

    // The switch in memory is still on, so Exit stores it on again.
    menu->lblExit_Click();
    EXPECT_EQ(GetSetting("VideoFX"), "1");
}

TEST_F(MainMenuTest, WithVideoOffShowsFrame000AndKeepsIt)
{
    // Only 000 and 001 exist, which is enough to see that the still picture is frame 000 and that
    // nothing advances.
    writeFrames("LCARS_Main", 0, 1);
    LIB().VideoFXOn = false;
    frmMainMenu* menu = frmMainMenu::load();
    EXPECT_FALSE(menu->VideoFX_Timer->isActive());
    EXPECT_TRUE(menu->imgVideoFX->pictureFile().endsWith("LCARS_Main000.jpg"));
}

TEST_F(MainMenuTest, OnlyTheFirstButtonTouchedIsLitUntilTheBorderIsCrossed)
{
    frmMainMenu* menu = loadSkinnedMenu();

    // The second move over the same button must not replay the hover beep.
    moveOver(menu->imgButton[0]);
    moveOver(menu->imgButton[0]);
    // Going from button 0 to button 2 without touching the border leaves button 0 lit and button 2
    // dark. lblGameTools and lblPackager are the labels on buttons 0 and 2.
    moveOver(menu->lblPackager);  // straight on to button 2
    EXPECT_TRUE(shows(menu->imgButton[0], "ButtonMenu_Over.bmp"));
    EXPECT_EQ(menu->lblGameTools->foreColor(), skin::Grey);
    EXPECT_TRUE(shows(menu->imgButton[2], "ButtonMenu.bmp"));
    EXPECT_EQ(menu->lblPackager->foreColor(), skin::Black);
    // Exactly one hover beep in total, from the first touch.
    EXPECT_EQ(takeSounds(), (Sounds{{"OverBeep.wav", 0x20011}}));

    // Crossing the border clears the highlight, so the next button touched can light.
    moveOver(menu->imgMenuBorders);
    EXPECT_FALSE(menu->Hover.HoverShown);
    EXPECT_TRUE(shows(menu->imgButton[0], "ButtonMenu.bmp"));
    EXPECT_EQ(menu->lblGameTools->foreColor(), skin::Black);

    moveOver(menu->lblPackager);
    EXPECT_TRUE(shows(menu->imgButton[2], "ButtonMenu_Over.bmp"));
    EXPECT_EQ(menu->lblPackager->foreColor(), skin::Grey);
}

TEST_F(MainMenuTest, OptionsOpensAsASectionAndItsExitHandsTheMenuBack)
{
    frmMainMenu* menu = loadSkinnedMenu();
    moveOver(menu->lblOptions);
    // Drains the hover beep so the click's sound is the first one seen.
    takeSounds();

    click(menu->lblOptions);
    frmOptions* options = frmOptions::instance();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->parentWidget(), frame->clientArea());
    EXPECT_EQ(takeSounds().front(), (std::pair<QString, std::uint32_t>{"Execute.wav", 0x20001}));
    EXPECT_FALSE(menu->lblOptions->isEnabled());
    EXPECT_EQ(menu->lblTitle->text(), "Options");
    EXPECT_FALSE(menu->isEnabled());
    // While the section is open, the hover state stays set and the menu is disabled.
    EXPECT_TRUE(menu->Hover.HoverShown);
    EXPECT_EQ(frame->statusText(), "Adjust your Vantrel Options here...");

    // The disabled menu ignores its buttons.
    click(menu->lblOptions);
    // A click on the disabled menu must not create a second Options section.
    EXPECT_EQ(frmOptions::instance(), options);

    click(options->lblExit);
    EXPECT_EQ(frmOptions::instance(), nullptr);
    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    EXPECT_EQ(frame->statusText(), "Standing By...");
    EXPECT_EQ(menu->lblTitle->text(), "Main Menu");
    EXPECT_TRUE(menu->lblOptions->isEnabled());
    EXPECT_TRUE(menu->isEnabled());
    // Closing Options without changes writes none of these settings.
    for (const char* key : {"GamePath", "PacHelper", "SoundFX", "VideoFX"})
        EXPECT_FALSE(stored(key)) << key;

    // The highlight of the clicked button went with the section: the button
    // does not look disabled, and the pointer lights the next one it touches.
    EXPECT_TRUE(shows(menu->imgButton[3], "ButtonMenu.bmp"));
    // lblOptions is the label on button 3.
    EXPECT_EQ(menu->lblOptions->foreColor(), skin::Black);
    EXPECT_FALSE(menu->Hover.HoverShown);
    moveOver(menu->lblPackager);
    EXPECT_EQ(menu->lblPackager->foreColor(), skin::Grey);
}

// The logo opens the About box and Help the Help box, modally and silently.
TEST_F(MainMenuTest, LogoAndHelpOpenTheirBoxesModally)
{
    frmMainMenu* menu = loadSkinnedMenu();
    struct Case {
        QWidget* control;
        QString title;
    };
    const Case cases[] = {{menu->imgLogo, "About Vantrel"}, {menu->lblHelp, "Vantrel Help Infomation..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QString seen;
        // The click runs the box's modal loop, so this timer fires inside it and closes the box.
        // If no box appears, seen stays empty and the title check fails.
        QTimer::singleShot(50, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                seen = box->windowTitle();
                box->close();
            }
        });
        click(c.control);
        EXPECT_EQ(seen, c.title);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Neither box plays a sound or leaves the menu disabled.
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_TRUE(menu->isEnabled());
}

// Draws nothing: the character's tick runs without a window.
struct NoView : PacCharacterView {
    void drawFrame(PacFace, int) override {}
    void moveCharacter(float) override {}
    void showBubble(const QString&, int) override {}
    bool bubbleVisible() const override { return false; }
    void unloadWindow() override {}
};

// One row per exit scenario: the first three flags set the inputs, and the last two are the
// expected good-bye and the expected exiting flag.
struct ExitCase {
    const char* name;
    bool assistantOn;
    bool queueFull;
    bool videoOn;
    bool goodByeSaid;
    bool exiting;
};

// Lets gtest print a parameter by its name instead of as raw bytes.
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class MainMenuExitTest : public MainMenuTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(MainMenuExitTest, PlaysTheShutDownSaysGoodByeHidesTheFrameAndAlwaysEnds)
{
    const ExitCase& c = GetParam();
    LIB().VideoFXOn = c.videoOn;
    frmMainMenu* menu = frmMainMenu::load();
    frame->show();
    PAC().PacHelperOn = c.assistantOn;
    PAC().Pac_X = Pac_TalkSpot();  // the character stands idle at its spot
    // Fills the current message and all ten waiting slots, so a new message has nowhere to go.
    if (c.queueFull) {
        // The character is talking and every waiting place is taken.
        PAC().Pac_Action = "Talk";
        PAC().Pac_CurrentMessage = "busy";
        for (int i = 0; i < 10; ++i)
            PAC().Pac_Messages[size_t(i)] = QString("waiting %1").arg(i);
    }
    takeSounds();

    click(menu->lblExit);

    const Sounds sounds = takeSounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), (std::pair<QString, std::uint32_t>{"ShutDown.wav", 0x20000}));
    // The good-bye counts whether it became the current message or is still waiting in the queue.
    const bool said = PAC().Pac_CurrentMessage == "Good-Bye and Have a nice day!" ||
                      std::find(PAC().Pac_Messages.begin(), PAC().Pac_Messages.end(),
                                "Good-Bye and Have a nice day!") != PAC().Pac_Messages.end();
    EXPECT_EQ(said, c.goodByeSaid);
    EXPECT_EQ(PAC().Pac_Exiting, c.exiting);
    // The good-bye goes through the character's own queue, not the direct speech hook.
    EXPECT_TRUE(hooks.pac.said.isEmpty());
    EXPECT_FALSE(frame->isVisible());
    // Exit writes VideoFX only when the switch is on, and then writes "1".
    EXPECT_EQ(stored("VideoFX"), c.videoOn);
    if (c.videoOn) {
        EXPECT_EQ(GetSetting("VideoFX"), "1");
    }
    // With no good-bye queued, Exit ends the program itself, exactly once.
    if (!c.goodByeSaid) {
        // Assistant off, or the good-bye could not reach it: it ends now.
        EXPECT_EQ(windows.ended, 1);
        return;
    }
    // The assistant ends the program when it has said good-bye and walked off.
    EXPECT_EQ(hooks.pac.ended, 0);
    EXPECT_EQ(windows.ended, 0);
    NoView view;
    // With the good-bye queued, the program ends only after the character finishes. The 200-tick
    // cap stops the loop if that never happens.
    for (int tick = 0; tick < 200 && hooks.pac.ended == 0; ++tick)
        Pacman_Animation_Timer_Timer(view);
    EXPECT_EQ(hooks.pac.ended, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainMenuExitTest,
                         ::testing::Values(ExitCase{"AssistantOff", false, false, true, false, false},
                                           ExitCase{"AssistantOffVideoOff", false, false, false, false, false},
                                           ExitCase{"AssistantIdle", true, false, true, true, true},
                                           ExitCase{"QueueFull", true, true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, ReadoutsTakeNumbersFrom1To1000000AndBeepWhenTheFirstChanges)
{
    frmMainMenu* menu = frmMainMenu::load();
    EXPECT_EQ(menu->Digits_Timer->interval(), 1500);
    // Label1 starts at "0" before any tick.
    EXPECT_EQ(menu->Label1->text(), "0");
    std::array<int, 7> changes{};
    int firstChanges = 0;
    // Runs 200 ticks, comparing each readout with its text from before the tick to count real
    // changes.
    for (int tick = 0; tick < 200; ++tick) {
        std::array<QString, 7> before;
        for (size_t i = 0; i < 7; ++i)
            before[i] = menu->lblDigits[i]->text();
        menu->Digits_Timer_Timer();
        for (size_t i = 0; i < 7; ++i) {
            if (menu->lblDigits[i]->text() == before[i])
                continue;
            ++changes[i];
            bool number = false;
            const long value = menu->lblDigits[i]->text().toLong(&number);
            // Every new value must parse as a whole number from 1 to 1000000.
            EXPECT_TRUE(number && value >= 1 && value <= 1000000) << menu->lblDigits[i]->text().toStdString();
        }
        if (menu->lblDigits[0]->text() != before[0])
            ++firstChanges;
    }
    // Each readout changes about every other tick.
    for (int n : changes)
        EXPECT_GT(n, 50);
    const Sounds sounds = takeSounds();
    // Only the first readout beeps, once for each tick on which it changed, so the beep count
    // equals firstChanges.
    EXPECT_EQ(int(sounds.size()), firstChanges);
    for (const auto& sound : sounds)
        EXPECT_EQ(sound, (std::pair<QString, std::uint32_t>{"BackgroundBeep.wav", 0x20011}));
}

}  // namespace
