#pragma once
// The assistant's window beside the frame: the character walking in and out,
// and the speech bubble with the message and a stop button that bears the
// icon of the message's kind. The character's tick decides everything; this
// window only draws what it is told.

#include "assistant/Pac_Animation.h"

#include <QIcon>
#include <QWidget>

#include <array>

class Pac_Animation_Control;
class QLabel;
class QPushButton;

class frmPac_Helper : public QWidget, public PacCharacterView {
    Q_OBJECT
public:
    // The loaded window; nullptr while it is unloaded.
    static frmPac_Helper* instance();
    // Loads the window when needed (hidden; its load places it beside the
    // frame) and returns it.
    static frmPac_Helper* load();
    // Unloads the window: its unload steps run and it goes. `frameClosing`:
    // the frame is closing and takes the program with it.
    void unload(bool frameClosing);
    // Goes directly left of the frame, level with its top, pushing the frame
    // right where the screen is too narrow for both. Runs when the window
    // loads, and again when the frame is centred once its border is known.
    void placeBesideFrame();

    Pac_Animation_Control* Pac_Helper = nullptr;  // the character
    QLabel* lblPac_Label = nullptr;
    QPushButton* cmdStop_Talk = nullptr;
    // Icons 1..4 of the kinds, at 0..3.
    std::array<QIcon, 4> ImageList_vbType;

    // The bubble: its shapes, label and stop button shown or not; the text
    // that last reached the talk spot (kept when the bubble hides).
    bool bubbleShown() const { return m_bubbleShown; }
    QString bubbleText() const { return m_bubbleText; }
    // The kind icon on the stop button: 1..4, 0 before the first.
    int stopButtonIcon() const { return m_icon; }
    void hideBubble();
    // The window's outer width in twips (3600): the talk spot is half of it less 501.
    double widthTwips() const;

    // What the character's tick draws.
    void drawFrame(PacFace face, int frame) override;
    void moveCharacter(float x) override;
    void showBubble(const QString& text, int icon) override;
    bool bubbleVisible() const override { return m_bubbleShown; }
    void unloadWindow() override { unload(false); }

    ~frmPac_Helper() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit frmPac_Helper(QWidget* parent);
    void Form_Load();
    void Form_Unload();
    void setLabelText(const QString& text);

    bool m_bubbleShown = false;
    QString m_bubbleText;
    int m_icon = 0;
    bool m_frameClosing = false;
    bool m_unloaded = false;
};
