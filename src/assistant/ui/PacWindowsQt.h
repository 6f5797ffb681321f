#pragma once
// The windows behind the message API: message boxes, the question box, the
// frame's queue pump and the assistant's window.

#include "core/Pac_Helper.h"

#include "widgets/frmPac_InputBox.h"

#include <QPointer>
#include <QWidget>

class PacWindowsQt : public PacWindows {
public:
    PacWindowsQt();
    ~PacWindowsQt() override;

    void messageBox(const QString& text, const QString& kind) override;
    void questionBox(const QString& text, Layout layout, PacFirst first) override;
    void enableQuestionButtons() override;
    void setPumpEnabled(bool enabled) override;
    void showAssistantWindow() override;
    double assistantWindowWidth() const override;
    QString bubbleText() const override;
    bool assistantWindowAvailable() const override { return !m_assistant.isNull(); }
    void hideBubble() override;
    void endProgram() override;

    // The assistant's window while it is loaded (the character's window
    // registers itself): the question box opens below it, and it holds the
    // speech bubble. Tests may give a stand-in.
    void setAssistantWindow(QWidget* window);
    QWidget* assistantWindow() const { return m_assistant; }

    // The question box loaded for the question being asked (null when none).
    frmPac_InputBox* loadedBox() const { return m_box; }

private:
    frmPac_InputBox* loadBox();

    QPointer<frmPac_InputBox> m_box;  // a child of the frame: gone with it
    QPointer<QWidget> m_assistant;
};

// The frame's start installs the real windows for the message API.
void InstallPacWindows();
