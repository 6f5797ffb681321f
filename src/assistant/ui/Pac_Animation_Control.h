#pragma once
// The character on the assistant's window: shows one frame of its pictures,
// with the red background left out so that it takes the character's outline,
// and carries the 40 ms timer that drives the character.

#include "assistant/Pac_Animation.h"

#include <QPixmap>
#include <QWidget>

#include <array>

class QTimer;

class Pac_Animation_Control : public QWidget {
    Q_OBJECT
public:
    // `view`: the window the tick draws on (the control's own window).
    Pac_Animation_Control(QWidget* parent, PacCharacterView& view);

    // Shows frame 0..8 of a picture array; a missing picture shows nothing.
    void showFrame(PacFace face, int frame);
    // The frame shown (face, index); index -1 before the first.
    PacFace shownFace() const { return m_face; }
    int shownFrame() const { return m_frame; }
    const QPixmap& picture() const { return m_picture; }

    QTimer* Pacman_Animation_Timer = nullptr;  // 40 ms, running while loaded

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Pacman_Animation_Timer_Timer();

    PacCharacterView& m_view;
    std::array<std::array<QPixmap, 9>, 5> m_frames;  // by PacFace, then frame
    QPixmap m_picture;
    PacFace m_face = PacFace::Talk;
    int m_frame = -1;
};
