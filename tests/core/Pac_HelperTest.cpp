// The message API, its queue and pump, run tick by tick over scripted windows.
#include "core/FakePacWindows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kInfo = QStringLiteral("Information");
const QString kWarning = QStringLiteral("Warning");
const QString kGoodBye = QStringLiteral("Good-Bye and Have a nice day!");

// Fixture for tests that drive the assistant through the PAC() state and the scripted
// FakePacWindows. That state outlives a single test, so SetUp and TearDown both reset it to
// defaults.
class PacHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before installing the fake so that no test sees values left by the one before.
        PAC() = {};
        Pac_SetWindows(&w);
    }
    void TearDown() override
    {
        // Unhook the windows before the fixture, and w with it, is destroyed, so nothing is left
        // pointing at a dead fake.
        Pac_SetWindows(nullptr);
        PAC() = {};
    }

    // Assistant on, the character idle at its talk spot after an earlier message.
    void idleAtSpot()
    {
        // The fake's talking/endTalk pair leaves a current message whose talk has ended. The tests
        // below treat that as a free character standing at its talk spot.
        PAC().PacHelperOn = true;
        w.talking(QStringLiteral("earlier"));
        w.endTalk();
    }
    // Assistant on, the character busy talking.
    void busy()
    {
        // Unlike idleAtSpot, the talk is never ended, so "talking now" stays current and new
        // messages must queue.
        PAC().PacHelperOn = true;
        w.talking(QStringLiteral("talking now"));
    }
    // Reads the waiting queue from slot 0 and stops at the first empty slot, looking at no more
    // than the 10 slots. An empty slot in the middle would hide every entry after it.
    std::vector<QString> waiting() const
    {
        std::vector<QString> texts;
        for (int i = 0; i < 10 && !PAC().Pac_Messages[i].isEmpty(); ++i)
            texts.push_back(PAC().Pac_Messages[i]);
        return texts;
    }

    // The fake records every message box, question box, show and hide call, and pump switch. Tests
    // also script its answers through fields such as clickAnswer and whileQuestion.
    FakePacWindows w;
};

