#pragma once
// A scripted stand-in for the message API's windows: it records message
// boxes, question boxes and the pump switch, answers questions as scripted and
// keeps the bubble's text as the character would.

#include "core/Pac_Helper.h"

#include <functional>
#include <vector>

class FakePacWindows : public PacWindows {
public:
    struct MessageBoxCall {
        QString text;
        QString kind;
    };
    struct QuestionCall {
        QString text;
        Layout layout;
        bool enabledAtOpen;   // the buttons worked when the box opened
        bool enabledAtClose;  // ... and when it closed
        QString yesCaption;   // the captions the box was loaded with
        QString noCaption;
        PacFirst first = PacFirst::No;  // the button that had the keyboard
    };

    std::vector<MessageBoxCall> messageBoxes;
    std::vector<QuestionCall> questions;
    // Run while a message box, or a question box, is open (timers ticking).
    std::function<void()> whileMessageBox;
    std::function<void()> whileQuestion;
    // How the user closes the question box: this answer's button, when the
    // buttons work; else (or with closeWithoutAnswer) the box is just closed.
    QString clickAnswer = QStringLiteral("Yes");
    bool closeWithoutAnswer = false;

    bool boxLoaded = false;
    bool buttonsEnabled = false;
    bool pumpEnabled = true;
    std::vector<bool> pumpSwitches;
    int showCalls = 0;
    int hideCalls = 0;
    double width = 3600;
    QString bubble;

    void messageBox(const QString& text, const QString& kind) override
    {
        messageBoxes.push_back({text, kind});
        if (whileMessageBox)
            whileMessageBox();
    }

    void questionBox(const QString& text, Layout layout, PacFirst first) override
    {
        load();
        QuestionCall call{text, layout, buttonsEnabled, false, PAC().Pac_ButtonCaptions[0],
                          PAC().Pac_ButtonCaptions[1], first};
        if (whileQuestion)
            whileQuestion();
        call.enabledAtClose = buttonsEnabled;
        if (buttonsEnabled && !closeWithoutAnswer)
            PAC().Pac_Answer = clickAnswer;
        Pac_QuestionBoxUnload();
        boxLoaded = false;
        buttonsEnabled = false;
        questions.push_back(call);
    }

    void enableQuestionButtons() override
    {
        load();
        buttonsEnabled = true;
    }

    void setPumpEnabled(bool enabled) override
    {
        pumpEnabled = enabled;
        pumpSwitches.push_back(enabled);
    }

    void showAssistantWindow() override { ++showCalls; }
    double assistantWindowWidth() const override { return width; }
    QString bubbleText() const override { return bubble; }
    bool available = true;
    bool assistantWindowAvailable() const override { return available; }
    void hideBubble() override { ++hideCalls; }
    int endCalls = 0;
    void endProgram() override { ++endCalls; }

    // The character, as its tick would move it.
    // Arrives at the talk spot: the bubble says the current message.
    void arrive()
    {
        PAC().Pac_X = Pac_TalkSpot();
        PAC().Pac_Action = QStringLiteral("Talk");
        bubble = PAC().Pac_CurrentMessage;
    }
    // The talk ends; the character stands idle at the spot.
    void endTalk()
    {
        PAC().Pac_Action.clear();
        Pac_HideBubble();
    }
    // Talking `text` at the spot, as when a message has arrived.
    void talking(const QString& text, const QString& kind = QStringLiteral("Information"))
    {
        PAC().Pac_CurrentMessage = text;
        PAC().Pac_Kinds[0] = kind;
        arrive();
    }

private:
    void load()
    {
        // The box's load enables its buttons while the assistant is off.
        if (!boxLoaded)
            buttonsEnabled = !Pac_HelperActive();
        boxLoaded = true;
    }
};
