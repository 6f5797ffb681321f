/*
 * Shared pieces of the program's skin: picture reading from the Gfx folder, palettes, fonts and
 * key handling for skinned controls. SkinImage and SkinCaption turn a left click, or Enter and
 * Space, into a clicked signal, while the arrow keys move the focus and letters run access keys.
 * HoverChrome swaps a button to its "_Over" picture and highlight colour, and back to black.
 * Unfold resizes a screen step by step on a timer, and VideoLoop shows numbered JPEG frames in
 * turn. While any PictureScope is alive, SkinImage::setPicture reads each path once and reuses the
 * pixmap.
 */
#include "widgets/SkinChrome.h"

#include "core/LIB_Vantrel.h"
#include "core/Settings.h"
#include "platform/Twips.h"
#include "platform/WinPath.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

// The program's own bitmaps are uncompressed 24-bit BMP files, read here
// directly: QImageReader loads every image plugin on its first read, which
// the first window should not wait for. Any other file, or one damaged,
// gives a null image and goes to QImageReader.
QImage readPlainBitmap(const QString& nativePath)
{
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The two fixed headers of the uncompressed BMP form are 54 bytes together; a shorter file, or
    // one not starting with "BM", is left to QImageReader.
    const QByteArray head = file.read(54);
    if (head.size() < 54 || !head.startsWith("BM"))
        return {};
    const char* h = head.constData();
    const quint32 offset = qFromLittleEndian<quint32>(h + 10);
    const qint32 width = qFromLittleEndian<qint32>(h + 18);
    const qint32 height = qFromLittleEndian<qint32>(h + 22);
    // Only the layout the program's bitmaps use passes here: that header size, one plane, 24 bits
    // per pixel, no compression, a positive width and a nonzero height within ±32767.
    if (qFromLittleEndian<quint32>(h + 14) != 40 || qFromLittleEndian<quint16>(h + 26) != 1
        || qFromLittleEndian<quint16>(h + 28) != 24 || qFromLittleEndian<quint32>(h + 30) != 0 || width <= 0
        || width > 32767 || height == 0 || height < -32767 || height > 32767)
        return {};
    const qint64 rows = std::abs(height);
    // Each row is padded to a multiple of 4 bytes. For example, a width of 5 gives 15 bytes, and
    // (15 + 3) & ~3 gives a stride of 16.
    const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
    // The pixels start at the offset the header names, which need not be right after the headers.
    if (!file.seek(offset))
        return {};
    const QByteArray pixels = file.read(stride * rows);
    // A file cut short gives a null image rather than part of a picture.
    if (pixels.size() != stride * rows)
        return {};
    QImage image(width, int(rows), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (qint64 y = 0; y < rows; ++y) {
        // Bottom row first, unless the height is negative.
        const auto* in = reinterpret_cast<const uchar*>(pixels.constData()) + stride * (height > 0 ? rows - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        // Each pixel is stored blue, green, red, while qRgb takes red, green, blue.
        for (qint32 x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    // The resolution in the header is kept on the image.
    image.setDotsPerMeterX(qFromLittleEndian<qint32>(h + 38));
    image.setDotsPerMeterY(qFromLittleEndian<qint32>(h + 42));
    return image;
}

// Reads a picture file; a null pixmap when it is missing or no picture.
QPixmap readPicture(const QString& path)
{
    const QString native = platform::nativePath(path);
    QImage image = readPlainBitmap(native);
    if (image.isNull()) {
        QImageReader reader(native);
        // A file the plain reader rejects is recognised by its bytes, not by its extension.
        reader.setDecideFormatFromContent(true);
        image = reader.read();
    }
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// Only the Active and Inactive groups change, so a disabled widget keeps the palette's Disabled
// colour.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    widget->setPalette(palette);
}

// Calls a handler on each mouse move over the widget it is made for. As that widget's child it is
// deleted with it. It returns false, so the widget still gets the move.
class MoveFilter : public QObject {
public:
    MoveFilter(QWidget* widget, std::function<void()> handler) : QObject(widget), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove && watched == parent())
            m_handler();
        return false;
    }

private:
    std::function<void()> m_handler;
};

// The event position is relative to the widget, so a release dragged outside it is no click.
bool insideWidget(const QWidget* widget, const QMouseEvent* event)
{
    return widget->rect().contains(event->position().toPoint());
}

bool plainKey(const QKeyEvent* event)
{
    // Keypad keys count as plain, since the keypad's Enter carries KeypadModifier.
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isPressKey(const QKeyEvent* event)
{
    const int key = event->key();
    return plainKey(event) && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}

// The keys a skinned control takes besides Enter and Space: the arrow keys
// move the focus as Tab and Shift+Tab do, and a plain letter runs the access
// key of that letter. True when the key was taken.
bool takeSkinnedKey(QWidget* control, QKeyEvent* event)
{
    if (!plainKey(event))
        return false;
    int tab = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        tab = Qt::Key_Backtab;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        tab = Qt::Key_Tab;
        break;
    default:
        break;
    }
    // The arrow is sent to the control as a Tab or Backtab press with no modifier, which QWidget's
    // own handling turns into a move along the focus chain.
    if (tab != 0) {
        QKeyEvent move(QEvent::KeyPress, tab, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &move);
    } else if (event->key() < Qt::Key_A || event->key() > Qt::Key_Z
               || !skin::runAccessKey(control->window(), QChar(event->key()))) {
        return false;
    }
    event->accept();
    return true;
}

}  // namespace

namespace skin {

// Each of the four measures is converted to pixels on its own.
void placeTwips(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(platform::twipsToPixels(left), platform::twipsToPixels(top), platform::twipsToPixels(width),
                        platform::twipsToPixels(height));
}

void setBlackBackground(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    // Without auto-fill the widget does not paint its Window colour, and the black would not show.
    widget->setAutoFillBackground(true);
}

void applyLcarsPalette(QWidget* widget)
{
    QPalette palette = widget->palette();
    // Active and Inactive get the same colours, so a window looks the same when it loses the
    // focus. In the Disabled group only the text and base colours are set.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, Qt::black);
        palette.setColor(group, QPalette::WindowText, Peach);
        palette.setColor(group, QPalette::Base, Qt::black);
        palette.setColor(group, QPalette::AlternateBase, QColor(0x1A, 0x1A, 0x2A));
        palette.setColor(group, QPalette::Text, Peach);
        palette.setColor(group, QPalette::Button, QColor(0x22, 0x22, 0x33));
        palette.setColor(group, QPalette::ButtonText, Peach);
        palette.setColor(group, QPalette::Highlight, Orange);
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
        palette.setColor(group, QPalette::Light, Blue);
        palette.setColor(group, QPalette::Mid, QColor(0x66, 0x66, 0x99));
        palette.setColor(group, QPalette::Dark, QColor(0x33, 0x33, 0x55));
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x66, 0x55, 0x44));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x66, 0x55, 0x44));
    palette.setColor(QPalette::Disabled, QPalette::Base, Qt::black);
    widget->setPalette(palette);
}

