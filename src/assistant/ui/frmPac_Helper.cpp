#include "assistant/ui/frmPac_Helper.h"

#include "core/LIB_Vantrel.h"
#include "widgets/SkinChrome.h"
#include "core/Pac_Helper.h"
#include "assistant/ui/PacWindowsQt.h"
#include "assistant/ui/Pac_Animation_Control.h"
#include "widgets/Frame.h"
#include "widgets/frmPac_InputBox.h"
#include "platform/Twips.h"
#include "platform/WinPath.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>

using platform::twipsToPixels;

namespace {

frmPac_Helper* g_helper = nullptr;

// Design values, twips.
constexpr double kClientWidth = 3510;
constexpr double kClientHeight = 3015;
constexpr double kOuterWidth = 3600;  // the client plus the fixed single border
constexpr double kCharacterTop = 2040;
constexpr double kCharacterWidth = 1095;
constexpr double kCharacterHeight = 975;

const QColor kBackground(0x80, 0x00, 0x80);
const QColor kBubbleFill(0xC0, 0xC0, 0xFF);
const QColor kLabelText(0x00, 0x00, 0xFF);

// The bubble's shapes: the body, the three circles of its trail down to the
// character, and the frame round the stop button. Twips, with the border
// width in pixels.
struct BubbleShape {
    double left, top, width, height;
    bool rounded;
    double border;
};
constexpr BubbleShape kShapes[] = {
    {360, 120, 2535, 1695, true, 5},   // Shape1
    {840, 1920, 255, 255, false, 3},   // Shape2(0)
    {600, 1680, 375, 375, false, 4},   // Shape2(1)
    {1080, 2040, 135, 135, false, 2},  // Shape2(2)
    {2520, 1200, 855, 855, true, 4},   // Shape2(3)
};

QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// ImageList_vbType: the kind icons, on grey that the mask leaves out.
QIcon kindIcon(const QString& kind)
{
    QPixmap picture(platform::nativePath(ProgramFolder() + QStringLiteral("\\Gfx\\Pac\\Kind") + kind + ".bmp"));
    if (picture.isNull())
        return QIcon();
    picture.setMask(picture.createMaskFromColor(QColor(0xC0, 0xC0, 0xC0), Qt::MaskInColor));
    return QIcon(picture);
}

}  // namespace

frmPac_Helper* frmPac_Helper::instance() { return g_helper; }

frmPac_Helper* frmPac_Helper::load()
{
    if (!g_helper) {
        g_helper = new frmPac_Helper(frame::window());
        g_helper->Form_Load();
    }
    return g_helper;
}

frmPac_Helper::frmPac_Helper(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The character talks beside the window the user works in and leaves it
    // the keyboard: shown, its window is not made the active one.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Pac-Man Helper v1.5"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);

    lblPac_Label = new QLabel(this);
    // Messages carry file names and the contents of packages: never markup.
    lblPac_Label->setTextFormat(Qt::PlainText);
    lblPac_Label->setAlignment(Qt::AlignCenter);
    lblPac_Label->setWordWrap(true);
    lblPac_Label->setFont(skin::captionFont(9.75));
    QPalette labelPalette = lblPac_Label->palette();
    labelPalette.setColor(QPalette::WindowText, kLabelText);
    lblPac_Label->setPalette(labelPalette);
    // Drawn at 600, 360, 2055 by 1215 twips; it takes the bubble's whole
    // inside, so that a long message (a path, a long file name) still fits:
    // centred, a short one stands where it was drawn. The frame round the
    // stop button reaches into its right edge: the text keeps clear of it.
    lblPac_Label->setGeometry(twipsRect(600, 240, 2055, 1455));

    const char* const kinds[] = {"Information", "Question", "Warning", "Critical"};
    for (size_t i = 0; i < ImageList_vbType.size(); ++i)
        ImageList_vbType[i] = kindIcon(QLatin1String(kinds[i]));

    cmdStop_Talk = new QPushButton(this);
    cmdStop_Talk->setGeometry(twipsRect(2640, 1320, 615, 615));
    cmdStop_Talk->setIconSize(QSize(33, 34));
    cmdStop_Talk->setFocusPolicy(Qt::NoFocus);
    cmdStop_Talk->setToolTip(QStringLiteral("Stop Talking"));
    cmdStop_Talk->setStyleSheet(QStringLiteral("QPushButton { background: #C0C0FF; border: 2px outset #E0E0FF; }"
                                               "QPushButton:pressed { border-style: inset; }"));
    connect(cmdStop_Talk, &QPushButton::clicked, this, [] { cmdStop_Talk_Click(); });

    Pac_Helper = new Pac_Animation_Control(this, *this);
    Pac_Helper->setGeometry(twipsRect(1200, kCharacterTop, kCharacterWidth, kCharacterHeight));

    lblPac_Label->hide();
    cmdStop_Talk->hide();
    setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
}

frmPac_Helper::~frmPac_Helper()
{
    if (g_helper == this)
        g_helper = nullptr;
}

void frmPac_Helper::Form_Load()
{
    if (auto* windows = dynamic_cast<PacWindowsQt*>(Pac_Windows()))
        windows->setAssistantWindow(this);
    placeBesideFrame();
}

// The end positions are reached at once.
void frmPac_Helper::placeBesideFrame()
{
    QWidget* const host = frame::window();
    QScreen* screen = host ? host->screen() : this->screen();
    if (!host || !screen)
        return;
    const QRect outer = host->frameGeometry();
    const int border = outer.width() - host->width();
    const PacPlacement placed = Pac_PlaceBesideFrame(screen->availableGeometry(), outer, twipsToPixels(kOuterWidth),
                                                     host->minimumSizeHint().width() + border);
    move(placed.window);
    if (placed.frame != outer) {
        host->move(placed.frame.topLeft());
        host->resize(placed.frame.width() - border, host->height());
    }
}

