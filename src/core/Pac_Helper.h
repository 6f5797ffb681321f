#pragma once
// The message API through which every screen talks to the user, and the
// assistant's state: the queue of waiting messages, its pump and the question
// flags. No widgets here: the windows (question box, assistant window, message
// boxes, the frame's pump timer) sit behind PacWindows so that tests can run
// the queue tick by tick.

#include <QString>

#include <array>

struct PacHelperState {
    bool PacHelperOn = false;
    bool Pac_Exiting = false;
    // Exit has handed the ending to the assistant: it ends the program once it
    // has said good-bye and walked off, or at once when it is switched off
    // before that (its window closed).
    bool Pac_ExitPending = false;
    std::array<QString, 21> Pac_Messages{};    // waiting places 0..9 (10 stays empty)
    std::array<QString, 22> Pac_Kinds{};       // 0: current message; i+1: place i
    std::array<bool, 21> Pac_IsQuestion{};     // 0: current message; i+1: place i
    bool Pac_NextIsQuestion = false;
    QString Pac_CurrentMessage;
    QString Pac_Answer;
    std::array<QString, 2> Pac_ButtonCaptions{};
    QString Pac_InputHint;  // shown in the empty text field of the next text question
    // Twips; -999 or less: off screen. The character starts off screen, so
    // that the first message shows its window and walks it in.
    float Pac_X = -999;
    QString Pac_Action;                        // "Walk", "Talk" or empty
    qint16 Pac_TalkTicks = 0;
    qint16 Pac_Frame = 0;
    qint16 Pac_LastFrame = 0;
    qint16 Pac_StepLoop = 0;
    QString Pac_Direction;
    std::array<QString, 101> Pac_ListItems{};
    std::array<QString, 101> Pac_ListSelected{};
    QString Pac_ListStyle;
};

// The answer a question's box offers first: its button has the keyboard, so
// Enter gives it. No wherever Yes would lose or replace something (leaving
// unsaved work, deleting, replacing, overwriting); Yes only where neither
// answer loses anything.
enum class PacFirst { No, Yes };

// The module state. Tests reset it with `PAC() = {};`.
PacHelperState& PAC();

// What the message API needs of the windows.
class PacWindows {
public:
    enum class Layout { TextEntry, YesNo, YesNoAll };
    virtual ~PacWindows() = default;
    // The standard modal message box of the assistant-off mode ("Vantrel", kind's icon).
    virtual void messageBox(const QString& text, const QString& kind) = 0;
    // Loads the question box, lays it out, shows it modally and returns when it
    // has closed (its buttons set Pac_Answer; its unload steps have run).
    // `first`: the button of a Yes/No layout that has the keyboard.
    virtual void questionBox(const QString& text, Layout layout, PacFirst first) = 0;
    // Enables the buttons of the question box (loading it when needed).
    virtual void enableQuestionButtons() = 0;
    // The frame's queue pump timer (Timer_Buffer).
    virtual void setPumpEnabled(bool enabled) = 0;
    // The assistant's window: shown modeless; its width in twips; the text of
    // the speech bubble's label; hiding the bubble.
    virtual void showAssistantWindow() = 0;
    virtual double assistantWindowWidth() const = 0;
    virtual QString bubbleText() const = 0;
    // Whether the assistant's window is there to carry messages; without it
    // messages and questions take the assistant-off road.
    virtual bool assistantWindowAvailable() const { return true; }
    virtual void hideBubble() = 0;
    // Ends the program at once: no window's unload handling, nothing stored.
    virtual void endProgram() = 0;
};

// Installs the windows (nullptr: none; messages then go nowhere and questions
// answer the empty text).
void Pac_SetWindows(PacWindows* windows);
PacWindows* Pac_Windows();

// The assistant carries messages: it is on and its window is there.
bool Pac_HelperActive();

// Returns false when the message reached nobody: with the assistant on, dropped
// because the bubble already says it or all ten places are taken; with it off,
// a kind that has no message box. Callers that must not depend on a message
// being seen (the good-bye at Exit) test it.
bool Pac_Say(const QString& message, const QString& kind);
QString Pac_Question(const QString& message, const QString& kind, PacFirst first = PacFirst::No);
QString Pac_InputBox(const QString& message, const QString& kind);
void Pac_SetButtonCaptions(const QString& yesCaption, const QString& noCaption);
// A hint the next Pac_InputBox shows in its empty text field (what to type).
void Pac_SetInputHint(const QString& hint);
void Pac_Show();
void Pac_HideBubble();
void Pac_QuestionGate();
// The question box's unload, the part that belongs to the module: the button
// captions served their one box, the pump runs again, and the question's talk
// and bubble end. The box calls it however it closes.
void Pac_QuestionBoxUnload();
// Where the character stops to talk: half the assistant window's width less
// 501 twips.
float Pac_TalkSpot();
// "Talk" or "Walk" with a current message.
bool Pac_IsBusy();
// The queue pump: one tick of the frame's Timer_Buffer.
void Timer_Buffer_Timer();

// Ends the program at once, the character with it.
void Pac_EndProgram();
// Exit's good-bye. True when the assistant has taken it and will end the
// program itself once it has walked off; false when the caller must end the
// program now (the assistant is off, or the good-bye could not be queued).
bool Pac_SayGoodBye();
// The module's part of the assistant window's unload: the character is off
// screen and the assistant off until the start-up runs again. A message that
// was walking in or talking comes out as a message box, and the waiting ones
// follow through the pump; questions that waited for the character can be
// answered in their boxes at once. When the program is ending (Exit has been
// pressed) it ends now. `frameClosing`: the frame is closing and takes the
// program with it; nothing more is shown.
void Pac_WindowUnload(bool frameClosing);