void styleCheckBox(QWidget* checkBox)
{
    checkBox->setStyleSheet(QStringLiteral(
        "QCheckBox::indicator { width: 12px; height: 12px; border: 2px solid #9999FF; border-radius: 4px;"
        " background: #000000; }"
        "QCheckBox::indicator:checked { background: #FF9900; border-color: #FFCC99; }"
        "QCheckBox::indicator:disabled { border-color: #444466; }"
        // The keyboard's focus in the skin's white, as on the skinned buttons.
        "QCheckBox::indicator:focus { border-color: #FFFFFF; }"));
}

QFont captionFont(double pointSize)
{
    QFont font(QStringLiteral("Comic Sans MS"));
    // The first family in the list that is installed is used, so the same call works on systems
    // without the Windows fonts.
    font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

QFont titleFont(double pointSize)
{
    QFont font(QStringLiteral("Franklin Gothic Medium"));
    font.setFamilies({QStringLiteral("Franklin Gothic Medium"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

QFont readoutFont(double pointSize)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

// Gives the path in Windows form. For example, "Exit.bmp" gives ProgramFolder() followed by
// "\Gfx\Exit.bmp", which readPicture turns into a native path.
QString gfxPath(const QString& name) { return ProgramFolder() + QStringLiteral("\\Gfx\\") + name; }

QString overPicture(const QString& picture)
{
    // For example, "Exit.bmp" gives "Exit_Over.bmp", and a name with no dot, "Exit", gives
    // "Exit_Over".
    const int dot = picture.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return picture + QStringLiteral("_Over");
    return picture.left(dot) + QStringLiteral("_Over") + picture.mid(dot);
}

void onMouseMove(QWidget* widget, std::function<void()> handler)
{
    // Tracking is needed so that moves with no button held also reach the filter.
    widget->setMouseTracking(true);
    widget->installEventFilter(new MoveFilter(widget, std::move(handler)));
}

}  // namespace skin

// ---------------------------------------------------------------------------

SkinImage::SkinImage(QWidget* parent) : QLabel(parent)
{
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

namespace {

// The bitmaps read within the open picture scopes, by path.
int g_pictureScopes = 0;
// A function-local static, so the cache exists from its first use.
QHash<QString, QPixmap>& scopedPictures()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

}  // namespace

skin::PictureScope::PictureScope()
{
    ++g_pictureScopes;
}

skin::PictureScope::~PictureScope()
{
    // Scopes nest: the cache empties only when the outermost scope ends.
    if (--g_pictureScopes == 0)
        scopedPictures().clear();
}

// Outside any scope each call reads the file. Inside one, the first call for a path reads it and
// later calls reuse the pixmap. A failed read leaves a null entry, so the next call tries the file
// again. On false, the shown picture and m_file stay as they were.
bool SkinImage::setPicture(const QString& gfxName)
{
    const QString path = skin::gfxPath(gfxName);
    if (g_pictureScopes == 0)
        return loadPicture(path);
    QPixmap& pixmap = scopedPictures()[path];
    if (pixmap.isNull())
        pixmap = readPicture(path);
    if (pixmap.isNull())
        return false;
    setPixmap(pixmap);
    m_file = path;
    return true;
}

void SkinImage::setKeyboardButton(const QString& name)
{
    // Tab reaches it, and a click puts the focus on it as on any button.
    setFocusPolicy(Qt::StrongFocus);
    // The name is the button's only text for tooltips and accessibility, since the image itself
    // shows none.
    setToolTip(name);
    setAccessibleName(name);
}

bool SkinImage::loadPicture(const QString& path)
{
    const QPixmap pixmap = readPicture(path);
    if (pixmap.isNull())
        return false;
    setPixmap(pixmap);
    m_file = path;
    return true;
}

void SkinImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void SkinImage::paintEvent(QPaintEvent*)
{
    // The skin looks the same while its screen is disabled (a section is open).
    const QPixmap picture = pixmap();
    // With neither a picture nor the focus nothing is drawn; with the focus but no picture, only
    // the ring is drawn.
    if (picture.isNull() && !hasFocus())
        return;
    QPainter painter(this);
    // Stretched, the picture fills the whole widget; otherwise it keeps its own size at the top
    // left.
    if (m_stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), picture);
    } else {
        painter.drawPixmap(0, 0, picture);
    }
    if (hasFocus())
        skin::paintFocusRing(painter, rect());
}

void SkinImage::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseMoved();
}

void SkinImage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Every button gives mousePressed, but only a left press can become a click.
    m_pressed = event->button() == Qt::LeftButton;
    emit mousePressed();
}

void SkinImage::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A click needs a left press and a left release inside the widget.
    const bool click = m_pressed && event->button() == Qt::LeftButton && insideWidget(this, event);
    m_pressed = false;
    emit mouseReleased();
    if (click)
        emit clicked();
}