TEST_F(PacHelperTest, AssistantOffShowsAMessageBoxForTheFourKindsOnly)
{
    struct Case {
        QString kind;
        bool shown;
    };
    // Kind names match by exact case: "information" gets no box, and neither does the empty kind.
    // Pac_Say then returns false.
    const Case cases[] = {{"Information", true}, {"Question", true}, {"Warning", true},
                          {"Critical", true},    {"information", false}, {"Mad", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        w.messageBoxes.clear();
        PAC().Pac_NextIsQuestion = true;  // the off mode touches no flag or place
        EXPECT_EQ(Pac_Say(QStringLiteral("Your Settings have been saved!"), c.kind), c.shown);
        if (c.shown) {
            ASSERT_EQ(w.messageBoxes.size(), 1u);
            EXPECT_EQ(w.messageBoxes[0].text, QStringLiteral("Your Settings have been saved!"));
            EXPECT_EQ(w.messageBoxes[0].kind, c.kind);
        } else {
            EXPECT_TRUE(w.messageBoxes.empty());
        }
        EXPECT_TRUE(PAC().Pac_NextIsQuestion);
        EXPECT_TRUE(waiting().empty());
        EXPECT_TRUE(PAC().Pac_CurrentMessage.isEmpty());
    }
}

TEST_F(PacHelperTest, WithoutTheAssistantsWindowMessagesAndQuestionsTakeTheBoxes)
{
    PAC().PacHelperOn = true;
    // The assistant is switched on but its window is reported missing, so both calls fall back to
    // plain boxes.
    w.available = false;
    EXPECT_TRUE(Pac_Say(QStringLiteral("Your Settings have been saved!"), kInfo));
    ASSERT_EQ(w.messageBoxes.size(), 1u);
    EXPECT_TRUE(PAC().Pac_CurrentMessage.isEmpty());  // nothing waits for a character

    // The fake returns clickAnswer as the button pressed, and Pac_Question passes it back
    // unchanged.
    w.clickAnswer = QStringLiteral("No");
    EXPECT_EQ(Pac_Question(QStringLiteral("Install Foundation Now?"), QStringLiteral("Question")),
              QStringLiteral("No"));
    ASSERT_EQ(w.questions.size(), 1u);
    EXPECT_TRUE(w.questions[0].enabledAtOpen);
}

TEST_F(PacHelperTest, MessageToAnIdleCharacterIsOneStepFromTheSpot)
{
    idleAtSpot();
    EXPECT_TRUE(Pac_Say(QStringLiteral("Package saved"), kWarning));
    EXPECT_EQ(PAC().Pac_CurrentMessage, QStringLiteral("Package saved"));
    EXPECT_EQ(PAC().Pac_Kinds[0], kWarning);
    // Already at the spot, the character is placed one step away and set walking with no new show
    // call. 1302 is the same position that Pac_Show keeps for a character near the spot.
    EXPECT_EQ(PAC().Pac_X, 1302.0f);
    EXPECT_EQ(PAC().Pac_Action, QStringLiteral("Walk"));
    EXPECT_EQ(PAC().Pac_TalkTicks, 0);
    EXPECT_FALSE(PAC().Pac_IsQuestion[0]);
    EXPECT_EQ(w.showCalls, 0);
}

TEST_F(PacHelperTest, FirstMessageBringsTheCharacterInFromTheRightEdge)
{
    PAC().PacHelperOn = true;
    PAC().Pac_X = -999;
    EXPECT_TRUE(Pac_Say(QStringLiteral("Hello"), kInfo));
    EXPECT_EQ(w.showCalls, 1);
    EXPECT_EQ(PAC().Pac_CurrentMessage, QStringLiteral("Hello"));
    // Pac_Show alone starts at 3600 (next test), while a first message expects 3603. Changing the
    // start position or the step taken by Pac_Say breaks both tests.
    EXPECT_EQ(PAC().Pac_X, 3603.0f);
    EXPECT_EQ(PAC().Pac_Action, QStringLiteral("Walk"));
    EXPECT_EQ(PAC().Pac_Direction, QStringLiteral("Left"));
    // Pac_LastFrame is pinned at 8 for the walk started by this message.
    EXPECT_EQ(PAC().Pac_LastFrame, 8);
}

TEST_F(PacHelperTest, ShowKeepsACharacterOneStepFromTheSpotElseStartsAtTheEdge)
{
    // Three past the spot counts as near, but 1299 does not, so the second call restarts at the
    // edge. Both calls reach the window.
    PAC().Pac_X = Pac_TalkSpot() + 3;
    Pac_Show();
    EXPECT_EQ(PAC().Pac_X, 1302.0f);
    PAC().Pac_X = 1299;
    Pac_Show();
    EXPECT_EQ(PAC().Pac_X, 3600.0f);
    EXPECT_EQ(w.showCalls, 2);
}

TEST_F(PacHelperTest, ElevenMessagesWhileBusyQueueTenAndLoseTheEleventh)
{
    busy();
    for (int i = 0; i < 11; ++i) {
        // Kinds alternate so that a shift between Pac_Messages and Pac_Kinds would show. Queue
        // slot i pairs with Pac_Kinds[i + 1], because slot 0 of the kinds belongs to the current
        // message.
        const bool kept = Pac_Say(QStringLiteral("message %1").arg(i), i % 2 ? kWarning : kInfo);
        EXPECT_EQ(kept, i < 10) << i;
    }
    const std::vector<QString> queue = waiting();
    ASSERT_EQ(queue.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(queue[i], QStringLiteral("message %1").arg(i));
        EXPECT_EQ(PAC().Pac_Kinds[i + 1], i % 2 ? kWarning : kInfo);
    }
    // Queuing never touches the current message while the character is busy.
    EXPECT_EQ(PAC().Pac_CurrentMessage, QStringLiteral("talking now"));
}

TEST_F(PacHelperTest, BubbleTextIsDroppedWhileBusyAndShownWhileFree)
{
    busy();
    // Text equal to what the bubble shows is refused while talking and is not queued. Once the
    // talk ends, the same text is taken as a new message.
    EXPECT_FALSE(Pac_Say(QStringLiteral("talking now"), kInfo));
    EXPECT_TRUE(waiting().empty());
    w.endTalk();
    EXPECT_TRUE(Pac_Say(QStringLiteral("talking now"), kInfo));
    EXPECT_EQ(PAC().Pac_Action, QStringLiteral("Walk"));
}

TEST_F(PacHelperTest, EmptyMessageTakesNoPlaceAndWhenCurrentIsReplacedAtOnce)
{
    busy();
    // An empty text returns false and takes no slot, so "next" lands in slot 0.
    EXPECT_FALSE(Pac_Say(QString(), kInfo));
    Pac_Say(QStringLiteral("next"), kInfo);
    EXPECT_EQ(waiting(), std::vector<QString>{QStringLiteral("next")});

    PAC() = {};
    idleAtSpot();
    Pac_Say(QString(), kInfo);
    // The empty text leaves the character free, so the following message becomes current at once
    // instead of queuing.
    EXPECT_FALSE(Pac_IsBusy());
    Pac_Say(QStringLiteral("replaces it"), kInfo);
    EXPECT_EQ(PAC().Pac_CurrentMessage, QStringLiteral("replaces it"));
    EXPECT_TRUE(waiting().empty());
}

TEST_F(PacHelperTest, PumpHandsOverOneMessagePerTickOnlyWhileFree)
{
    busy();
    Pac_Say(QStringLiteral("one"), kWarning);
    Pac_Say(QStringLiteral("two"), kInfo);
    Pac_Say(QStringLiteral("three"), QStringLiteral("Critical"));

    Timer_Buffer_Timer();  // busy: nothing
    EXPECT_EQ(waiting().size(), 3u);

    w.endTalk();
    Timer_Buffer_Timer();
    EXPECT_EQ(PAC().Pac_CurrentMessage, QStringLiteral("one"));
    EXPECT_EQ(PAC().Pac_Kinds[0], kWarning);
    EXPECT_EQ(waiting(), (std::vector<QString>{"two", "three"}));
    EXPECT_EQ(PAC().Pac_Kinds[1], kInfo);
    EXPECT_EQ(PAC().Pac_Kinds[2], QStringLiteral("Critical"));

    // A message still walking in counts as busy, so the tick does nothing until arrive and endTalk
    // both run.
    Timer_Buffer_Timer();  // "one" is walking in: nothing
    EXPECT_EQ(waiting().size(), 2u);

    w.arrive();
    w.endTalk();
    Timer_Buffer_Timer();
    EXPECT_EQ(PAC().Pac_CurrentMessage, QStringLiteral("two"));
    EXPECT_EQ(waiting(), std::vector<QString>{"three"});
    // Only the good-bye text sets Pac_Exiting.
    EXPECT_FALSE(PAC().Pac_Exiting);
}

TEST_F(PacHelperTest, GoodByeSetsExitingWhenThePumpHandsItOver)
{
    busy();
    EXPECT_TRUE(Pac_Say(kGoodBye, kInfo));
    // Queuing the good-bye does not set the flag; the hand-over by the pump does.
    EXPECT_FALSE(PAC().Pac_Exiting);
    w.endTalk();
    Timer_Buffer_Timer();
    EXPECT_TRUE(PAC().Pac_Exiting);
    EXPECT_EQ(PAC().Pac_CurrentMessage, kGoodBye);
}

TEST_F(PacHelperTest, GoodByeThatCannotBeQueuedIsReportedAndDoesNotBlock)
{
    busy();
    for (int i = 0; i < 10; ++i)
        Pac_Say(QStringLiteral("message %1").arg(i), kInfo);
    // The queue is full, so the good-bye is refused silently: no box, no question, and no exit
    // flag.
    EXPECT_FALSE(Pac_Say(kGoodBye, kInfo));
    EXPECT_TRUE(w.messageBoxes.empty());
    EXPECT_TRUE(w.questions.empty());
    EXPECT_FALSE(PAC().Pac_Exiting);
}

TEST_F(PacHelperTest, QuestionToAFreeCharacterWorksAtOnceAndStopsThePumpUntilItCloses)
{
    idleAtSpot();
    bool pumpOffWhileOpen = false;
    // The callback runs while the modal question box is open, so it sees the state during the
    // question. Here the pump is already off and the current message is flagged as a question.
    w.whileQuestion = [&] {
        pumpOffWhileOpen = !w.pumpEnabled;
        EXPECT_TRUE(PAC().Pac_IsQuestion[0]);
        w.arrive();
        w.endTalk();  // a question's bubble stays up after its talk
    };
    EXPECT_EQ(Pac_Question(QStringLiteral("Delete the plugin?"), QStringLiteral("Question")),
              QStringLiteral("Yes"));
    ASSERT_EQ(w.questions.size(), 1u);
    EXPECT_TRUE(w.questions[0].enabledAtOpen);
    EXPECT_EQ(w.questions[0].layout, PacWindows::Layout::YesNo);
    EXPECT_TRUE(pumpOffWhileOpen);
    EXPECT_EQ(w.hideCalls, 2);  // the earlier message's end, then the box's unload
    EXPECT_TRUE(w.pumpEnabled);
    EXPECT_FALSE(PAC().Pac_IsQuestion[0]);
    // After the box closes, Pac_TalkTicks is expected to be exactly 999.
    EXPECT_EQ(PAC().Pac_TalkTicks, 999);
}

TEST_F(PacHelperTest, QuestionWhileBusyWaitsWithDisabledButtonsUntilThePumpHandsItOver)
{
    busy();
    Pac_Say(QStringLiteral("before"), kInfo);
    w.clickAnswer = QStringLiteral("No");
    std::vector<bool> enabled;
    // Button states are sampled at three moments: at open, after "before" is handed over, and
    // after the question itself is handed over. Only the last sample is enabled, giving {false,
    // false, true}.
    w.whileQuestion = [&] {
        enabled.push_back(w.buttonsEnabled);
        w.endTalk();
        Timer_Buffer_Timer();  // hands "before" over
        enabled.push_back(w.buttonsEnabled);
        w.arrive();
        w.endTalk();
        Timer_Buffer_Timer();  // hands the question over
        enabled.push_back(w.buttonsEnabled);
        EXPECT_FALSE(w.pumpEnabled);
        // The question becomes current only through the pump, which it then stops, so "after" must
        // stay queued.
        EXPECT_EQ(PAC().Pac_CurrentMessage, QStringLiteral("Overwrite?"));
        EXPECT_TRUE(PAC().Pac_IsQuestion[0]);
        // A message said meanwhile waits: the pump stands still.
        Pac_Say(QStringLiteral("after"), kInfo);
    };
    EXPECT_EQ(Pac_Question(QStringLiteral("Overwrite?"), QStringLiteral("Question")), QStringLiteral("No"));
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(w.pumpEnabled);
    EXPECT_EQ(waiting(), std::vector<QString>{"after"});
}

TEST_F(PacHelperTest, WarningQuestionsOfferYesToAll)
{
    struct Case {
        QString kind;
        PacWindows::Layout layout;
    };
    // Only the exact kind "Warning" adds a Yes-to-All button; lower-case "warning" gets the plain
    // Yes/No layout.
    const Case cases[] = {{"Warning", PacWindows::Layout::YesNoAll},
                          {"Question", PacWindows::Layout::YesNo},
                          {"warning", PacWindows::Layout::YesNo}};
    w.clickAnswer = QStringLiteral("All");
    for (const Case& c : cases) {
        w.questions.clear();
        EXPECT_EQ(Pac_Question(QStringLiteral("Delete all?"), c.kind), QStringLiteral("All"));
        ASSERT_EQ(w.questions.size(), 1u);
        EXPECT_EQ(w.questions[0].layout, c.layout) << c.kind.toStdString();
    }
}

TEST_F(PacHelperTest, ButtonCaptionsServeTheNextBoxOnly)
{
    // The captions are used by the next box only and are cleared afterwards. The second box
    // therefore shows empty captions, which leaves the captions to the fake's defaults.
    Pac_SetButtonCaptions(QStringLiteral("Start"), QStringLiteral("Loop"));
    Pac_Question(QStringLiteral("Choose Phaser Sound Type..."), QStringLiteral("Question"));
    Pac_Question(QStringLiteral("Again?"), QStringLiteral("Question"));
    ASSERT_EQ(w.questions.size(), 2u);
    EXPECT_EQ(w.questions[0].yesCaption, QStringLiteral("Start"));
    EXPECT_EQ(w.questions[0].noCaption, QStringLiteral("Loop"));
    EXPECT_TRUE(w.questions[1].yesCaption.isEmpty());
    EXPECT_TRUE(w.questions[1].noCaption.isEmpty());
}

TEST_F(PacHelperTest, InputBoxReturnsTheTypedTextOrEmptyOnCancel)
{
    w.clickAnswer = QStringLiteral("My Menu");
    EXPECT_EQ(Pac_InputBox(QStringLiteral("Enter New QB Menu Name..."), kInfo), QStringLiteral("My Menu"));
    EXPECT_EQ(w.questions.back().layout, PacWindows::Layout::TextEntry);
    // A box closed without an answer makes Pac_InputBox return the empty string.
    w.closeWithoutAnswer = true;
    EXPECT_EQ(Pac_InputBox(QStringLiteral("Enter New QB Menu Name..."), kInfo), QString());
}

TEST_F(PacHelperTest, QuestionAskedWhileOffLeavesNoQuestionMark)
{
    // PacHelperOn is false by default, so this question goes straight to a box. It must leave
    // Pac_NextIsQuestion cleared, or the plain message said later would be flagged as a question.
    Pac_Question(QStringLiteral("Install Foundation Now?"), QStringLiteral("Question"));
    EXPECT_TRUE(w.questions[0].enabledAtOpen);
    EXPECT_FALSE(PAC().Pac_NextIsQuestion);
    idleAtSpot();
    Pac_Say(QStringLiteral("plain"), kInfo);
    EXPECT_FALSE(PAC().Pac_IsQuestion[0]);
}

// A question is asked every time, even when the bubble still shows the same
// text: several callers take any answer but "No" as consent to delete.
TEST_F(PacHelperTest, RepeatedQuestionIsShownAgain)
{
    const QString question = QStringLiteral("Delete Plugin?");
    w.clickAnswer = QStringLiteral("No");
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        PAC() = {};
        if (on)
            idleAtSpot();
        // The bubble already shows the question's text, a case that Pac_Say would treat as a
        // duplicate and drop. Questions must still open a box, with the assistant on and off.
        w.bubble = question;
        w.questions.clear();
        EXPECT_EQ(Pac_Question(question, QStringLiteral("Question")), QStringLiteral("No"));
        ASSERT_EQ(w.questions.size(), 1u);
        EXPECT_TRUE(w.questions[0].enabledAtOpen);
    }
}

