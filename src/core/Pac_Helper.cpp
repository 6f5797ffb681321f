#include "core/Pac_Helper.h"

namespace {

PacWindows* g_windows = nullptr;
// Set while the pump hands a message over; see Timer_Buffer_Timer.
bool g_pumping = false;

constexpr int kPlaces = 10;
// The assistant window's design width, for the talk spot before any window
// is installed.
constexpr double kDesignWindowWidth = 3600;

const QString kGoodBye = QStringLiteral("Good-Bye and Have a nice day!");

bool hasMessageBox(const QString& kind)
{
    return kind == QLatin1String("Information") || kind == QLatin1String("Question")
        || kind == QLatin1String("Warning") || kind == QLatin1String("Critical");
}

// Takes waiting place `place` out of the queue; the places behind it move up,
// each with its own kind and question flag.
void removeWaiting(int place)
{
    PacHelperState& s = PAC();
    for (int i = place; i < kPlaces; ++i) {
        s.Pac_Messages[i] = s.Pac_Messages[i + 1];
        s.Pac_Kinds[i + 1] = s.Pac_Kinds[i + 2];
        s.Pac_IsQuestion[i + 1] = s.Pac_IsQuestion[i + 2];
    }
    s.Pac_Messages[kPlaces].clear();
    s.Pac_Kinds[kPlaces + 1].clear();
    s.Pac_IsQuestion[kPlaces + 1] = false;
}

// The character comes back from off screen. The first waiting message, if
// any, walks in with its own kind and question flag; the others keep their
// order, so that a message said now queues behind all of them.
void bringBack(const QString& kind)
{
    PacHelperState& s = PAC();
    s.Pac_CurrentMessage = s.Pac_Messages[0];
    if (s.Pac_Messages[0].isEmpty()) {
        s.Pac_Kinds[0] = kind;
        s.Pac_IsQuestion[0] = false;
    } else {
        s.Pac_Kinds[0] = s.Pac_Kinds[1];
        s.Pac_IsQuestion[0] = s.Pac_IsQuestion[1];
        removeWaiting(0);
    }
    Pac_Show();
    Pac_QuestionGate();
}

// Assistant on: marks the next message as a question and offers it. A question
// that cannot be queued must still be answerable, and its mark must not pass
// to the next message: its box then works at once, as with the assistant off.
void offerQuestion(const QString& message, const QString& kind)
{
    PacHelperState& s = PAC();
    s.Pac_NextIsQuestion = true;
    if (!Pac_Say(message, kind)) {
        s.Pac_NextIsQuestion = false;
        if (g_windows)
            g_windows->enableQuestionButtons();
    }
}

// A box that closed before its question became current takes the question out
// of the queue; otherwise the pump would hand it over later and stop, waiting
// for a box that is gone.
void forgetWaitingQuestion(const QString& message)
{
    PacHelperState& s = PAC();
    for (int i = 0; i < kPlaces; ++i) {
        if (s.Pac_IsQuestion[i + 1] && s.Pac_Messages[i] == message) {
            removeWaiting(i);
            return;
        }
    }
}

void askInBox(const QString& message, PacWindows::Layout layout, PacFirst first)
{
    if (g_windows)
        g_windows->questionBox(message, layout, first);
    else
        Pac_QuestionBoxUnload();  // no box to close: end the question all the same
    forgetWaitingQuestion(message);
}

}  // namespace

void Pac_EndProgram()
{
    PAC().Pac_Action.clear();
    if (g_windows)
        g_windows->endProgram();
}

PacHelperState& PAC()
{
    static PacHelperState state;
    return state;
}

void Pac_SetWindows(PacWindows* windows) { g_windows = windows; }
PacWindows* Pac_Windows() { return g_windows; }

float Pac_TalkSpot()
{
    const double width = g_windows ? g_windows->assistantWindowWidth() : kDesignWindowWidth;
    return float(width / 2 - 501);
}

