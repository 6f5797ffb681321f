#pragma once
// The assistant character: its 40 ms tick walks it in to its talk spot, opens
// the speech bubble, talks with the face of the message's kind, runs the angry
// cycle after warnings and critical messages, and walks it off at the end of
// the program. It works on the module state of Pac_Helper; the window only
// draws what the tick tells it, so that tests can run it tick by tick.

#include <QRect>
#include <QString>

// The character's five picture arrays, nine frames each.
enum class PacFace { WalkL, Talk, Sad, Critical, Mad };

// What the tick needs of the assistant's window.
class PacCharacterView {
public:
    virtual ~PacCharacterView() = default;
    // Shows frame 0..8 of one of the picture arrays.
    virtual void drawFrame(PacFace face, int frame) = 0;
    // The character's left edge inside the window, in twips.
    virtual void moveCharacter(float x) = 0;
    // Opens the speech bubble: its shapes, the stop button with kind icon
    // `icon` (1..4; 0 keeps the button's picture) and the label with `text`.
    virtual void showBubble(const QString& text, int icon) = 0;
    // Whether the bubble's label is shown.
    virtual bool bubbleVisible() const = 0;
    // Unloads the assistant's window (its unload steps run).
    virtual void unloadWindow() = 0;
};

// One tick of Pacman_Animation_Timer.
void Pacman_Animation_Timer_Timer(PacCharacterView& view);
// One walk step of 3 twips to the left, with the arrival at the talk spot and
// the end of a walk-off.
void Pac_WalkStep(PacCharacterView& view);
// The bubble's stop button.
void cmdStop_Talk_Click();

// The icon of a message kind on the stop button: 1 "Information",
// 2 "Question", 3 "Warning", 4 "Critical"; 0 for any other kind.
int Pac_KindIcon(const QString& kind);
// The picture array of a kind's face; false for a kind that has none.
bool Pac_FaceOfKind(const QString& kind, PacFace* face);

// Where the assistant's window goes when it loads: directly left of the
// frame, level with its top. Where that would leave the screen, it keeps to the
// screen's left edge and the frame makes room: pushed right to start at the
// window's right edge and narrowed to end at the screen's right edge, but
// never below `frameMinWidth`, and never past the screen's right edge (the
// window then overlaps the frame's left part). All values in pixels; `frame`
// is the frame's outer rectangle, `ownWidth` the window's outer width.
struct PacPlacement {
    QPoint window;
    QRect frame;
};
PacPlacement Pac_PlaceBesideFrame(const QRect& screen, const QRect& frame, int ownWidth, int frameMinWidth = 0);
