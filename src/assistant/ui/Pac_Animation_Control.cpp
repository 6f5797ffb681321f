/*
 * Loads the character's frames, five arrays of nine pictures, from the program folder when the
 * control is built, with pure red masked out. It then starts a 40 ms timer, and each tick hands
 * the window's view to the shared tick function. showFrame picks a stored picture and asks for a
 * repaint, which paintEvent draws at the control's top left.
 */
#include "assistant/ui/Pac_Animation_Control.h"

#include "core/LIB_Vantrel.h"
#include "platform/WinPath.h"

#include <QBitmap>
#include <QPainter>
#include <QTimer>

namespace {

// The picture arrays' files in "\Gfx\Pac\", by PacFace.
const char* const kArrayNames[] = {"PacWalkL", "PacTalk", "PacSad", "PacCritical", "PacMad"};

// The frames are drawn on pure red, which the mask leaves out.
QPixmap loadFrame(const QString& name)
{
    QPixmap picture(platform::nativePath(ProgramFolder() + QStringLiteral("\\Gfx\\Pac\\") + name));
    if (!picture.isNull())
        picture.setMask(picture.createMaskFromColor(QColor(255, 0, 0), Qt::MaskInColor));
    return picture;
}

}  // namespace

Pac_Animation_Control::Pac_Animation_Control(QWidget* parent, PacCharacterView& view)
    : QWidget(parent), m_view(view)
{
    // File names join the array's name and the frame index 0..8, such as "PacTalk3.bmp".
    for (size_t face = 0; face < m_frames.size(); ++face) {
        for (size_t i = 0; i < m_frames[face].size(); ++i)
            m_frames[face][i] = loadFrame(QStringLiteral("%1%2.bmp").arg(QLatin1String(kArrayNames[face])).arg(i));
    }

    Pacman_Animation_Timer = new QTimer(this);
    Pacman_Animation_Timer->setInterval(40);
    connect(Pacman_Animation_Timer, &QTimer::timeout, this, &Pac_Animation_Control::Pacman_Animation_Timer_Timer);
    Pacman_Animation_Timer->start();
}

void Pac_Animation_Control::Pacman_Animation_Timer_Timer() { ::Pacman_Animation_Timer_Timer(m_view); }

void Pac_Animation_Control::showFrame(PacFace face, int frame)
{
    // An index out of range leaves the shown frame and the picture as they were.
    if (frame < 0 || frame > 8)
        return;
    m_face = face;
    m_frame = frame;
    m_picture = m_frames[size_t(face)][size_t(frame)];
    update();
}

void Pac_Animation_Control::paintEvent(QPaintEvent*)
{
    // A picture that failed to load leaves the control undrawn.
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