bool Pac_HelperActive()
{
    return PAC().PacHelperOn && (!g_windows || g_windows->assistantWindowAvailable());
}

bool Pac_IsBusy()
{
    const PacHelperState& s = PAC();
    return (s.Pac_Action == QLatin1String("Talk") || s.Pac_Action == QLatin1String("Walk"))
        && !s.Pac_CurrentMessage.isEmpty();
}

bool Pac_Say(const QString& message, const QString& kind)
{
    PacHelperState& s = PAC();
    if (!Pac_HelperActive()) {
        if (!hasMessageBox(kind))
            return false;
        if (g_windows)
            g_windows->messageBox(message, kind);
        return true;
    }

    if (s.Pac_X <= -999)
        bringBack(kind);

    if (!Pac_IsBusy()) {
        s.Pac_CurrentMessage = message;
        s.Pac_Kinds[0] = kind;
        s.Pac_X = s.Pac_X + 3;
        s.Pac_Action = QStringLiteral("Walk");
        s.Pac_TalkTicks = 0;
        s.Pac_IsQuestion[0] = s.Pac_NextIsQuestion;
        Pac_QuestionGate();
        s.Pac_NextIsQuestion = false;
        return true;
    }

    // An empty text takes no place: its place still counts as free.
    if (message.isEmpty())
        return false;
    if (g_windows && message == g_windows->bubbleText())
        return false;
    for (int i = 0; i < kPlaces; ++i) {
        if (s.Pac_Messages[i].isEmpty()) {
            s.Pac_Messages[i] = message;
            s.Pac_Kinds[i + 1] = kind;
            s.Pac_IsQuestion[i + 1] = s.Pac_NextIsQuestion;
            s.Pac_NextIsQuestion = false;
            return true;
        }
    }
    return false;
}

QString Pac_Question(const QString& message, const QString& kind, PacFirst first)
{
    PacHelperState& s = PAC();
    s.Pac_Answer.clear();
    if (Pac_HelperActive())
        offerQuestion(message, kind);
    askInBox(message, kind == QLatin1String("Warning") ? PacWindows::Layout::YesNoAll : PacWindows::Layout::YesNo,
             first);
    return s.Pac_Answer;
}

QString Pac_InputBox(const QString& message, const QString& kind)
{
    PacHelperState& s = PAC();
    s.Pac_Answer.clear();
    if (Pac_HelperActive())
        offerQuestion(message, kind);
    askInBox(message, PacWindows::Layout::TextEntry, PacFirst::Yes);
    return s.Pac_Answer;
}

void Pac_SetInputHint(const QString& hint)
{
    PAC().Pac_InputHint = hint;
}

void Pac_SetButtonCaptions(const QString& yesCaption, const QString& noCaption)
{
    PAC().Pac_ButtonCaptions[0] = yesCaption;
    PAC().Pac_ButtonCaptions[1] = noCaption;
}

void Pac_Show()
{
    PacHelperState& s = PAC();
    s.Pac_Frame = 0;
    s.Pac_TalkTicks = 0;
    // A character that a message has just sent one step from the spot stays.
    if (s.Pac_X != Pac_TalkSpot() + 3)
        s.Pac_X = float(g_windows ? g_windows->assistantWindowWidth() : kDesignWindowWidth);
    s.Pac_Direction = QStringLiteral("Left");
    s.Pac_Action = QStringLiteral("Walk");
    s.Pac_LastFrame = 8;
    if (g_windows)
        g_windows->showAssistantWindow();
}

void Pac_HideBubble()
{
    if (PAC().Pac_IsQuestion[0])
        return;
    if (g_windows)
        g_windows->hideBubble();
}

void Pac_QuestionGate()
{
    if (!PAC().Pac_IsQuestion[0] || !g_windows)
        return;
    g_windows->setPumpEnabled(false);
    g_windows->enableQuestionButtons();
}