void frmPac_Helper::unload(bool frameClosing)
{
    m_frameClosing = frameClosing;
    close();
}

void frmPac_Helper::closeEvent(QCloseEvent* event)
{
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    event->accept();
}

void frmPac_Helper::Form_Unload()
{
    Pac_Helper->Pacman_Animation_Timer->stop();
    if (g_helper == this)
        g_helper = nullptr;
    if (auto* windows = dynamic_cast<PacWindowsQt*>(Pac_Windows()); windows && windows->assistantWindow() == this)
        windows->setAssistantWindow(nullptr);
    // Out of sight before any message the unload hands to a box.
    hide();
    Pac_WindowUnload(m_frameClosing);
}

double frmPac_Helper::widthTwips() const
{
    return platform::pixelsToTwips(width()) + (kOuterWidth - kClientWidth);
}

void frmPac_Helper::drawFrame(PacFace face, int frame) { Pac_Helper->showFrame(face, frame); }

void frmPac_Helper::moveCharacter(float x) { Pac_Helper->move(twipsToPixels(x), Pac_Helper->y()); }

void frmPac_Helper::showBubble(const QString& text, int icon)
{
    if (icon >= 1 && icon <= 4) {
        m_icon = icon;
        cmdStop_Talk->setIcon(ImageList_vbType[size_t(icon - 1)]);
    }
    m_bubbleText = text;
    setLabelText(text);
    m_bubbleShown = true;
    cmdStop_Talk->show();
    lblPac_Label->show();
    update();
}

void frmPac_Helper::hideBubble()
{
    m_bubbleShown = false;
    cmdStop_Talk->hide();
    lblPac_Label->hide();
    update();
}

namespace {

// How a text wraps in a label of `width` pixels: its height, and how far to
// the right its lines below `lowRowsFrom` (from the top of a label of
// `labelHeight`, the text centred in it) reach.
struct Wrapped {
    int height = 0;
    int lowRowsRight = 0;
};

Wrapped wrap(const QString& text, const QFont& font, int width, int labelHeight, int lowRowsFrom)
{
    // Its line ends break lines, as they do in the label.
    QString broken = text;
    broken.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    broken.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(broken, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<QTextLine> lines;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.push_back(line);
    }
    layout.endLayout();
    Wrapped wrapped;
    wrapped.height = int(std::ceil(y));
    const qreal top = (labelHeight - y) / 2;
    for (const QTextLine& line : lines) {
        if (top + line.y() + line.height() > lowRowsFrom)
            wrapped.lowRowsRight = std::max(wrapped.lowRowsRight, int(std::ceil((width + line.naturalTextWidth()) / 2)));
    }
    return wrapped;
}

}  // namespace

// The label's text as large as it fits, down to 6 points, with the same
// chances to break a path or a long name as the question box gives it. The
// frame round the stop button reaches into the label's lower right corner:
// when the text's lower lines would run into it, the text is set narrower.
// A text that does not fit even so is cut with "...".
void frmPac_Helper::setLabelText(const QString& text)
{
    const QRect label = lblPac_Label->geometry();
    const int clearOfButton = twipsToPixels(2520) - label.x();
    const int buttonTop = twipsToPixels(1200) - label.y();
    QFont font = skin::captionFont(9.75);
    QString shown;
    int margin = 0;
    bool fits = false;
    const auto fitsIn = [&](const QString& candidate, int width) {
        const Wrapped wrapped = wrap(candidate, font, width, label.height(), buttonTop);
        return wrapped.height <= label.height() && wrapped.lowRowsRight <= clearOfButton;
    };
    for (double size = 9.75; size >= 6 && !fits; size -= 0.75) {
        font.setPointSizeF(size);
        const QFontMetrics metrics(font);
        for (int width : {label.width(), clearOfButton}) {
            shown = frmPac_InputBox::withBreakChances(text, metrics, width);
            margin = label.width() - width;
            fits = fitsIn(shown, width);
            if (fits)
                break;
        }
    }
    if (!fits) {
        // Too long even in the smallest letters: as much as the bubble holds,
        // then "...", clear of the button; the tooltip holds it whole.
        const QFontMetrics metrics(font);
        qsizetype low = 0, high = text.size();
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (fitsIn(frmPac_InputBox::withBreakChances(text.left(mid) + QStringLiteral("..."), metrics, clearOfButton),
                       clearOfButton))
                low = mid;
            else
                high = mid - 1;
        }
        shown = frmPac_InputBox::withBreakChances(text.left(low) + QStringLiteral("..."), metrics, clearOfButton);
        margin = label.width() - clearOfButton;
    }
    lblPac_Label->setContentsMargins(0, 0, margin, 0);
    lblPac_Label->setFont(font);
    lblPac_Label->setText(shown);
    // Whole in the tooltip, should even the smallest text not hold it.
    lblPac_Label->setToolTip(text);
}

void frmPac_Helper::paintEvent(QPaintEvent*)
{
    if (!m_bubbleShown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(kBubbleFill);
    for (const BubbleShape& shape : kShapes) {
        painter.setPen(QPen(Qt::black, shape.border));
        const QRectF r = QRectF(twipsRect(shape.left, shape.top, shape.width, shape.height))
                             .adjusted(shape.border / 2, shape.border / 2, -shape.border / 2, -shape.border / 2);
        if (shape.rounded)
            painter.drawRoundedRect(r, 12, 12);
        else
            painter.drawEllipse(r);
    }
}
