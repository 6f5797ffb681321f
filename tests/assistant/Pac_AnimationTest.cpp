// The assistant character, run tick by tick over a window that records what
// it is told to draw.
#include "core/FakePacWindows.h"
#include "assistant/Pac_Animation.h"

#include "core/AppHooks.h"
#include "core/LIB_Vantrel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include <QStringList>

#include <unistd.h>

namespace {

const QString kInfo = QStringLiteral("Information");
const QString kGoodBye = QStringLiteral("Good-Bye and Have a nice day!");

// The assistant's window: records the drawing, and keeps the bubble as the
// real window does.
class FakeCharacter : public FakePacWindows, public PacCharacterView {
public:
    struct Drawn {
        PacFace face;
        int frame;
    };
    std::optional<Drawn> drawn;  // in the last tick
    float x = 0;
    bool bubbleShown = false;
    int icon = 0;
    int unloads = 0;

    void drawFrame(PacFace face, int frame) override { drawn = Drawn{face, frame}; }
    void moveCharacter(float left) override { x = left; }
    void showBubble(const QString& text, int kindIcon) override
    {
        bubble = text;
        bubbleShown = true;
        if (kindIcon != 0)
            icon = kindIcon;
    }
    bool bubbleVisible() const override { return bubbleShown; }
    void hideBubble() override
    {
        FakePacWindows::hideBubble();
        bubbleShown = false;
    }
    void unloadWindow() override
    {
        ++unloads;
        Pac_WindowUnload(false);
    }
};

struct RecordingSound : SoundPlayer {
    QStringList played;
    void play(int fd, const QString& file, std::uint32_t flags) override
    {
        if (fd >= 0)
            ::close(fd);
        played << QStringLiteral("%1 %2").arg(file.section(QLatin1Char('/'), -1)).arg(flags, 0, 16);
    }
};

class PacAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PAC() = {};
        Pac_SetWindows(&w);
    }
    void TearDown() override
    {
        Pac_SetWindows(nullptr);
        AppHooks::setSoundPlayer(nullptr);
        LIB() = {};
        PAC() = {};
    }

    // Assistant on; the character stands idle at its spot after an earlier message.
    void idleAtSpot()
    {
        PacHelperState& s = PAC();
        s.PacHelperOn = true;
        s.Pac_X = Pac_TalkSpot();
        s.Pac_LastFrame = 8;
        s.Pac_CurrentMessage = QStringLiteral("earlier");
        s.Pac_Kinds[0] = kInfo;
        w.bubble = s.Pac_CurrentMessage;
    }
    // Assistant on, the character off screen (its window just shown).
    void offScreen()
    {
        PAC().PacHelperOn = true;
        PAC().Pac_X = -999;
    }

    void tick()
    {
        w.drawn.reset();
        Pacman_Animation_Timer_Timer(w);
    }
    // Ticks until the character is idle; returns how many it took.
    int tickUntilIdle()
    {
        for (int i = 1; i <= 400; ++i) {
            tick();
            if (PAC().Pac_Action.isEmpty())
                return i;
        }
        return -1;
    }

    FakeCharacter w;
};

TEST_F(PacAnimationTest, FirstMessageWalksInFrom3603AndTalksAfter31Ticks)
{
    offScreen();
    Pac_Say(QStringLiteral("Hello"), kInfo);
    ASSERT_EQ(PAC().Pac_X, 3603.0f);

    for (int i = 1; i <= 30; ++i) {
        tick();
        ASSERT_EQ(PAC().Pac_Action, QStringLiteral("Walk")) << i;
        EXPECT_EQ(PAC().Pac_X, 3603.0f - 75 * i);
        EXPECT_EQ(w.x, PAC().Pac_X);
        ASSERT_TRUE(w.drawn);
        EXPECT_EQ(w.drawn->face, PacFace::WalkL);
        EXPECT_FALSE(w.bubbleShown);
    }
    tick();
    EXPECT_EQ(PAC().Pac_X, 1299.0f);
    EXPECT_EQ(w.x, 1299.0f);
    EXPECT_EQ(PAC().Pac_Action, QStringLiteral("Talk"));
    EXPECT_TRUE(w.bubbleShown);
    EXPECT_EQ(w.bubble, QStringLiteral("Hello"));
    EXPECT_EQ(w.icon, 1);
    ASSERT_TRUE(w.drawn);
    EXPECT_EQ(w.drawn->face, PacFace::Talk);
}

