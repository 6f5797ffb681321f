/*
 * Builds the main menu screen and the two free functions that open and close a section from it.
 * One menu at a time lives in g_menu: load() creates it through skin::loadScreen and shows it,
 * unload() runs Form_Unload and then drops it together with its three timers, and the destructor
 * clears g_menu. The constructor lays out every control in 96 dpi design pixels and wires mouse
 * moves to the hover chrome and clicks to the handlers. Form_Load starts the unfold, the video and
 * the readouts. OpenSection disables the menu around a section's show callback and CloseSection
 * undoes that, each fetching instance() again rather than holding the menu.
 */
#include "shell/ui/frmMainMenu.h"

#include "core/LIB_Vantrel.h"
#include "core/Step.h"
#include "core/Settings.h"
#include "shell/Startup.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmHelp.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmOptions.h"
#include "core/Pac_Helper.h"
#include "gametools/ui/frmGameTools.h"
#include "packager/ui/frmPackager.h"
#include "tgltools/ui/frmTGLTools.h"
#include "platform/Twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// Cleared only by the destructor of the menu it points at, so destroying an older menu cannot wipe
// a newer one.
frmMainMenu* g_menu = nullptr;

// The menu's design client height, and the width at which it stops unfolding.
constexpr double kHeightTwips = 7185;
constexpr double kUnfoldThreshold = 9465;

// The same picture is given to all six hover buttons; only the entry's index tells them apart.
const QString kButtonPicture = QStringLiteral("ButtonMenu.bmp");

// The layout is drawn in pixels of the 96 dpi design (15 twips each).
void place(QWidget* widget, int x, int y, int width, int height)
{
    // Every value is multiplied by 15: the border's x of 16 becomes 240 twips and its width of 214
    // becomes 3210 twips.
    skin::placeTwips(widget, x * 15.0, y * 15.0, width * 15.0, height * 15.0);
}