void SkinImage::keyPressEvent(QKeyEvent* event)
{
    // An image without Tab focus, such as one never made a keyboard button, handles keys as a
    // plain label does.
    if (!(focusPolicy() & Qt::TabFocus)) {
        QLabel::keyPressEvent(event);
        return;
    }
    if (isPressKey(event)) {
        // Held down, the key repeats: the press counts once, as the mouse's.
        event->accept();
        // m_keyDown also keeps a second press key, pressed while the first is held, from giving a
        // second mousePressed.
        if (!event->isAutoRepeat() && !m_keyDown) {
            m_keyDown = true;
            emit mousePressed();
        }
        return;
    }
    if (takeSkinnedKey(this, event))
        return;
    QLabel::keyPressEvent(event);
}

void SkinImage::keyReleaseEvent(QKeyEvent* event)
{
    // Only the release after a counted press gives mouseReleased and then clicked. Other releases
    // go to QLabel.
    if (m_keyDown && isPressKey(event) && !event->isAutoRepeat()) {
        event->accept();
        m_keyDown = false;
        emit mouseReleased();
        emit clicked();
        return;
    }
    QLabel::keyReleaseEvent(event);
}

void SkinImage::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    // Repaints so that the focus ring appears, or disappears in focusOutEvent.
    update();
}

