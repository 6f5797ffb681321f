#include "assistant/Pac_Animation.h"

#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"

#include <algorithm>

namespace {

const QString kWalk = QStringLiteral("Walk");
const QString kTalk = QStringLiteral("Talk");
const QString kMad = QStringLiteral("Mad");

constexpr float kStep = 3;          // twips per walk step
constexpr int kStepsPerTick = 25;
constexpr float kOffScreen = -999;  // at or past it the character has left
constexpr int kRestFrame = 8;

bool angers(const QString& kind)
{
    return kind == QLatin1String("Warning") || kind == QLatin1String("Critical");
}

int bubbleLength()
{
    PacWindows* windows = Pac_Windows();
    return windows ? int(windows->bubbleText().size()) : 0;
}

}  // namespace

int Pac_KindIcon(const QString& kind)
{
    if (kind == QLatin1String("Information"))
        return 1;
    if (kind == QLatin1String("Question"))
        return 2;
    if (kind == QLatin1String("Warning"))
        return 3;
    if (kind == QLatin1String("Critical"))
        return 4;
    return 0;
}

bool Pac_FaceOfKind(const QString& kind, PacFace* face)
{
    switch (Pac_KindIcon(kind)) {
    case 1:
        *face = PacFace::Talk;
        return true;
    case 2:
    case 3:
        *face = PacFace::Sad;
        return true;
    case 4:
        *face = PacFace::Critical;
        return true;
    default:
        if (kind != kMad)
            return false;
        *face = PacFace::Mad;
        return true;
    }
}

void Pac_WalkStep(PacCharacterView& view)
{
    PacHelperState& s = PAC();
    s.Pac_Action = kWalk;
    const float before = s.Pac_X;
    s.Pac_X = s.Pac_X - kStep;

    // The character arrives when it reaches or passes its spot coming from
    // the right, so that it stops for any window width, whether or not the
    // spot lies a whole number of steps from where it set off. Walking off
    // from the spot it goes on.
    const float spot = Pac_TalkSpot();
    const bool arrives = before > spot && s.Pac_X <= spot;
    if (arrives)
        s.Pac_X = spot;
    view.moveCharacter(s.Pac_X);

    if (arrives) {
        s.Pac_Action = kTalk;
        view.showBubble(s.Pac_CurrentMessage, Pac_KindIcon(s.Pac_Kinds[0]));
    }

    if (s.Pac_X <= kOffScreen) {
        if (s.Pac_Exiting) {
            Pac_EndProgram();
        } else if (s.PacHelperOn) {
            // Off screen, the greeting brings it back in from the right edge
            // (with the first waiting message, if there is one).
            Pac_Say(QStringLiteral("Hi, I'm Pac-Man! How can I help you?"), QStringLiteral("Information"));
        } else {
            s.Pac_Action.clear();
            view.unloadWindow();
        }
    }
}

void Pacman_Animation_Timer_Timer(PacCharacterView& view)
{
    PacHelperState& s = PAC();

    for (s.Pac_StepLoop = 0; s.Pac_StepLoop < kStepsPerTick; ++s.Pac_StepLoop) {
        if (s.Pac_Action == kWalk)
            Pac_WalkStep(view);
    }

    if (s.Pac_Action == kWalk) {
        view.drawFrame(PacFace::WalkL, s.Pac_Frame);
        if (view.bubbleVisible())
            Pac_HideBubble();
    }

    if (s.Pac_Action == kTalk) {
        if (s.Pac_TalkTicks >= bubbleLength() + 10) {
            s.Pac_Frame = kRestFrame;
            s.Pac_LastFrame = kRestFrame;
            s.Pac_Action.clear();
            s.Pac_TalkTicks = 0;
            // A warning's bubble stays up through the angry cycle.
            if (!angers(s.Pac_Kinds[0]))
                Pac_HideBubble();
            if (s.Pac_Exiting)
                s.Pac_Action = kWalk;
        }
        PacFace face;
        if (Pac_FaceOfKind(s.Pac_Kinds[0], &face))
            view.drawFrame(face, s.Pac_Frame);
        s.Pac_TalkTicks = qint16(s.Pac_TalkTicks + 1);
    }

    if (angers(s.Pac_Kinds[0]) && s.Pac_Action.isEmpty()) {
        s.Pac_Kinds[0] = kMad;
        s.Pac_TalkTicks = 0;
        s.Pac_Action = kTalk;
        s.Pac_LastFrame = 7;
    }

    s.Pac_Frame = s.Pac_Frame >= s.Pac_LastFrame ? 0 : qint16(s.Pac_Frame + 1);
}

void cmdStop_Talk_Click()
{
    PacHelperState& s = PAC();
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    s.Pac_TalkTicks = 999;
    s.Pac_IsQuestion[0] = false;
    Pac_HideBubble();
    // The talk ends at the next tick as an angry one: no angry cycle follows.
    if (angers(s.Pac_Kinds[0]))
        s.Pac_Kinds[0] = kMad;
}

PacPlacement Pac_PlaceBesideFrame(const QRect& screen, const QRect& frame, int ownWidth, int frameMinWidth)
{
    PacPlacement placed{QPoint(frame.x() - ownWidth, frame.y()), frame};
    if (placed.window.x() >= screen.x())
        return placed;

    // Too wide for both: the window keeps to the screen's left edge and the
    // frame makes room, as far as the screen allows.
    placed.window.setX(screen.x());
    QRect& f = placed.frame;
    f.moveLeft(screen.x() + ownWidth);
    const int screenRight = screen.x() + screen.width();
    if (f.x() + f.width() > screenRight) {
        f.setWidth(std::max({screenRight - f.x(), frameMinWidth, 1}));
        if (f.x() + f.width() > screenRight)
            f.moveLeft(std::max(screenRight - f.width(), screen.x()));
    }
    return placed;
}