// A right-aligned plain-text readout whose colour goes in through the palette's WindowText role.
QLabel* readout(QWidget* parent, const QString& text, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(skin::readoutFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// An empty result tells OpenSection to leave the title as it stands.
QString sectionTitle(MenuSection section)
{
    switch (section) {
    case MenuSection::GameTools:
        return QStringLiteral("Game Tools");
    case MenuSection::Packager:
        return QStringLiteral("Packager");
    case MenuSection::Options:
        return QStringLiteral("Options");
    case MenuSection::TGLTools:
        break;  // the TGL Tools screen writes its title when it loads
    }
    // Reached for TGL Tools, and for any value outside the four cases.
    return QString();
}

}  // namespace

void OpenSection(MenuSection section, const std::function<void()>& showSection)
{
    frmMainMenu* menu = frmMainMenu::instance();
    PlaySfx(QStringLiteral("Execute.wav"), 0x20001);
    // Without a loaded menu the section still opens; only the steps on the menu are skipped.
    if (menu)
        menu->sectionCaption(section)->setEnabled(false);
    const QString title = sectionTitle(section);
    if (menu && !title.isEmpty())
        menu->lblTitle->setText(title);
    // The caption is disabled before this call, so a second click cannot open the section again
    // while it loads.
    showSection();
    // The section may have replaced the menu; act on the one loaded now.
    menu = frmMainMenu::instance();
    if (menu) {
        menu->setEnabled(false);
        menu->Hover.HoverShown = true;
    }
}

void CloseSection(MenuSection section)
{
    // The status text is reset even when no menu is loaded.
    if (frmMain* frame = frmMain::instance())
        frame->setStatusText(QStringLiteral("Standing By..."));
    frmMainMenu* menu = frmMainMenu::instance();
    if (!menu)
        return;
    menu->lblTitle->setText(QStringLiteral("Main Menu"));
    menu->sectionCaption(section)->setEnabled(true);
    menu->setEnabled(true);
    // The highlight of the entry that opened the section goes with it: left
    // lit, the entry would look disabled until the pointer crossed the menu.
    menu->imgMenuBorders_MouseMove();
    // The keyboard goes back to the entry that opened the section.
    menu->sectionCaption(section)->setFocus(Qt::OtherFocusReason);
}

frmMainMenu* frmMainMenu::instance() { return g_menu; }

frmMainMenu* frmMainMenu::load()
{
    skin::loadScreen(g_menu, [](QWidget* parent) { return new frmMainMenu(parent); });
    // The menu lies under any section that is open.
    g_menu->lower();
    g_menu->show();
    // The keyboard starts on the first entry, unless a section has it.
    if (g_menu->isEnabled()) {
        QWidget* focus = g_menu->window()->focusWidget();
        // The focus moves only when nothing, the window itself, or one of the menu's own controls
        // has it; a control of any other screen keeps it.
        if (!focus || focus == g_menu->window() || g_menu->isAncestorOf(focus))
            g_menu->lblGameTools->setFocus(Qt::OtherFocusReason);
    }
    return g_menu;
}

void frmMainMenu::unload()
{
    // Runs before the drop, while the menu and its settings can still be read.
    Form_Unload();
    skin::dropScreen(this, g_menu, {MainMenu_Timer, VideoFX_Timer, Digits_Timer});
}

frmMainMenu::frmMainMenu(QWidget* parent) : QWidget(parent)
{
    // Without a parent the menu becomes its own borderless top-level window; with one it is a
    // plain child.
    if (!parent)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Main Menu"));
    skin::setBlackBackground(this);
    // Form_Load sets the height from kHeightTwips; the width is left to the unfold.
    resize(1, 1);

    // Back to front: the LCARS frame, the border round the buttons, the buttons
    // with their captions, then the title, logo, video and readouts.
    imgLCARS = new SkinImage(this);
    place(imgLCARS, 0, 0, 639, 479);

    imgMenuBorders = new SkinImage(this);
    place(imgMenuBorders, 16, 120, 214, 262);

    const QString captions[6] = {QStringLiteral("Game Tools"), QStringLiteral("TGL Tools"),
                                 QStringLiteral("Packager"),   QStringLiteral("Options"),
                                 QStringLiteral("Help"),       QStringLiteral("Exit")};
    SkinCaption* labels[6] = {};
    for (int i = 0; i < 6; ++i) {
        // Buttons are 40 pixels apart and 32 tall, an 8 pixel gap: for i = 2, top is 120 + 15 + 80
        // = 215.
        const int top = 120 + 15 + i * 40;
        imgButton[size_t(i)] = new SkinImage(this);
        place(imgButton[size_t(i)], 38, top, 170, 32);
        labels[i] = new SkinCaption(captions[i], this);
        // Each caption covers exactly its button's rectangle, so both receive the pointer over the
        // same area.
        place(labels[i], 38, top, 170, 32);
        labels[i]->setFont(skin::captionFont(11));
        labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Keeps the right-aligned caption 16 pixels clear of the button's right edge.
        labels[i]->setContentsMargins(0, 0, 16, 0);
    }
    lblGameTools = labels[0];
    lblTGLTools = labels[1];
    lblPackager = labels[2];
    lblOptions = labels[3];
    lblHelp = labels[4];
    lblExit = labels[5];

    lblTitle = new QLabel(this);
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setText(QStringLiteral("Main Menu"));
    lblTitle->setFont(skin::titleFont(20));
    lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        QPalette palette = lblTitle->palette();
        palette.setColor(QPalette::WindowText, skin::Orange);
        lblTitle->setPalette(palette);
    }
    place(lblTitle, 236, 64, 384, 40);

    // The logo is the menu's own picture; no skin loader replaces it.
    imgLogo = new SkinImage(this);
    place(imgLogo, 24, 36, 180, 60);
    imgLogo->setPicture(QStringLiteral("Logo.bmp"));
    imgLogo->setKeyboardButton(QStringLiteral("About Vantrel"));

    imgVideoFX = new SkinImage(this);
    place(imgVideoFX, 270, 110, 320, 200);

    const QString design[7] = {QStringLiteral("47"),     QStringLiteral("1701"), QStringLiteral("74656"),
                               QStringLiteral("31"),     QStringLiteral("2364"), QStringLiteral("4077"),
                               QStringLiteral("119")};
    for (int i = 0; i < 7; ++i) {
        // Even slots are peach and odd slots blue.
        lblDigits[size_t(i)] = readout(this, design[i], i % 2 == 0 ? skin::Peach : skin::Blue);
        // Four readouts to a row: i = 5 gives row 1, column 1, placed at x 340, y 356.
        const int row = i / 4;
        const int column = i % 4;
        place(lblDigits[size_t(i)], 250 + column * 90, 326 + row * 30, 80, 22);
    }
    Label1 = readout(this, QStringLiteral("0"), skin::Blue);
    // Fills the eighth slot (row 1, column 3) that the seven readouts leave empty; Digits_Timer
    // never changes it.
    place(Label1, 250 + 3 * 90, 326 + 30, 80, 22);

    MainMenu_Timer = new QTimer(this);
    MainMenu_Timer->setInterval(15);
    // A precise timer keeps the 15 ms unfold steps from being coarsened by a looser timer type.
    MainMenu_Timer->setTimerType(Qt::PreciseTimer);
    VideoFX_Timer = new QTimer(this);
    VideoFX_Timer->setInterval(50);
    Digits_Timer = new QTimer(this);
    Digits_Timer->setInterval(1500);
    connect(MainMenu_Timer, &QTimer::timeout, this, &frmMainMenu::MainMenu_Timer_Timer);
    connect(VideoFX_Timer, &QTimer::timeout, this, &frmMainMenu::VideoFX_Timer_Timer);
    connect(Digits_Timer, &QTimer::timeout, this, &frmMainMenu::Digits_Timer_Timer);

    m_unfold = new Unfold(this, MainMenu_Timer, Unfold::Side::Width, kUnfoldThreshold, std::nullopt, this);
    m_video = new VideoLoop(imgVideoFX, VideoFX_Timer, QStringLiteral("LCARS_Main"), 0, 89, 3, this);

    for (int i = 0; i < 6; ++i) {
        // Each lambda captures its index, so the picture and the caption of one button light the
        // same entry.
        connect(imgButton[size_t(i)], &SkinImage::mouseMoved, this, [this, i] { imgButton_MouseMove(i); });
        connect(caption(i), &SkinCaption::mouseMoved, this, [this, i] { imgButton_MouseMove(i); });
    }
    connect(imgMenuBorders, &SkinImage::mouseMoved, this, &frmMainMenu::imgMenuBorders_MouseMove);
    connect(lblGameTools, &SkinCaption::clicked, this, &frmMainMenu::lblGameTools_Click);
    connect(lblTGLTools, &SkinCaption::clicked, this, &frmMainMenu::lblTGLTools_Click);
    connect(lblPackager, &SkinCaption::clicked, this, &frmMainMenu::lblPackager_Click);
    connect(lblHelp, &SkinCaption::clicked, this, &frmMainMenu::lblHelp_Click);
    connect(imgLogo, &SkinImage::clicked, this, &frmMainMenu::imgLogo_Click);
    connect(lblOptions, &SkinCaption::clicked, this, &frmMainMenu::lblOptions_Click);
    connect(lblExit, &SkinCaption::clicked, this, &frmMainMenu::lblExit_Click);

    // The keyboard: the entries top to bottom, the logo (About) above them.
    const char keys[6] = {'G', 'T', 'P', 'O', 'H', 'X'};
    for (int i = 0; i < 6; ++i)
        caption(i)->setAccessKey(QLatin1Char(keys[i]));
    skin::tabOrder({imgLogo, lblGameTools, lblTGLTools, lblPackager, lblOptions, lblHelp, lblExit});
}