// A message to the idle character: one step, the bubble, a talk of the
// text's length plus 10 ticks with the kind's face, and for warnings and
// critical messages as long again angry with the bubble still up.
TEST_F(PacAnimationTest, TalksWithTheKindsFaceThenWarningsAndCriticalGetAngry)
{
    struct Case {
        QString kind;
        std::optional<PacFace> face;
        int icon;
        bool angry;
    };
    const Case cases[] = {{"Information", PacFace::Talk, 1, false},
                          {"Question", PacFace::Sad, 2, false},
                          {"Warning", PacFace::Sad, 3, true},
                          {"Critical", PacFace::Critical, 4, true},
                          {"Note", std::nullopt, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        PAC() = {};
        w.icon = 0;
        idleAtSpot();
        Pac_Say(QStringLiteral("0123456789"), c.kind);
        ASSERT_EQ(PAC().Pac_X, 1302.0f);

        // Ticks 1 to 70 after the message: what was drawn, and whether the
        // bubble was up afterwards.
        int faceTicks = 0, lastTickWithBubble = 0;
        std::vector<int> angryFrames;
        for (int t = 1; t <= 70; ++t) {
            tick();
            if (t == 1) {
                EXPECT_EQ(PAC().Pac_X, 1299.0f);
                EXPECT_TRUE(w.bubbleShown);
                EXPECT_EQ(w.bubble, QStringLiteral("0123456789"));
                EXPECT_EQ(w.icon, c.icon);
            }
            if (w.bubbleShown)
                lastTickWithBubble = t;
            if (!w.drawn)
                continue;
            if (w.drawn->face == PacFace::Mad) {
                angryFrames.push_back(w.drawn->frame);
            } else {
                EXPECT_EQ(w.drawn->face, c.face);
                EXPECT_LE(t, 21);
                ++faceTicks;
            }
        }
        // 20 ticks of talk, then the rest picture (frame 8) as it ends.
        EXPECT_EQ(faceTicks, c.face ? 21 : 0);
        if (c.angry) {
            ASSERT_EQ(angryFrames.size(), 21u);
            for (int i = 0; i < 20; ++i)
                EXPECT_EQ(angryFrames[size_t(i)], i % 8);
            EXPECT_EQ(angryFrames.back(), 8);
            EXPECT_EQ(lastTickWithBubble, 41);  // hidden as the angry talk ends
        } else {
            EXPECT_TRUE(angryFrames.empty());
            EXPECT_EQ(lastTickWithBubble, 20);
        }
        EXPECT_TRUE(PAC().Pac_Action.isEmpty());
    }
}

TEST_F(PacAnimationTest, StopButtonEndsACriticalTalkAtTheNextTickWithoutAngryCycle)
{
    RecordingSound sound;
    AppHooks::setSoundPlayer(&sound);
    LIB().SoundFXOn = true;
    idleAtSpot();
    Pac_Say(QStringLiteral("The Orvix File was not Created!"), QStringLiteral("Critical"));
    for (int i = 0; i < 5; ++i)
        tick();
    ASSERT_TRUE(w.bubbleShown);

    cmdStop_Talk_Click();
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("Click.wav 20011")});
    EXPECT_FALSE(w.bubbleShown);
    tick();
    EXPECT_TRUE(PAC().Pac_Action.isEmpty());
    for (int i = 0; i < 30; ++i) {
        tick();
        EXPECT_TRUE(PAC().Pac_Action.isEmpty());
        EXPECT_FALSE(w.bubbleShown);
    }
}

TEST_F(PacAnimationTest, QuestionsBubbleOutlastsItsTalkUntilTheBoxCloses)
{
    idleAtSpot();
    PAC().Pac_NextIsQuestion = true;
    Pac_Say(QStringLiteral("Overwrite?"), QStringLiteral("Question"));
    ASSERT_TRUE(PAC().Pac_IsQuestion[0]);
    EXPECT_EQ(tickUntilIdle(), 21);
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_TRUE(w.bubbleShown);
    EXPECT_FALSE(w.pumpEnabled);

    Pac_QuestionBoxUnload();
    EXPECT_FALSE(w.bubbleShown);
    EXPECT_TRUE(w.pumpEnabled);
}

