#pragma once
// What every bitmap-skinned screen (main menu, Options, Packager, Game Tools,
// TGL Tools) shares: image and caption controls, the hover highlight and its
// reset, the opening animation, the looping video picture, and the protocol
// by which the main menu opens a section and takes it back.

#include "widgets/Frame.h"
#include "widgets/SkinKeys.h"

#include <QColor>
#include <QLabel>
#include <QObject>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QKeyEvent;
class QTimer;
class QWidget;

namespace skin {

// Caption colours of the skinned buttons.
inline const QColor Black{0, 0, 0};
inline const QColor Grey{0x80, 0x80, 0x80};
inline const QColor White{0xFF, 0xFF, 0xFF};
// The LCARS palette for text drawn on black.
inline const QColor Orange{0xFF, 0x99, 0x00};
inline const QColor Peach{0xFF, 0xCC, 0x99};
inline const QColor Blue{0x99, 0x99, 0xFF};

// Places a widget inside its parent; all four values in twips.
void placeTwips(QWidget* widget, double left, double top, double width, double height);

// A skinned screen and its page frames are black behind their pictures.
void setBlackBackground(QWidget* widget);
// Colours for the ordinary controls of a skinned screen (lists, check boxes).
void applyLcarsPalette(QWidget* widget);
// Check boxes drawn to be seen on black: a blue frame, filled orange when on.
void styleCheckBox(QWidget* checkBox);

// Fonts. The screens were drawn with Windows fonts; Debian's look-alikes stand in.
QFont captionFont(double pointSize = 10);   // button captions: Comic Sans MS, bold
QFont titleFont(double pointSize = 18);     // section titles: Franklin Gothic Medium
QFont readoutFont(double pointSize = 9);    // the number readouts: monospaced

// Full path (Windows form) of a skin bitmap: program folder & "\Gfx\" & name.
QString gfxPath(const QString& name);
// While one lives, each skin bitmap is read from its file once, as the
// folder listings are within a command: the start-up skins the main menu as
// it appears and again as it ends, and six buttons share one bitmap.
// Outside it every skin loader reads its files again.
class PictureScope {
public:
    PictureScope();
    ~PictureScope();
    PictureScope(const PictureScope&) = delete;
    PictureScope& operator=(const PictureScope&) = delete;
};
// The name of a button's picture under the pointer: "X.bmp" gives "X_Over.bmp".
QString overPicture(const QString& picture);

// Runs `handler` for every mouse move over `widget` (and switches on mouse
// tracking for it): backgrounds and page frames that end a hover.
void onMouseMove(QWidget* widget, std::function<void()> handler);

// A screen is loaded once and stays until it unloads: Slot holds the loaded
// one. Loading makes it (with Make) as a child of the frame and runs its Form_Load.
template <class Screen, class Make>
Screen* loadScreen(Screen*& slot, Make make)
{
    if (!slot) {
        slot = make(frame::screenArea());
        slot->Form_Load();
    }
    return slot;
}

// The end of a screen's unload, after its unload steps: its timers stop, the
// slot is emptied at once, and the screen goes once the event that led here
// has been handled.
void stopAndDelete(QWidget* screen, std::initializer_list<QTimer*> timers);
template <class Screen>
void dropScreen(Screen* screen, Screen*& slot, std::initializer_list<QTimer*> timers)
{
    if (slot == screen)
        slot = nullptr;
    stopAndDelete(screen, timers);
}

}  // namespace skin

// An image control: shows one picture file at its natural size and reports
// mouse moves, presses, releases and clicks.
class SkinImage : public QLabel {
    Q_OBJECT
public:
    explicit SkinImage(QWidget* parent = nullptr);

    // An image that works as a button (the logo, the arrows): it takes the
    // focus with Tab or a click, shows it with the skin's ring, and Enter or
    // Space work as the mouse button: pressed while the key is held, a click
    // when it is let go. `name` says what it does (its tooltip).
    void setKeyboardButton(const QString& name);

    // Shows "\Gfx\<name>" of the program folder. When the file is missing or
    // is no picture, false is returned and the control keeps its picture.
    bool setPicture(const QString& gfxName);
    // The same for a picture given by its full path.
    bool loadPicture(const QString& path);
    // The path of the picture shown (empty while it shows none).
    QString pictureFile() const { return m_file; }
    // With Stretch the picture is scaled to the control's size, so that one
    // bitmap serves controls of different sizes; without it the picture is
    // shown at its own size and cut at the control's edges.
    bool Stretch() const { return m_stretch; }
    void setStretch(bool stretch);

signals:
    void mouseMoved();
    void mousePressed();
    void mouseReleased();
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_file;
    bool m_pressed = false;
    bool m_stretch = false;
    bool m_keyDown = false;
};