void SkinImage::focusOutEvent(QFocusEvent* event)
{
    // A key held while the focus goes is let go with it: nothing goes on
    // repeating.
    if (m_keyDown) {
        // Unlike a key release, losing the focus gives mouseReleased but no clicked.
        m_keyDown = false;
        emit mouseReleased();
    }
    QLabel::focusOutEvent(event);
    update();
}

// ---------------------------------------------------------------------------

SkinCaption::SkinCaption(const QString& text, QWidget* parent) : QLabel(parent)
{
    // Plain text format keeps a caption's characters from being read as markup.
    setTextFormat(Qt::PlainText);
    setText(text);
    setMouseTracking(true);
    setFont(skin::captionFont());
    setForeColor(skin::Black);
    // A disabled caption (a command that cannot run yet, the menu while a
    // section is open) is drawn dimmed, in a brown that still reads on every
    // button of the skin.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x4A, 0x34, 0x18));
    setPalette(palette);
    // Tab reaches it, and a click puts the focus on what was clicked, as on
    // any button: the ring follows the user.
    setFocusPolicy(Qt::StrongFocus);
}

void SkinCaption::setAccessKey(QChar key)
{
    // The key is stored in upper case for skin::drawLabelText and is registered to run activate().
    m_accessKey = key.toUpper();
    skin::addAccessKey(this, key, [this] { activate(); });
    update();
}

void SkinCaption::activate()
{
    // A hidden or disabled caption ignores its access key, Enter and Space.
    if (!isVisible() || !isEnabled())
        return;
    // The focus moves before clicked is emitted, so the ring is on the caption while its command
    // runs.
    setFocus(Qt::ShortcutFocusReason);
    emit clicked();
}

void SkinCaption::setPlainFocusFrame(bool plain)
{
    // Plain draws the style's focus rectangle inside the contents; otherwise the skin's ring is
    // drawn around the whole widget.
    m_plainFocus = plain;
    update();
}

void SkinCaption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    skin::drawLabelText(painter, this, m_accessKey);
    if (!hasFocus())
        return;
    if (m_plainFocus) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = contentsRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    } else {
        skin::paintFocusRing(painter, rect());
    }
}

void SkinCaption::keyPressEvent(QKeyEvent* event)
{
    if (isPressKey(event)) {
        event->accept();
        // Unlike SkinImage, a caption clicks on the key press itself, and a held key clicks only
        // once.
        if (!event->isAutoRepeat())
            activate();
        return;
    }
    if (takeSkinnedKey(this, event))
        return;
    QLabel::keyPressEvent(event);
}

void SkinCaption::setForeColor(const QColor& color)
{
    // m_color is kept beside the palette; HoverChrome::reset compares the caption's fore colour
    // with skin::Black.
    m_color = color;
    setTextColor(this, color);
}

void SkinCaption::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseMoved();
}

void SkinCaption::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A caption gives no press signal of its own; a press only arms the click.
    m_pressed = event->button() == Qt::LeftButton;
}

void SkinCaption::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool click = m_pressed && event->button() == Qt::LeftButton && insideWidget(this, event);
    m_pressed = false;
    if (click)
        emit clicked();
}

// ---------------------------------------------------------------------------

void HoverChrome::over(const HoverButton& button, std::uint32_t beepFlags, bool recolourEveryMove)
{
    // The first move over a button after a reset swaps in its "_Over" picture and beeps. Unless
    // recolourEveryMove is set, it also recolours the caption once. Later moves only recolour, and
    // only when recolourEveryMove is set.
    if (!HoverShown) {
        // A picture that cannot be read leaves the button as it is.
        if (button.image)
            button.image->setPicture(skin::overPicture(button.picture));
        PlaySfx(QStringLiteral("OverBeep.wav"), beepFlags);
        if (button.caption && !recolourEveryMove)
            button.caption->setForeColor(button.highlight);
    }
    HoverShown = true;
    if (button.caption && recolourEveryMove)
        button.caption->setForeColor(button.highlight);
}