TEST_F(PacAnimationTest, StopButtonHidesAQuestionsBubbleAndLeavesThePumpOff)
{
    idleAtSpot();
    PAC().Pac_NextIsQuestion = true;
    Pac_Say(QStringLiteral("Overwrite?"), QStringLiteral("Question"));
    tick();
    cmdStop_Talk_Click();
    EXPECT_FALSE(w.bubbleShown);
    EXPECT_FALSE(PAC().Pac_IsQuestion[0]);
    EXPECT_FALSE(w.pumpEnabled);
}

// Exit while idle: the good-bye talks 39 ticks, the character walks off in
// 31 more and the program ends as it leaves the window.
TEST_F(PacAnimationTest, GoodByeTalks39TicksThenTheWalkOffEndsTheProgram)
{
    idleAtSpot();
    ASSERT_TRUE(Pac_SayGoodBye());
    EXPECT_TRUE(PAC().Pac_Exiting);

    int talkTicks = 0;
    tick();  // arrives
    while (PAC().Pac_Action == QStringLiteral("Talk")) {
        ++talkTicks;
        tick();
    }
    EXPECT_EQ(talkTicks, 39);
    EXPECT_EQ(PAC().Pac_Action, QStringLiteral("Walk"));
    EXPECT_FALSE(w.bubbleShown);

    int walkTicks = 0;
    while (w.endCalls == 0 && walkTicks < 100) {
        tick();
        ++walkTicks;
    }
    EXPECT_EQ(walkTicks, 31);
    EXPECT_EQ(PAC().Pac_X, -999.0f);
    EXPECT_EQ(w.endCalls, 1);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(w.endCalls, 1);
    EXPECT_EQ(w.showCalls, 0);  // never brought back
}

// Exit while a message talks: the good-bye waits, the pump hands it over,
// and the program ends after it.
TEST_F(PacAnimationTest, GoodByeQueuedBehindATalkStillEndsTheProgram)
{
    idleAtSpot();
    Pac_Say(QStringLiteral("Orvix has been Created!"), kInfo);
    tick();
    ASSERT_TRUE(Pac_SayGoodBye());
    EXPECT_FALSE(PAC().Pac_Exiting);
    EXPECT_EQ(PAC().Pac_Messages[0], kGoodBye);

    for (int i = 0; i < 400 && w.endCalls == 0; ++i) {
        tick();
        if (i % 50 == 49)  // the 2000 ms pump
            Timer_Buffer_Timer();
    }
    EXPECT_EQ(w.endCalls, 1);
    EXPECT_EQ(w.bubble, kGoodBye);
}

// The character stops at its spot for any window width, also where the spot
// is no whole number of steps from the edge, and walks off past it at Exit.
TEST_F(PacAnimationTest, ArrivesAtTheSpotForAnyWindowWidth)
{
    for (double width : {3600.0, 3599.0, 3601.0, 3598.5, 2000.0, 5000.0}) {
        SCOPED_TRACE(width);
        PAC() = {};
        w.width = width;
        w.showCalls = 0;
        w.endCalls = 0;
        offScreen();
        Pac_Say(QStringLiteral("Hello"), kInfo);
        const float spot = float(width / 2 - 501);

        int ticks = 0;
        while (PAC().Pac_Action == QStringLiteral("Walk") && ticks < 200) {
            tick();
            ++ticks;
        }
        EXPECT_EQ(PAC().Pac_Action, QStringLiteral("Talk"));
        EXPECT_EQ(PAC().Pac_X, spot);
        EXPECT_EQ(ticks, int(std::ceil((width + 3 - spot) / 75)));
        EXPECT_EQ(w.showCalls, 1);

        PAC().Pac_Exiting = true;
        for (ticks = 0; w.endCalls == 0 && ticks < 200; ++ticks)
            tick();
        EXPECT_EQ(w.endCalls, 1);
        EXPECT_LE(ticks, 15 + 1 + int(std::ceil((spot + 999) / 75)));
    }
}