frmMainMenu::~frmMainMenu()
{
    if (g_menu == this)
        g_menu = nullptr;
}

SkinCaption* frmMainMenu::caption(int index) const
{
    switch (index) {
    case 0:
        return lblGameTools;
    case 1:
        return lblTGLTools;
    case 2:
        return lblPackager;
    case 3:
        return lblOptions;
    case 4:
        return lblHelp;
    case 5:
        return lblExit;
    default:
        return nullptr;
    }
}

SkinCaption* frmMainMenu::sectionCaption(MenuSection section) const
{
    switch (section) {
    case MenuSection::GameTools:
        return lblGameTools;
    case MenuSection::TGLTools:
        return lblTGLTools;
    case MenuSection::Packager:
        return lblPackager;
    case MenuSection::Options:
        return lblOptions;
    }
    // An out-of-range value gets the Options caption, so callers never receive nullptr.
    return lblOptions;
}

void frmMainMenu::Form_Load()
{
    step([&] { move(0, 0); });
    step([&] {
        // Only the height changes here; the current width is kept for the unfold to grow.
        resize(width(), platform::twipsToPixels(kHeightTwips));
        m_unfold->start(1);
    });
    step([&] { skin::setBlackBackground(this); });
    step([&] {
        // With the video off, frame 0 is shown as a still and the timer stays stopped.
        if (LIB().VideoFXOn) {
            VideoFX_Timer->start();
        } else {
            m_video->showStill(0);
            VideoFX_Timer->stop();
        }
    });
    // Starts on every load, whatever the video setting.
    Digits_Timer->start();
}