void HoverChrome::reset(const std::vector<HoverButton>& buttons)
{
    if (HoverShown) {
        for (const HoverButton& button : buttons) {
            // Buttons whose caption is already black are left alone, as are buttons with no
            // caption. Their pictures stay as they are.
            if (!button.caption || button.caption->foreColor() == skin::Black)
                continue;
            if (button.image)
                button.image->setPicture(button.picture);
            button.caption->setForeColor(skin::Black);
        }
    }
    HoverShown = false;
}

// ---------------------------------------------------------------------------

Unfold::Unfold(QWidget* screen, QTimer* timer, Side side, double threshold, std::optional<double> settle,
               QObject* parent)
    : QObject(parent), m_screen(screen), m_timer(timer), m_side(side), m_threshold(threshold), m_settle(settle)
{
}

void Unfold::start(double from)
{
    m_size = from;
    // The starting size is shown at once, before the first tick.
    apply();
    m_timer->start();
}

void Unfold::tick()
{
    // For a Step of 100 and a threshold of 300, starting from 0, three ticks give 100, 200 and
    // 300. The fourth tick finds the threshold reached, snaps to the settle size if there is one,
    // and stops. Without a settle size the last growth can pass the threshold.
    if (m_size < m_threshold) {
        m_size += Step;
    } else {
        if (m_settle)
            m_size = *m_settle;
        m_timer->stop();
    }
    apply();
}

void Unfold::apply()
{
    // m_size is in twips and is converted only here.
    int pixels = platform::twipsToPixels(m_size);
    // A window of no width is not mapped on X11 until it grows, and the
    // window manager then places it where it likes (the screen's corner)
    // instead of where it was put: a window unfolds from one pixel.
    if (m_screen->isWindow())
        pixels = std::max(pixels, 1);
    if (m_side == Side::Width)
        m_screen->resize(pixels, m_screen->height());
    else
        m_screen->resize(m_screen->width(), pixels);
}

// ---------------------------------------------------------------------------

VideoLoop::VideoLoop(SkinImage* picture, QTimer* timer, const QString& prefix, int first, int last, int digits,
                     QObject* parent)
    : QObject(parent),
      VideoFrame(qint16(first)),
      m_picture(picture),
      m_timer(timer),
      m_prefix(prefix),
      m_first(first),
      m_last(last),
      m_digits(digits)
{
}

QString VideoLoop::framePath(int frame) const
{
    // For example, prefix "Warp", 3 digits and frame 7 give the program folder followed by
    // "\Gfx\VideoFX\Warp007.jpg".
    return ProgramFolder() + QStringLiteral("\\Gfx\\VideoFX\\") + m_prefix +
           QStringLiteral("%1").arg(frame, m_digits, 10, QLatin1Char('0')) + QStringLiteral(".jpg");
}

void VideoLoop::tick()
{
    // The current frame is shown first, then the counter advances. After m_last it wraps to
    // m_first, so first 1 and last 3 show 1, 2, 3, 1 and so on.
    if (!m_picture->loadPicture(framePath(VideoFrame))) {
        // Switches the video off for the next start too; the switch in memory
        // stays, so the other screens keep theirs.
        SaveSetting(QStringLiteral("VideoFX"), QStringLiteral("0"));
        m_timer->stop();
        VideoFrame = 0;
        return;
    }
    ++VideoFrame;
    if (VideoFrame > m_last)
        VideoFrame = qint16(m_first);
}

// A missing frame leaves the shown picture unchanged and switches nothing off.
void VideoLoop::showStill(int frame) { m_picture->loadPicture(framePath(frame)); }

void skin::stopAndDelete(QWidget* screen, std::initializer_list<QTimer*> timers)
{
    // The timers stop first, so no tick reaches a screen that is going away.
    for (QTimer* timer : timers)
        timer->stop();
    screen->hide();
    // The deletion waits for the event loop, so this can be called from the screen's own handlers.
    screen->deleteLater();
}