// A character that leaves the window without the program ending: with the
// assistant on the greeting brings it back; with it off the window unloads.
TEST_F(PacAnimationTest, OffTheWindowItComesBackWithTheGreetingOrTheWindowUnloads)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        PAC() = {};
        w.showCalls = 0;
        w.unloads = 0;
        PAC().PacHelperOn = on;
        PAC().Pac_X = -960;  // 13 steps from the edge
        PAC().Pac_Action = QStringLiteral("Walk");
        PAC().Pac_CurrentMessage = QStringLiteral("walking off");
        tick();
        if (on) {
            EXPECT_EQ(w.showCalls, 1);
            EXPECT_EQ(PAC().Pac_CurrentMessage, QStringLiteral("Hi, I'm Pac-Man! How can I help you?"));
            EXPECT_EQ(PAC().Pac_Action, QStringLiteral("Walk"));
            EXPECT_GT(PAC().Pac_X, 3000.0f);
            EXPECT_EQ(w.unloads, 0);
        } else {
            EXPECT_EQ(w.unloads, 1);
            EXPECT_TRUE(PAC().Pac_Action.isEmpty());
            EXPECT_TRUE(w.messageBoxes.empty());
        }
        EXPECT_EQ(w.endCalls, 0);
    }
}

// Closing the assistant's window frees the assistant: what it was saying and
// what waited come out as message boxes in order, a waiting question is
// answerable at once, and while the program is ending it ends.
TEST_F(PacAnimationTest, ClosingTheWindowHandsMessagesToBoxesOrEndsTheProgram)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QStringList boxes;  // shown at the unload, then by the pump
        bool ends;
    };
    auto waiting = [] {
        Pac_Say(QStringLiteral("waiting 1"), kInfo);
        Pac_Say(QStringLiteral("waiting 2"), QStringLiteral("Critical"));
    };
    const Case cases[] = {
        {"talking",
         [&] {
             Pac_Say(QStringLiteral("current"), QStringLiteral("Warning"));
             tick();
             waiting();
         },
         {"Warning: current", "Information: waiting 1", "Critical: waiting 2"}, false},
        {"walking in",
         [&] {
             PAC().Pac_X = -999;
             Pac_Say(QStringLiteral("current"), kInfo);
             tick();
             waiting();
         },
         {"Information: current", "Information: waiting 1", "Critical: waiting 2"}, false},
        {"angry",
         [&] {
             Pac_Say(QStringLiteral("current"), QStringLiteral("Warning"));
             for (int i = 0; i < 25; ++i)
                 tick();
             ASSERT_EQ(PAC().Pac_Kinds[0], QStringLiteral("Mad"));
             waiting();
         },
         {"Information: waiting 1", "Critical: waiting 2"}, false},
        {"idle", [&] {}, {}, false},
        {"walking off at Exit",
         [&] {
             ASSERT_TRUE(Pac_SayGoodBye());
             for (int i = 0; i < 45; ++i)
                 tick();
             ASSERT_EQ(PAC().Pac_Action, QStringLiteral("Walk"));
         },
         {}, true},
        {"good-bye waiting at Exit",
         [&] {
             Pac_Say(QStringLiteral("current"), kInfo);
             tick();
             ASSERT_TRUE(Pac_SayGoodBye());
             ASSERT_FALSE(PAC().Pac_Exiting);
         },
         {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAC() = {};
        w.messageBoxes.clear();
        w.endCalls = 0;
        idleAtSpot();
        c.arrange();

        Pac_WindowUnload(false);
        EXPECT_FALSE(PAC().PacHelperOn);
        EXPECT_EQ(PAC().Pac_X, -999.0f);
        EXPECT_EQ(w.endCalls, c.ends ? 1 : 0);
        if (c.ends) {
            EXPECT_TRUE(w.messageBoxes.empty());
            continue;  // the program has ended: nothing more runs
        }
        for (int i = 0; i < 5; ++i)
            Timer_Buffer_Timer();
        QStringList shown;
        for (const auto& box : w.messageBoxes)
            shown << box.kind + QStringLiteral(": ") + box.text;
        EXPECT_EQ(shown, c.boxes);
    }
}

TEST_F(PacAnimationTest, ClosingTheWindowReleasesAQuestionThatWaitedForTheCharacter)
{
    idleAtSpot();
    Pac_Say(QStringLiteral("current"), kInfo);
    tick();
    bool enabledAfterClose = false;
    w.whileQuestion = [&] {
        EXPECT_FALSE(w.buttonsEnabled);
        Pac_WindowUnload(false);
        enabledAfterClose = w.buttonsEnabled;
        Pac_Say(QStringLiteral("after"), kInfo);
    };
    w.clickAnswer = QStringLiteral("No");
    EXPECT_EQ(Pac_Question(QStringLiteral("Delete the plugin?"), QStringLiteral("Question")), QStringLiteral("No"));
    EXPECT_TRUE(enabledAfterClose);
    QStringList shown;
    for (const auto& box : w.messageBoxes)
        shown << box.text;
    // The question was asked in its box only; the pump is running.
    EXPECT_EQ(shown, (QStringList{"current", "after"}));
    EXPECT_TRUE(w.pumpEnabled);
    for (bool flag : PAC().Pac_IsQuestion)
        EXPECT_FALSE(flag);
}

TEST_F(PacAnimationTest, FrameClosingUnloadsTheWindowQuietly)
{
    idleAtSpot();
    Pac_Say(QStringLiteral("current"), kInfo);
    tick();
    Pac_Say(QStringLiteral("waiting"), kInfo);
    Pac_WindowUnload(true);
    EXPECT_FALSE(PAC().PacHelperOn);
    EXPECT_TRUE(w.messageBoxes.empty());
    EXPECT_EQ(w.endCalls, 0);
}

// Exit always ends the program: at once when the good-bye cannot reach the
// assistant, and when the assistant is switched off before it has left.
TEST_F(PacAnimationTest, ExitEndsTheProgramWhenTheAssistantCannotTakeTheGoodBye)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"assistant off", [] { PAC().PacHelperOn = false; }},
        {"queue full",
         [] {
             Pac_Say(QStringLiteral("current"), kInfo);
             PAC().Pac_Action = QStringLiteral("Talk");
             for (int i = 0; i < 10; ++i)
                 Pac_Say(QStringLiteral("message %1").arg(i), kInfo);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAC() = {};
        idleAtSpot();
        c.arrange();
        EXPECT_FALSE(Pac_SayGoodBye());
        EXPECT_FALSE(PAC().Pac_ExitPending);
    }

    // Taken, then the assistant is switched off: the next pump tick ends it.
    PAC() = {};
    idleAtSpot();
    Pac_Say(QStringLiteral("current"), kInfo);
    tick();
    ASSERT_TRUE(Pac_SayGoodBye());
    PAC().PacHelperOn = false;
    Timer_Buffer_Timer();
    EXPECT_EQ(w.endCalls, 1);
    EXPECT_TRUE(w.messageBoxes.empty());
}