void frmMainMenu::Form_Unload()
{
    if (LIB().VideoFXOn)
        SaveSetting(QStringLiteral("VideoFX"), QStringLiteral("1"));
}

void frmMainMenu::MainMenu_Timer_Timer() { m_unfold->tick(); }

void frmMainMenu::VideoFX_Timer_Timer() { m_video->tick(); }

void frmMainMenu::Digits_Timer_Timer()
{
    QRandomGenerator* random = QRandomGenerator::global();
    for (size_t i = 0; i < lblDigits.size(); ++i) {
        // int(generateDouble() * 2) is 0 for draws below 0.5, so each readout is skipped about
        // half the time.
        if (int(random->generateDouble() * 2) == 0)
            continue;
        // The value runs from 1 to 1000000: a draw of 0.5 gives 500000.5, rounded to 500001.
        const QString text = QString::number(qRound64(random->generateDouble() * 999999 + 1));
        const bool changed = lblDigits[i]->text() != text;
        lblDigits[i]->setText(text);
        // The beep is tied to the first readout only, and only when its text really changes.
        if (i == 0 && changed)
            PlaySfx(QStringLiteral("BackgroundBeep.wav"), 0x20011);
    }
}

std::vector<HoverButton> frmMainMenu::hoverButtons() const
{
    std::vector<HoverButton> buttons;
    // Built anew on each call, in caption() order, so an index picks the same button in both.
    for (int i = 0; i < 6; ++i)
        buttons.push_back({imgButton[size_t(i)], caption(i), kButtonPicture, skin::Grey});
    return buttons;
}

void frmMainMenu::imgButton_MouseMove(int Index)
{
    // An index outside the six buttons is ignored.
    if (Index < 0 || Index >= int(imgButton.size()))
        return;
    Hover.over(hoverButtons()[size_t(Index)], 0x20011);
}

// Clears every button's highlight; CloseSection calls it as well when a section closes.
void frmMainMenu::imgMenuBorders_MouseMove() { Hover.reset(hoverButtons()); }

void frmMainMenu::lblGameTools_Click()
{
    OpenSection(MenuSection::GameTools, [] { frmGameTools::open(); });
}

void frmMainMenu::lblTGLTools_Click()
{
    OpenSection(MenuSection::TGLTools, [] { frmTGLTools::open(); });
}

void frmMainMenu::lblPackager_Click()
{
    OpenSection(MenuSection::Packager, [] { frmPackager::open(); });
}

void frmMainMenu::lblOptions_Click()
{
    OpenSection(MenuSection::Options, [] { frmOptions::open(); });
}

void frmMainMenu::lblHelp_Click() { frmHelp::showModal(); }

void frmMainMenu::imgLogo_Click() { frmAbout::showModal(); }

void frmMainMenu::lblExit_Click()
{
    PlaySfx(QStringLiteral("ShutDown.wav"), 0x20000);
    // With the assistant on, it says good-bye and ends the program once it
    // has walked off its window.
    const bool assistantEnds = Pac_SayGoodBye();
    // The frame is hidden whether or not the assistant is about to say its good-bye.
    if (frmMain* frame = frmMain::instance())
        frame->hide();
    // The same setting Form_Unload stores, written here because this path may not unload the menu
    // first.
    if (LIB().VideoFXOn)
        SaveSetting(QStringLiteral("VideoFX"), QStringLiteral("1"));
    // The assistant's walk-off ends the program later, so nothing more happens here.
    if (assistantEnds)
        return;

    // The assistant is off, or the good-bye could not reach it: the program
    // ends now.
    if (StartupWindows* windows = GetStartupWindows())
        windows->endProgram();
    else
        QCoreApplication::exit(0);
}