// A question that cannot be queued still reaches the user: its box works at
// once, and its question mark does not pass to the next message.
TEST_F(PacHelperTest, QuestionThatCannotBeQueuedIsAnswerableAtOnce)
{
    for (bool full : {true, false}) {
        SCOPED_TRACE(full);
        PAC() = {};
        w.questions.clear();
        w.pumpSwitches.clear();
        busy();
        QString question = QStringLiteral("Rewrite the game's TGL files?");
        // The two ways a question cannot be queued are a full queue and the same text as the
        // bubble. In both cases the box must work at once.
        if (full) {
            for (int i = 0; i < 10; ++i)
                Pac_Say(QStringLiteral("message %1").arg(i), kInfo);
        } else {
            question = QStringLiteral("talking now");  // the bubble's text
        }
        EXPECT_EQ(Pac_Question(question, QStringLiteral("Question")), QStringLiteral("Yes"));
        ASSERT_EQ(w.questions.size(), 1u);
        EXPECT_TRUE(w.questions[0].enabledAtOpen);
        EXPECT_FALSE(PAC().Pac_NextIsQuestion);
        for (bool flag : PAC().Pac_IsQuestion)
            EXPECT_FALSE(flag);

        // The messages behind it come out without stopping the pump.
        w.endTalk();
        // Twelve ticks are more than the ten queued messages, so the queue drains. No tick should
        // switch the pump off, since no queued entry is a question.
        for (int i = 0; i < 12; ++i) {
            Timer_Buffer_Timer();
            w.arrive();
            w.endTalk();
        }
        EXPECT_TRUE(waiting().empty());
        EXPECT_TRUE(w.pumpEnabled);
        EXPECT_EQ(std::count(w.pumpSwitches.begin(), w.pumpSwitches.end(), false), 0);
    }
}