TEST_F(PacAnimationTest, WindowGoesLeftOfTheFrameOrPushesItRight)
{
    struct Case {
        const char* name;
        QRect screen;
        QRect frame;
        int frameMinWidth;
        QPoint window;
        QRect frameAfter;
    };
    // Frame 660 x 560 outer, window 240 wide (3600 twips).
    const Case cases[] = {
        {"room for both", {0, 0, 1280, 1024}, {310, 232, 660, 560}, 0, {70, 232}, {310, 232, 660, 560}},
        {"screen offset", {100, 50, 1280, 1024}, {410, 282, 660, 560}, 0, {170, 282}, {410, 282, 660, 560}},
        {"frame moved", {0, 0, 1280, 1024}, {500, 40, 660, 560}, 0, {260, 40}, {500, 40, 660, 560}},
        {"just fits", {0, 0, 1140, 800}, {240, 120, 660, 560}, 0, {0, 120}, {240, 120, 660, 560}},
        {"pushed", {0, 0, 1000, 600}, {170, 20, 660, 560}, 0, {0, 20}, {240, 20, 660, 560}},
        {"pushed and narrowed", {0, 0, 800, 600}, {70, 20, 660, 560}, 0, {0, 20}, {240, 20, 560, 560}},
        {"narrowed to its least", {0, 0, 800, 600}, {70, 20, 660, 560}, 600, {0, 20}, {200, 20, 600, 560}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PacPlacement placed = Pac_PlaceBesideFrame(c.screen, c.frame, 240, c.frameMinWidth);
        EXPECT_EQ(placed.window, c.window);
        EXPECT_EQ(placed.frame, c.frameAfter);
    }
}

}  // namespace