// A caption label over a skinned button: plain text, a fore colour that the
// hover changes, and click and move reports. It is the button for the
// keyboard: Tab or a click puts the focus on it, Enter and Space run it (see
// above).
class SkinCaption : public QLabel {
    Q_OBJECT
public:
    explicit SkinCaption(const QString& text, QWidget* parent = nullptr);

    QColor foreColor() const { return m_color; }
    void setForeColor(const QColor& color);

    // The access key: the first letter Key of the caption (any case) is
    // underlined and Alt+Key runs the caption. The text stays as it is.
    void setAccessKey(QChar key);
    QChar accessKey() const { return m_accessKey; }
    // Runs the caption as a click does, with the focus on it; nothing while
    // it is hidden or disabled.
    void activate();
    // A link in a plain dialog shows the focus with the platform's frame,
    // not with the skin's ring.
    void setPlainFocusFrame(bool plain);

signals:
    void mouseMoved();
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_color;
    bool m_pressed = false;
    QChar m_accessKey;
    bool m_plainFocus = false;
};

// One skinned button of a hover group: its image, its caption, its normal
// picture and the caption colour while it is lit.
struct HoverButton {
    SkinImage* image = nullptr;
    SkinCaption* caption = nullptr;
    QString picture;
    QColor highlight;
};

// The hover highlight of one screen. Only the first button touched after a
// reset is lit: moving straight from one button onto another keeps the first
// lit until the pointer crosses a border or the background.
class HoverChrome {
public:
    bool HoverShown = false;

    // The pointer is over a button (its image or its caption). The first one
    // shows its "_Over" picture, beeps and takes its highlight colour. With
    // recolourEveryMove the caption takes that colour on every move.
    void over(const HoverButton& button, std::uint32_t beepFlags, bool recolourEveryMove = false);
    // The pointer crossed a border: while a highlight is shown, every listed
    // button whose caption is not black gets its normal picture and a black
    // caption back. Then nothing counts as highlighted.
    void reset(const std::vector<HoverButton>& buttons);
};

// The opening animation of a skinned screen: every tick of its 15 ms timer
// grows one side by 150 twips while it is below a threshold; once it is not,
// the side is set to `settle` (when given) and the timer stops. The size is
// kept in twips, so the steps add up exactly.
class Unfold : public QObject {
    Q_OBJECT
public:
    enum class Side { Width, Height };
    static constexpr double Step = 150;

    Unfold(QWidget* screen, QTimer* timer, Side side, double threshold, std::optional<double> settle,
           QObject* parent = nullptr);

    // Sets the side to `from` twips and starts the timer.
    void start(double from);
    void tick();
    double size() const { return m_size; }

    // Tool screens open at left 1180, top 1740, width 6900 and height 0, and
    // settle at a height of 5065.
    static constexpr double ToolLeft = 1180;
    static constexpr double ToolTop = 1740;
    static constexpr double ToolWidth = 6900;
    static constexpr double ToolHeight = 5065;

private:
    void apply();

    QWidget* m_screen;
    QTimer* m_timer;
    Side m_side;
    double m_threshold;
    std::optional<double> m_settle;
    double m_size = 0;
};

// The looping video picture: every tick of its 50 ms timer shows the next of
// the numbered frames "\Gfx\VideoFX\<prefix><number>.jpg". A frame that
// cannot be shown switches the video off for good: "VideoFX" is stored as
// "0", the timer stops and the frame number goes back to 0.
class VideoLoop : public QObject {
    Q_OBJECT
public:
    VideoLoop(SkinImage* picture, QTimer* timer, const QString& prefix, int first, int last, int digits = 3,
              QObject* parent = nullptr);

    // The next frame to show.
    qint16 VideoFrame = 0;

    void tick();
    // Shows one frame and leaves it (video effects off).
    void showStill(int frame);
    // Full path (Windows form) of a frame.
    QString framePath(int frame) const;
    int first() const { return m_first; }

private:
    SkinImage* m_picture;
    QTimer* m_timer;
    QString m_prefix;
    int m_first;
    int m_last;
    int m_digits;
};