// A box closed (Escape) while its question still waited takes the question
// out of the queue: otherwise the pump would later stop for a box that is gone.
TEST_F(PacHelperTest, QuestionBoxClosedBeforeItsQuestionCameUpLeavesTheQueue)
{
    busy();
    Pac_Say(QStringLiteral("first"), kInfo);
    w.closeWithoutAnswer = true;
    w.whileQuestion = [&] {
        Pac_Say(QStringLiteral("said meanwhile"), kWarning);
        EXPECT_FALSE(w.buttonsEnabled);
    };
    EXPECT_EQ(Pac_Question(QStringLiteral("Delete TGL?"), QStringLiteral("Question")), QString());
    // The cancelled question leaves no slot behind. "said meanwhile" moves up to slot 1, and its
    // kind to Pac_Kinds[2].
    EXPECT_EQ(waiting(), (std::vector<QString>{"first", "said meanwhile"}));
    EXPECT_EQ(PAC().Pac_Kinds[2], kWarning);
    for (bool flag : PAC().Pac_IsQuestion)
        EXPECT_FALSE(flag);

    w.endTalk();
    for (int i = 0; i < 3; ++i) {
        Timer_Buffer_Timer();
        w.arrive();
        w.endTalk();
    }
    EXPECT_TRUE(waiting().empty());
    EXPECT_EQ(PAC().Pac_CurrentMessage, QStringLiteral("said meanwhile"));
    EXPECT_TRUE(w.pumpEnabled);
    // The box is unloaded, so nothing waits on it once the queue is empty.
    EXPECT_FALSE(w.boxLoaded);
}