void Pac_QuestionBoxUnload()
{
    PacHelperState& s = PAC();
    s.Pac_ButtonCaptions = {};
    s.Pac_InputHint.clear();
    if (g_windows)
        g_windows->setPumpEnabled(true);
    s.Pac_IsQuestion[0] = false;
    Pac_HideBubble();
    s.Pac_TalkTicks = 999;
}

void Timer_Buffer_Timer()
{
    // With the assistant off the hand-over is a modal message box, and the
    // pump's timer keeps ticking while it is open: a nested tick would show
    // place 0 a second time before it has moved up.
    if (g_pumping)
        return;
    PacHelperState& s = PAC();
    // Exit left the ending to an assistant that has been switched off since:
    // the program ends as it does with the assistant off.
    if (s.Pac_ExitPending && !Pac_HelperActive()) {
        Pac_EndProgram();
        return;
    }
    if (s.Pac_Messages[0].isEmpty() || Pac_IsBusy())
        return;

    const QString message = s.Pac_Messages[0];
    if (Pac_HelperActive() && s.Pac_X <= -999) {
        // Bringing the character back hands place 0 over by itself.
        bringBack(s.Pac_Kinds[1]);
        if (message == kGoodBye)
            s.Pac_Exiting = true;
        return;
    }

    g_pumping = true;
    Pac_Say(message, s.Pac_Kinds[1]);
    if (message == kGoodBye)
        s.Pac_Exiting = true;
    for (int i = 0; i < kPlaces; ++i) {
        s.Pac_Messages[i] = s.Pac_Messages[i + 1];
        s.Pac_Kinds[i] = s.Pac_Kinds[i + 1];
        s.Pac_IsQuestion[i] = s.Pac_IsQuestion[i + 1];
    }
    s.Pac_Messages[kPlaces].clear();
    s.Pac_Kinds[kPlaces].clear();
    s.Pac_IsQuestion[kPlaces] = false;
    g_pumping = false;

    Pac_QuestionGate();
}

bool Pac_SayGoodBye()
{
    PacHelperState& s = PAC();
    if (!Pac_HelperActive() || !Pac_Say(kGoodBye, QStringLiteral("Information")))
        return false;
    // Nothing waiting: the good-bye went straight to the character.
    if (s.Pac_Messages[0].isEmpty())
        s.Pac_Exiting = true;
    s.Pac_ExitPending = true;
    return true;
}

void Pac_WindowUnload(bool frameClosing)
{
    PacHelperState& s = PAC();
    const bool ending = s.Pac_Exiting || s.Pac_ExitPending;
    // A message still walking in or being talked has not been read to its
    // end. One walking off from the spot, an angry cycle ("Mad") and a
    // question (its box is open) have been.
    const bool walkingOff = s.Pac_Action == QLatin1String("Walk") && s.Pac_X <= Pac_TalkSpot();
    const bool interrupted = Pac_IsBusy() && !walkingOff && !s.Pac_IsQuestion[0] && hasMessageBox(s.Pac_Kinds[0]);
    const QString message = s.Pac_CurrentMessage;
    const QString kind = s.Pac_Kinds[0];

    s.Pac_X = -999;
    s.PacHelperOn = false;
    // Without its window the character ticks no more: left as "Walk" or
    // "Talk" it would count as busy for ever and hold the queue back.
    s.Pac_Action.clear();
    if (frameClosing)
        return;
    if (ending) {
        Pac_EndProgram();
        return;
    }

    // Questions that waited for the character are asked in their boxes now.
    bool releasedQuestion = false;
    for (int i = kPlaces - 1; i >= 0; --i) {
        if (s.Pac_IsQuestion[i + 1]) {
            removeWaiting(i);
            releasedQuestion = true;
        }
    }
    s.Pac_NextIsQuestion = false;
    if (releasedQuestion && g_windows)
        g_windows->enableQuestionButtons();

    if (interrupted) {
        // Shown before the pump hands over anything that waited behind it.
        g_pumping = true;
        Pac_Say(message, kind);
        g_pumping = false;
    }
}