// The character is brought back with the first waiting message, which keeps
// its own kind; the new message queues behind those already waiting.
TEST_F(PacHelperTest, BroughtBackMessageKeepsItsKindAndTheOrderStands)
{
    busy();
    Pac_Say(QStringLiteral("first"), kWarning);
    Pac_Say(QStringLiteral("second"), QStringLiteral("Critical"));
    PAC().Pac_X = -999;  // the window was closed mid-talk; then switched on again

    EXPECT_TRUE(Pac_Say(QStringLiteral("third"), kInfo));
    EXPECT_EQ(w.showCalls, 1);
    EXPECT_EQ(PAC().Pac_CurrentMessage, QStringLiteral("first"));
    EXPECT_EQ(PAC().Pac_Kinds[0], kWarning);
    // Coming back, the character starts at the edge. The first waiting message becomes current,
    // and the new one goes behind the others.
    EXPECT_EQ(PAC().Pac_X, 3600.0f);
    EXPECT_EQ(waiting(), (std::vector<QString>{"second", "third"}));
    EXPECT_EQ(PAC().Pac_Kinds[1], QStringLiteral("Critical"));
    EXPECT_EQ(PAC().Pac_Kinds[2], kInfo);

    std::vector<QString> shown{PAC().Pac_CurrentMessage};
    for (int i = 0; i < 2; ++i) {
        w.arrive();
        w.endTalk();
        Timer_Buffer_Timer();
        shown.push_back(PAC().Pac_CurrentMessage);
    }
    EXPECT_EQ(shown, (std::vector<QString>{"first", "second", "third"}));
}

TEST_F(PacHelperTest, BroughtBackQuestionKeepsItsFlag)
{
    busy();
    // Queue slot 0 is filled by hand. Its kind and question flag sit at index 1, the same offset
    // that Pac_Kinds uses.
    PAC().Pac_Messages[0] = QStringLiteral("Delete?");
    PAC().Pac_Kinds[1] = QStringLiteral("Question");
    PAC().Pac_IsQuestion[1] = true;
    PAC().Pac_X = -999;
    Pac_Say(QStringLiteral("new"), kInfo);
    EXPECT_EQ(PAC().Pac_CurrentMessage, QStringLiteral("Delete?"));
    // The flag moves with its message to index 0 and is cleared at index 1. Because the current
    // message is a question, its buttons are enabled and the pump is stopped.
    EXPECT_TRUE(PAC().Pac_IsQuestion[0]);
    EXPECT_FALSE(PAC().Pac_IsQuestion[1]);
    EXPECT_TRUE(w.buttonsEnabled);
    EXPECT_FALSE(w.pumpEnabled);
}

// With the assistant off the pump's hand-over is a modal message box, during
// which the pump's timer keeps ticking.
TEST_F(PacHelperTest, PumpDoesNotHandOverAgainWhileItsMessageBoxIsOpen)
{
    busy();
    Pac_Say(QStringLiteral("one"), kInfo);
    Pac_Say(QStringLiteral("two"), kWarning);
    Pac_Say(QStringLiteral("three"), QStringLiteral("Critical"));
    // The assistant is turned off only after queuing, so every hand-over by the pump becomes a
    // modal message box. Pac_Action is cleared before any tick runs.
    PAC().PacHelperOn = false;
    PAC().Pac_Action.clear();
    int depth = 0;
    // depth counts nested boxes. Extra ticks run only inside the outermost box, so a wrong nested
    // hand-over would show up as a fourth box, or as boxes out of order, without recursing
    // forever.
    w.whileMessageBox = [&] {
        if (depth++ == 0) {  // ticks while the first box is open
            Timer_Buffer_Timer();
            Timer_Buffer_Timer();
        }
        --depth;
    };
    for (int i = 0; i < 4; ++i)
        Timer_Buffer_Timer();
    // Six ticks in all, four outer and two nested, still give exactly three boxes in queue order,
    // each keeping its kind.
    ASSERT_EQ(w.messageBoxes.size(), 3u);
    EXPECT_EQ(w.messageBoxes[0].text, QStringLiteral("one"));
    EXPECT_EQ(w.messageBoxes[1].text, QStringLiteral("two"));
    EXPECT_EQ(w.messageBoxes[1].kind, kWarning);
    EXPECT_EQ(w.messageBoxes[2].text, QStringLiteral("three"));
    EXPECT_TRUE(waiting().empty());
}

TEST_F(PacHelperTest, HideBubbleKeepsAQuestionsBubble)
{
    // While the current message is a question, Pac_HideBubble leaves the bubble up; otherwise it
    // hides it.
    PAC().Pac_IsQuestion[0] = true;
    Pac_HideBubble();
    EXPECT_EQ(w.hideCalls, 0);
    PAC().Pac_IsQuestion[0] = false;
    Pac_HideBubble();
    EXPECT_EQ(w.hideCalls, 1);
}

TEST_F(PacHelperTest, WithoutWindowsQuestionsAnswerEmptyAndLeaveNothingStuck)
{
    // With no windows installed, a question answers empty and clears both question flags, so no
    // later message inherits them.
    Pac_SetWindows(nullptr);
    idleAtSpot();
    EXPECT_EQ(Pac_Question(QStringLiteral("Delete?"), QStringLiteral("Question")), QString());
    EXPECT_FALSE(PAC().Pac_IsQuestion[0]);
    EXPECT_FALSE(PAC().Pac_NextIsQuestion);
}

}  // namespace
