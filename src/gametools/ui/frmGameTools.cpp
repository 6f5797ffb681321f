/*
 * A four-tab tool screen (Ship Plugin, Sound Plugin, Menus, Checker) kept as a single instance in
 * g_gameTools: open() loads it, unload() tears it down, and the constructor builds the tab strip,
 * four page frames and a hidden progress frame before handing each tab's content to a page object
 * held in m_pages. Form_Load then unfolds the window, applies the skin, opens the first tab, runs
 * every page's formLoad and points the file lists at the game folder, closing the screen again if
 * a needed folder is missing. Mouse moves over buttons light them through the shared Hover state,
 * and moves over backgrounds, frames and plates put them back. The arrow buttons drive
 * Scroll_Timer, whose ticks ScrollDirection routes to the Menus page (Up, Down) or the Sound
 * Plugin page (Left, Right).
 */
#include "gametools/ui/frmGameTools.h"

#include "core/AppHooks.h"
#include "core/LIB_Vantrel.h"
#include "core/Step.h"
#include "widgets/PathLabel.h"
#include "widgets/FileControls.h"
#include "widgets/ProgressBarQt.h"
#include "widgets/SkinLayout.h"
#include "widgets/SkinPictures.h"
#include "core/Pac_Helper.h"
#include "gametools/ui/QBMenuTreeView.h"
#include "gametools/ui/frmGameToolsCheckerPage.h"
#include "gametools/ui/frmGameToolsMenusPage.h"
#include "gametools/ui/frmGameToolsPage.h"
#include "gametools/ui/frmGameToolsShipPluginPage.h"
#include "gametools/ui/frmGameToolsSoundPage.h"
#include "platform/Twips.h"
#include "platform/WinPath.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// The open screen or null. instance() and LoadGameToolsSkin read it, open() checks it after
// loading, and the destructor clears it only while it still points at the screen being destroyed.
frmGameTools* g_gameTools = nullptr;

// The screen grows while it is below this height, then settles at it.
constexpr double kUnfoldHeight = 5065;

const QString kTabPicture = QStringLiteral("ButtonTab.bmp");
const QString kCommandPicture = QStringLiteral("ButtonBlue.bmp");
// One name used three ways: the window title, the key under which AppHooks keeps this screen's
// byte bar, and the value of LIB().CurrentTool while the screen is open.
const QString kGameTools = QStringLiteral("Game Tools");
// Appended to the game folder in pointFileLists to point the list of weapon sound files.
const QString kWeaponSounds = QStringLiteral("\\sfx\\Weapons\\");

}  // namespace

frmGameTools* frmGameTools::instance() { return g_gameTools; }

frmGameTools* frmGameTools::open()
{
    // The global slot goes in together with a factory for a fresh screen. The slot is read again
    // afterwards rather than trusting the constructor, since the load can leave it null.
    skin::loadScreen(g_gameTools, [](QWidget* parent) { return new frmGameTools(parent); });
    // A load that failed has closed the screen again.
    if (g_gameTools) {
        g_gameTools->show();
        g_gameTools->raise();
    }
    return g_gameTools;
}

void frmGameTools::unload()
{
    // Form_Unload runs first, while the screen and its progress bar still exist; dropScreen then
    // receives both timers along with the screen and its slot.
    Form_Unload();
    skin::dropScreen(this, g_gameTools, {Load_Timer, Scroll_Timer});
}

frmGameTools::frmGameTools(QWidget* parent) : QWidget(parent)
{
    // Without a parent the screen becomes its own frameless top-level window.
    if (!parent)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(kGameTools);
    skin::applyLcarsPalette(this);
    skin::setBlackBackground(this);
    // Only the width is set here. The height starts at 0, and Load_Timer's ticks grow it through
    // Unfold up to kUnfoldHeight.
    resize(platform::twipsToPixels(Unfold::ToolWidth), 0);

    // Back to front: the strip under the tabs, the tabs, the pages below them.
    imgTabBorder = new SkinImage(this);
    imgTabBorder->setStretch(true);
    skin::placeTwips(imgTabBorder, 50, 230, 7155, 315);
    buildTabs();

    // At top 600 twips: 6975 by 4545, 4665, and 7215 by 4545.
    fraShipInfo = skin::page(this, 0, 40, 465, 303);
    fraSound = skin::page(this, 0, 40, 465, 311);
    fraMenus = skin::page(this, 0, 40, 481, 303);
    fraIntegrity = skin::page(this, 0, 40, 481, 303);
    buildProgress();
    makePages();
    completeControls();

    Load_Timer = new QTimer(this);
    // 15 ms precise ticks drive the unfold; nothing in the constructor starts this timer.
    Load_Timer->setInterval(15);
    Load_Timer->setTimerType(Qt::PreciseTimer);
    Scroll_Timer = new QTimer(this);
    // Its interval is set on each arrow press: 10 ms for the tree and 200 ms for the volume.
    Scroll_Timer->setTimerType(Qt::PreciseTimer);
    m_unfold = new Unfold(this, Load_Timer, Unfold::Side::Height, kUnfoldHeight, kUnfoldHeight, this);

    connectHandlers();
    setUpKeyboard();
}

void frmGameTools::setUpKeyboard()
{
    const std::pair<SkinCaption*, char> tabs[] = {
        {lblShipPlugin, 'H'}, {lblSoundPlugin, 'S'}, {lblMenus, 'N'}, {lblChecker, 'C'}};
    for (const auto& [caption, key] : tabs)
        caption->setAccessKey(QLatin1Char(key));
    // By index: Remove Item, Make Plugin, Exit, Add Sound, Test Sound; Make
    // Plugin, Exit; Exit; Add QB Menu, Delete QB Menu, Delete Ship, Enable
    // Ship, Disable Ship, Exit. One page is shown at a time.
    const char commands[14] = {'R', 'M', 'X', 'A', 'T', 'M', 'X', 'X', 'A', 'Q', 'L', 'E', 'D', 'X'};
    // Letters pair with lblCommand by index; slots a page left null are skipped.
    for (size_t i = 0; i < lblCommand.size(); ++i)
        if (lblCommand[i])
            lblCommand[i]->setAccessKey(QLatin1Char(commands[i]));
    imgButtonU->setKeyboardButton(QStringLiteral("Scroll the menus up"));
    imgButtonD->setKeyboardButton(QStringLiteral("Scroll the menus down"));
    imgButtonL->setKeyboardButton(QStringLiteral("Volume down"));
    imgButtonR->setKeyboardButton(QStringLiteral("Volume up"));

    // The tabs, then the page shown: its lists and fields in the order of
    // the work, its commands last. The pages hidden are passed over.
    frmGameToolsShipPluginPage* ship = m_shipPlugin;
    frmGameToolsSoundPage* sound = m_sound;
    frmGameToolsMenusPage* menus = m_menus;
    frmGameToolsCheckerPage* checker = m_checker;
    skin::tabOrder({lblShipPlugin, lblSoundPlugin, lblMenus, lblChecker,
                    ship->FileList2, ship->cboShipName, ship->cboSpecies, ship->txtIconName, ship->txtModName,
                    ship->txtAuthor, ship->txtVersion, ship->txtSources, ship->txtComments, ship->lblMakeShipPlugin,
                    ship->lblExit,
                    sound->cboSoundName, sound->lstWeapons, sound->FileListWavs, sound->lblPlaySound, imgButtonL,
                    imgButtonR, sound->lblAddSound, sound->lstSoundInfo, sound->lblRemoveSound,
                    sound->lblMakeSoundPlugin, sound->lblExit2,
                    menus->fraQBMenu, imgButtonU, imgButtonD, menus->lstDisabled, menus->lblEnable, menus->lblDisable,
                    menus->lblDelete, menus->lblAddQB, menus->lblDeleteQB, menus->lblExit3,
                    checker->FileList3, checker->txtFileDisplay, checker->txtErrorDisplay, checker->lblExit1});
    // Tab leaves these two text boxes instead of being typed into them, so the focus order above
    // can pass through them.
    for (QPlainTextEdit* box : {checker->txtFileDisplay, checker->txtErrorDisplay})
        box->setTabChangesFocus(true);
    // The section's key handling gets the screen's name, a check for unsaved work and the exit
    // action, the last two bound to this screen.
    skin::sectionKeys(this, lblShipPlugin,
                      {QStringLiteral("Game Tools"), [this] { return unsavedWork(); }, [this] { exitScreen(); }});
}

QString frmGameTools::unsavedWork() const
{
    // The page shown first, as that is the one the user is looking at.
    if (const QString work = page(m_currentTab)->unsavedWork(); !work.isEmpty())
        return work;
    // Then every page in tab order, so the shown page is asked a second time. The first non-empty
    // text wins, and empty means no page has unsaved work. For example, with a clean Ship Plugin
    // page shown and unsaved sounds, the Sound Plugin page's text is returned.
    for (const auto& page : m_pages)
        if (const QString work = page->unsavedWork(); !work.isEmpty())
            return work;
    return QString();
}

frmGameTools::~frmGameTools()
{
    // The byte-bar hook is released only if it still holds this screen's bar, so a bar set by
    // someone else under the same name stays.
    if (AppHooks::progressBar(kGameTools) == ProgressBar2->target())
        AppHooks::setProgressBar(kGameTools, nullptr);
    if (g_gameTools == this)
        g_gameTools = nullptr;
}

void frmGameTools::buildTabs()
{
    const QString captions[4] = {QStringLiteral("Ship Plugin"), QStringLiteral("Sound Plugin"),
                                 QStringLiteral("Menus"), QStringLiteral("Checker")};
    // Tabs sit 1680 twips apart starting at 120, so the third (i = 2) starts at 120 + 3360 = 3480;
    // each is 1425 by 345.
    for (size_t i = 0; i < 4; ++i) {
        imgButton[i] = new SkinImage(this);
        imgButton[i]->setStretch(true);
        skin::placeTwips(imgButton[i], 120 + 1680.0 * double(i), 0, 1425, 345);
    }
    // Over the chosen tab's picture, under its caption.
    imgButtonSelected = new SkinImage(this);
    imgButtonSelected->setStretch(true);
    // Starts over the first tab and is slightly larger (1440 by 360); openTab moves only its x to
    // the chosen tab.
    skin::placeTwips(imgButtonSelected, 120, 0, 1440, 360);
    // Made after the marker so the captions are stacked above it, as later siblings are drawn on
    // top.
    SkinCaption* labels[4] = {};
    for (size_t i = 0; i < 4; ++i) {
        labels[i] = new SkinCaption(captions[i], this);
        labels[i]->setAlignment(Qt::AlignCenter);
        labels[i]->setFont(skin::captionFont(9));
        skin::placeTwips(labels[i], 120 + 1680.0 * double(i), 0, 1425, 345);
    }
    lblShipPlugin = labels[0];
    lblSoundPlugin = labels[1];
    lblMenus = labels[2];
    lblChecker = labels[3];
}

void frmGameTools::buildProgress()
{
    // Hidden until a long scan shows it over the page area.
    fraProgress = skin::page(this, 0, 40, 465, 313);
    fraProgress->hide();
    // Slot 3 of the command borders belongs to this frame rather than a page, so connectHandlers
    // gives it no reset.
    imgCommandBorder[3] = skin::stretched(fraProgress, 4, 4, 452, 290);
    imgLongLabel[2] = skin::captionPlate(fraProgress, QStringLiteral("Scanning"), 90, 24, 280, 24, 10);

    fraUpdateProgress = new QFrame(fraProgress);
    skin::setBlackBackground(fraUpdateProgress);
    skin::place(fraUpdateProgress, 28, 60, 404, 200);
    auto* progressLabel = new QLabel(QStringLiteral("Progress:"), fraUpdateProgress);
    progressLabel->setFont(skin::captionFont(9));
    skin::applyLcarsPalette(progressLabel);
    skin::place(progressLabel, 0, 0, 404, 20);
    const auto bar = [&](int y) {
        auto* b = new ProgressBarQt(fraUpdateProgress);
        b->setStyleSheet(QStringLiteral("QProgressBar { border: 2px solid #9999FF; border-radius: 4px;"
                                        " background: #000000; } QProgressBar::chunk { background: #FF9900; }"));
        b->setTextVisible(false);
        skin::place(b, 0, y, 404, 25);
        return b;
    };
    // The upper bar is the byte bar that Form_Load hands to AppHooks; the lower one sits under the
    // file label.
    ProgressBar2 = bar(24);
    ProgressBar = bar(112);
    lblFile = new PathLabel(fraUpdateProgress);
    // Plain text, so a path's characters are never read as markup.
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->setWordWrap(true);
    lblFile->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblFile->setFont(skin::readoutFont(8));
    skin::applyLcarsPalette(lblFile);
    skin::place(lblFile, 0, 56, 404, 48);
}

void frmGameTools::makePages()
{
    // Each page is owned by m_pages at its tab's index, while a typed raw pointer keeps the page's
    // own members reachable for as long as m_pages holds it.
    auto ship = std::make_unique<frmGameToolsShipPluginPage>(this);
    m_shipPlugin = ship.get();
    m_pages[ShipPluginTab] = std::move(ship);
    auto sound = std::make_unique<frmGameToolsSoundPage>(this);
    m_sound = sound.get();
    m_pages[SoundPluginTab] = std::move(sound);
    auto menus = std::make_unique<frmGameToolsMenusPage>(this);
    m_menus = menus.get();
    m_pages[MenusTab] = std::move(menus);
    auto checker = std::make_unique<frmGameToolsCheckerPage>(this);
    m_checker = checker.get();
    m_pages[CheckerTab] = std::move(checker);
}

void frmGameTools::completeControls()
{
    // Stand-ins, hidden, for what no page made: the load points every file
    // list, and the arrow timer works whatever pages there are.
    const auto list = [this](FileListBox*& slot, QWidget* parent, const QString& pattern) {
        if (!slot) {
            slot = new FileListBox(parent);
            slot->hide();
        }
        slot->setPattern(pattern);
    };
    list(FileList2, fraShipInfo, QStringLiteral("*.py"));
    list(FileList3, fraIntegrity, QStringLiteral("*.py"));
    list(FileListWavs, fraSound, QStringLiteral("*.wav"));
    for (auto [slot, parent] : {std::pair{&imgButtonU, fraMenus}, std::pair{&imgButtonD, fraMenus},
                                std::pair{&imgButtonL, fraSound}, std::pair{&imgButtonR, fraSound}}) {
        if (!*slot) {
            *slot = new SkinImage(parent);
            (*slot)->hide();
        }
    }
}

void frmGameTools::connectHandlers()
{
    connect(Load_Timer, &QTimer::timeout, this, &frmGameTools::Load_Timer_Timer);
    connect(Scroll_Timer, &QTimer::timeout, this, &frmGameTools::Scroll_Timer_Timer);

    for (int i = 0; i < 4; ++i) {
        // Each tab lights from either its picture or its caption, both through the tab's index.
        connect(imgButton[size_t(i)], &SkinImage::mouseMoved, this, [this, i] { imgButton_MouseMove(i); });
        connect(tabCaption(Tab(i)), &SkinCaption::mouseMoved, this, [this, i] { imgButton_MouseMove(i); });
    }
    // The marker lies over the chosen tab's picture.
    connect(imgButtonSelected, &SkinImage::mouseMoved, this, [this] { imgButton_MouseMove(m_currentTab); });
    connect(lblShipPlugin, &SkinCaption::clicked, this, &frmGameTools::lblShipPlugin_Click);
    connect(lblSoundPlugin, &SkinCaption::clicked, this, &frmGameTools::lblSoundPlugin_Click);
    connect(lblMenus, &SkinCaption::clicked, this, &frmGameTools::lblMenus_Click);
    connect(lblChecker, &SkinCaption::clicked, this, &frmGameTools::lblChecker_Click);

    // Commands and captions a page did not make stay null and get no hover.
    for (int i = 0; i < int(imgCommand.size()); ++i) {
        if (imgCommand[size_t(i)])
            connect(imgCommand[size_t(i)], &SkinImage::mouseMoved, this, [this, i] { imgCommand_MouseMove(i); });
        if (lblCommand[size_t(i)])
            connect(lblCommand[size_t(i)], &SkinCaption::mouseMoved, this, [this, i] { imgCommand_MouseMove(i); });
    }

    const std::pair<SkinImage*, QString> arrows[] = {
        {imgButtonU, QStringLiteral("Up")}, {imgButtonD, QStringLiteral("Down")},
        {imgButtonL, QStringLiteral("Left")}, {imgButtonR, QStringLiteral("Right")}};
    for (const auto& [arrow, direction] : arrows) {
        // The direction is copied into the press handler. It becomes ScrollDirection, which routes
        // every later tick.
        connect(arrow, &SkinImage::mousePressed, this, [this, d = direction] { arrow_MouseDown(d); });
        connect(arrow, &SkinImage::mouseReleased, this, &frmGameTools::arrow_MouseUp);
        connect(arrow, &SkinImage::mouseMoved, this, [this, a = arrow] { arrow_MouseMove(a); });
    }

    // Resets: the background and the tab strip; each page frame with its
    // command frame, caption plates and end caps; every long caption plate.
    skin::onMouseMove(this, [this] { Form_MouseMove(); });
    connect(imgTabBorder, &SkinImage::mouseMoved, this, &frmGameTools::Form_MouseMove);
    const std::pair<QFrame*, void (frmGameTools::*)()> pages[] = {
        {fraSound, &frmGameTools::fraSound_MouseMove},
        {fraShipInfo, &frmGameTools::fraShipInfo_MouseMove},
        {fraIntegrity, &frmGameTools::fraIntegrity_MouseMove},
        {fraMenus, &frmGameTools::fraMenus_MouseMove}};
    for (const auto& [frame, reset] : pages) {
        // Each frame's own moves, and moves over any label plate or end cap inside it, run that
        // frame's reset. Plates inside none of the four frames get no reset here.
        skin::onMouseMove(frame, [this, r = reset] { (this->*r)(); });
        std::vector<SkinImage*> plates(imgLabel.begin(), imgLabel.end());
        plates.insert(plates.end(), imgBoxL.begin(), imgBoxL.end());
        plates.insert(plates.end(), imgBoxR.begin(), imgBoxR.end());
        for (SkinImage* image : plates)
            if (image && frame->isAncestorOf(image))
                connect(image, &SkinImage::mouseMoved, this, reset);
    }
    // Index 3 belongs to the progress frame and is left out; the others map to the Sound, Ship
    // Plugin, Checker and Menus frames.
    const std::pair<size_t, void (frmGameTools::*)()> borders[] = {{0, &frmGameTools::fraSound_MouseMove},
                                                                  {1, &frmGameTools::fraShipInfo_MouseMove},
                                                                  {2, &frmGameTools::fraIntegrity_MouseMove},
                                                                  {4, &frmGameTools::fraMenus_MouseMove}};
    for (const auto& [index, reset] : borders)
        if (imgCommandBorder[index])
            connect(imgCommandBorder[index], &SkinImage::mouseMoved, this, reset);
    // A long caption plate ends the highlight of its own page (the Sound
    // Plugin page's reset for a plate elsewhere would leave that page's
    // button lit); the one in Frame1 also restores the tree's arrows.
    for (size_t i = 0; i < imgLongLabel.size(); ++i) {
        SkinImage* plate = imgLongLabel[i];
        if (!plate)
            continue;
        // The default for a plate inside none of the four pages, such as the progress frame's
        // caption plate.
        void (frmGameTools::*reset)() = &frmGameTools::fraSound_MouseMove;
        for (const auto& [frame, pageReset] : pages)
            if (frame->isAncestorOf(plate))
                reset = pageReset;
        connect(plate, &SkinImage::mouseMoved, this, [this, i, reset] {
            (this->*reset)();
            // fraSound_MouseMove must come before Frame1_MouseMove. It resets the volume arrows
            // only while HoverShown is set, and Frame1_MouseMove clears that flag.
            if (i == 10) {
                fraSound_MouseMove();
                Frame1_MouseMove();
            }
        });
    }
}

SkinCaption* frmGameTools::tabCaption(Tab tab) const
{
    // CheckerTab and any value outside the listed cases fall through to the Checker caption, so
    // the function always returns one of the four.
    switch (tab) {
    case ShipPluginTab:
        return lblShipPlugin;
    case SoundPluginTab:
        return lblSoundPlugin;
    case MenusTab:
        return lblMenus;
    case CheckerTab:
        break;
    }
    return lblChecker;
}

QFrame* frmGameTools::pageFrame(Tab tab) const
{
    // As in tabCaption, anything not matched returns the Checker frame.
    switch (tab) {
    case ShipPluginTab:
        return fraShipInfo;
    case SoundPluginTab:
        return fraSound;
    case MenusTab:
        return fraMenus;
    case CheckerTab:
        break;
    }
    return fraIntegrity;
}

// ---------------------------------------------------------------------------
// Opening and closing

void frmGameTools::Form_Load()
{
    // The window is placed at its tool position with height 0 before the unfold starts from 0, so
    // the screen grows from nothing.
    step([&] {
        skin::placeTwips(this, Unfold::ToolLeft, Unfold::ToolTop, Unfold::ToolWidth, 0);
        m_unfold->start(0);
    });
    // The volume starts at 100 each time the screen loads.
    SoundVolume = 100;
    // LoadGameToolsSkin works on instance(), so it does nothing unless g_gameTools already points
    // at this screen.
    step([&] { LoadGameToolsSkin(); });
    step([&] {
        for (QWidget* widget : std::initializer_list<QWidget*>{this, fraShipInfo, fraMenus, fraSound, fraIntegrity})
            skin::setBlackBackground(widget);
    });
    step([&] {
        for (int i = 0; i < 4; ++i)
            tabCaption(Tab(i))->setForeColor(i == ShipPluginTab ? skin::White : skin::Black);
        lblShipPlugin_Click();
    });
    // Pages load in tab order, after the first tab is open.
    for (const auto& page : m_pages)
        step([&] { page->formLoad(); });
    // The file lists are pointed only after every page has loaded. A failure returns before the
    // byte bar and CurrentTool are set, so neither needs undoing.
    if (!pointFileLists()) {
        // Nothing of the game can be listed: the screen closes once this
        // event is over and the start-up looks at the game folder again
        // (it offers to install the framework the plugin folder comes with).
        QTimer::singleShot(0, this, [this] {
            unload();
            frame::runStartup();
        });
        return;
    }
    fraMenus->repaint();
    // ReadTextFile moves this screen's byte bar while CurrentTool is "Game Tools".
    AppHooks::setProgressBar(kGameTools, ProgressBar2->target());
    LIB().CurrentTool = kGameTools;
}

bool frmGameTools::pointFileLists()
{
    // Folders are checked in order, and the first missing one ends the check with a critical
    // message naming it. For example, a game folder without scripts\Custom\Ships reports that
    // folder. An empty game folder fails on the first entry with the Options message instead.
    const QString game = LIB().GamePath;
    // The pages need the plugin and hardpoint folders too, though no list
    // shows them.
    const std::pair<FileListBox*, QString> lists[] = {
        {FileList2, QStringLiteral("\\scripts\\ships\\")},
        {FileList3, QStringLiteral("\\scripts\\ships\\")},
        {nullptr, QStringLiteral("\\scripts\\Custom\\Ships\\")},
        {nullptr, QStringLiteral("\\scripts\\ships\\Hardpoints\\")},
    };
    for (const auto& [list, folder] : lists) {
        // Lists check their folder through setPath. Entries without a list only need the folder to
        // exist, tested on the platform's form of the path.
        const bool there = !game.isEmpty()
                           && (list ? list->setPath(game + folder)
                                    : QFileInfo(platform::nativePath(game + folder)).isDir());
        if (!there) {
            Pac_Say(game.isEmpty()
                        ? QStringLiteral("Game Tools needs a Game Folder: please choose one in Options!")
                        : QStringLiteral("Game Tools can't open: the Game Folder has no %1 folder!").arg(folder),
                    QStringLiteral("Critical"));
            return false;
        }
    }
    // Only the Sound Plugin page needs the weapon sounds; it says so when
    // they are not there.
    if (!FileListWavs->setPath(game + kWeaponSounds))
        FileListWavs->clear();
    return true;
}

void frmGameTools::Form_Unload()
{
    // Stopped first so a held arrow cannot step a page after the screen starts closing.
    Scroll_Timer->stop();
    if (AppHooks::progressBar(kGameTools) == ProgressBar2->target())
        AppHooks::setProgressBar(kGameTools, nullptr);
    frame::sectionClosed(MenuSection::GameTools);
}

void frmGameTools::Load_Timer_Timer() { m_unfold->tick(); }

void frmGameTools::exitScreen()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    unload();
}

void frmGameTools::lblExit_Click() { exitScreen(); }
void frmGameTools::lblExit1_Click() { exitScreen(); }
void frmGameTools::lblExit2_Click() { exitScreen(); }
void frmGameTools::lblExit3_Click() { exitScreen(); }

// ---------------------------------------------------------------------------
// Tabs

void frmGameTools::openTab(Tab tab, std::uint32_t beepFlags, const QString& status, const QString& hint)
{
    // The beep flags differ only for the Sound Plugin tab, and the hint appears only while the
    // helper is on.
    PlaySfx(QStringLiteral("TabBeep.wav"), beepFlags);
    frame::setStatusText(status);
    if (PAC().PacHelperOn)
        Pac_Say(hint, QStringLiteral("Information"));
    for (int i = 0; i < 4; ++i)
        pageFrame(Tab(i))->setVisible(i == tab);
    // The marker keeps its y and takes the chosen tab's x; Form_MouseMove later compares x
    // positions to tell which caption stays white.
    imgButtonSelected->move(imgButton[size_t(tab)]->x(), imgButtonSelected->y());
    // Only the other captions turn black; the chosen caption keeps whatever colour the hover or
    // Form_Load gave it.
    for (int i = 0; i < 4; ++i)
        if (i != tab)
            tabCaption(Tab(i))->setForeColor(skin::Black);
    // The marker's hover and unsavedWork read this as the chosen tab.
    m_currentTab = tab;
}

void frmGameTools::lblShipPlugin_Click()
{
    openTab(ShipPluginTab, 0x20011, QStringLiteral("Create a New Ship Plugin..."),
            QStringLiteral("Create a New Ship Plugin on this Screen"));
    // The page hears of the switch only after its frame is shown.
    page(ShipPluginTab)->tabOpened();
}

void frmGameTools::lblSoundPlugin_Click()
{
    openTab(SoundPluginTab, 0x20010, QStringLiteral("Create a New Sound Plugin..."),
            QStringLiteral("Create a New Sound Plugin on this Screen"));
    repaint();
    page(SoundPluginTab)->tabOpened();
    fraSound->repaint();
}

void frmGameTools::lblMenus_Click()
{
    openTab(MenusTab, 0x20011, QStringLiteral("Manage your Quick Battle menus..."),
            QStringLiteral("Enable, Disable or Delete Ships on this Screen"));
    repaint();
    page(MenusTab)->tabOpened();
}

void frmGameTools::lblChecker_Click()
{
    openTab(CheckerTab, 0x20011, QStringLiteral("Check the File Structures of a Ship Mod..."),
            QStringLiteral("Choose a Ship to check for wrong references to your Ship's Files!"));
    page(CheckerTab)->tabOpened();
}

// ---------------------------------------------------------------------------
// Arrows

void frmGameTools::arrow_MouseDown(const QString& direction)
{
    PlaySfx(QStringLiteral("Scroll.wav"), 0x20009);
    ScrollDirection = direction;
    // Up and Down scroll the menu tree; any other direction counts as a volume arrow for the
    // interval.
    const bool tree = direction == QLatin1String("Up") || direction == QLatin1String("Down");
    Scroll_Timer->setInterval(tree ? 10 : 200);
    // The volume steps at the press itself, so that a click changes it;
    // held, the arrow repeats the step every tick.
    if (!tree && !arrowStep())
        return;
    // A tree arrow's first step comes with the first tick, 10 ms after the press.
    Scroll_Timer->start();
}

void frmGameTools::arrow_MouseUp()
{
    PlaySfx(QStringLiteral("BackgroundBeep.wav"), 0x20001);
    Scroll_Timer->stop();
}

void frmGameTools::Scroll_Timer_Timer() { arrowStep(); }

bool frmGameTools::arrowStep()
{
    frmGameToolsPage* holder = nullptr;
    // Any other direction, such as the empty one before any press, reaches no page and returns
    // false without a beep.
    if (ScrollDirection == QLatin1String("Up") || ScrollDirection == QLatin1String("Down"))
        holder = page(MenusTab);
    else if (ScrollDirection == QLatin1String("Left") || ScrollDirection == QLatin1String("Right"))
        holder = page(SoundPluginTab);
    if (!holder)
        return false;
    // The page returns false at its bound. The timer stops here, so a held arrow beeps once at the
    // end instead of on every tick.
    if (!holder->arrowStep(ScrollDirection)) {
        // The bound: this beep also ends the looping scroll sound.
        PlaySfx(QStringLiteral("ErrorBeep.wav"), 0x20000);
        Scroll_Timer->stop();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Hover

void frmGameTools::imgButton_MouseMove(int Index)
{
    if (Index < 0 || Index > 3)
        return;
    // The same call serves moves over the tab picture, its caption and the marker, lighting the
    // caption white.
    Hover.over({imgButton[size_t(Index)], tabCaption(Tab(Index)), kTabPicture, skin::White}, 0x20011, true);
}

void frmGameTools::imgCommand_MouseMove(int Index)
{
    if (Index < 0 || Index >= int(imgCommand.size()))
        return;
    Hover.over({imgCommand[size_t(Index)], lblCommand[size_t(Index)], kCommandPicture, skin::White}, 0x20011, true);
}

void frmGameTools::arrow_MouseMove(SkinImage* arrow)
{
    // ArrowD is the fallback, so imgButtonD and any unknown image get the down arrow.
    QString picture = QStringLiteral("ArrowD.bmp");
    if (arrow == imgButtonU)
        picture = QStringLiteral("ArrowU.bmp");
    else if (arrow == imgButtonL)
        picture = QStringLiteral("ArrowL.bmp");
    else if (arrow == imgButtonR)
        picture = QStringLiteral("ArrowR.bmp");
    // Arrows have no caption, so only the picture changes.
    Hover.over({arrow, nullptr, picture, skin::White}, 0x20011);
}

void frmGameTools::Form_MouseMove()
{
    // Tab pictures are reset only while a highlight is shown, but the flag is cleared either way.
    if (Hover.HoverShown) {
        for (int i = 0; i < 4; ++i) {
            imgButton[size_t(i)]->setPicture(kTabPicture);
            // The chosen tab keeps its white caption.
            if (imgButton[size_t(i)]->x() != imgButtonSelected->x())
                tabCaption(Tab(i))->setForeColor(skin::Black);
        }
    }
    Hover.HoverShown = false;
}

void frmGameTools::resetCommands(int first, int last)
{
    std::vector<HoverButton> buttons;
    // first and last are both included. The Sound page's 0 to 4 covers its five commands, in the
    // same order as setUpKeyboard's letters.
    for (int i = first; i <= last; ++i)
        buttons.push_back({imgCommand[size_t(i)], lblCommand[size_t(i)], kCommandPicture, skin::White});
    Hover.reset(buttons);
}

void frmGameTools::resetArrow(SkinImage* arrow, const QString& picture)
{
    if (arrow)
        arrow->setPicture(picture);
}

void frmGameTools::fraSound_MouseMove()
{
    if (Hover.HoverShown) {
        // The volume arrows are reset only while a highlight is shown; the commands are reset
        // every time.
        resetArrow(imgButtonL, QStringLiteral("ArrowL.bmp"));
        resetArrow(imgButtonR, QStringLiteral("ArrowR.bmp"));
    }
    resetCommands(0, 4);
}

void frmGameTools::fraShipInfo_MouseMove() { resetCommands(5, 6); }

void frmGameTools::fraIntegrity_MouseMove() { resetCommands(7, 7); }

void frmGameTools::fraMenus_MouseMove() { resetCommands(8, 13); }

void frmGameTools::Frame1_MouseMove()
{
    // Unlike the volume arrows, the tree arrows are put back whether or not a highlight is shown.
    resetArrow(imgButtonU, QStringLiteral("ArrowU.bmp"));
    resetArrow(imgButtonD, QStringLiteral("ArrowD.bmp"));
    Hover.HoverShown = false;
}

void LoadGameToolsSkin()
{
    // A free function working on the open screen and doing nothing when none is open. Each call
    // pairs a slot or slot range with a skin picture name, from first to last index; 0 to 3 spans
    // the four tabs.
    frmGameTools* tools = frmGameTools::instance();
    if (!tools)
        return;
    skin::putPictures(tools->imgButton, 0, 3, QStringLiteral("ButtonTab.bmp"));
    skin::putPicture(tools->imgButtonSelected, QStringLiteral("ButtonSelected.bmp"));
    skin::putPicture(tools->imgTabBorder, QStringLiteral("TabBorder.bmp"));
    skin::putPicture(tools->imgButtonL, QStringLiteral("ArrowL.bmp"));
    skin::putPicture(tools->imgButtonR, QStringLiteral("ArrowR.bmp"));
    skin::putPicture(tools->imgButtonU, QStringLiteral("ArrowU.bmp"));
    skin::putPicture(tools->imgButtonD, QStringLiteral("ArrowD.bmp"));
    skin::putPictures(tools->imgBorder, 0, 2, QStringLiteral("TabBorder.bmp"));
    skin::putEndCaps(tools->imgBoxL, tools->imgBoxR, 0, 8);
    // 0 to 13 covers all fourteen command buttons, the range the hover resets split by page.
    skin::putPictures(tools->imgCommand, 0, 13, QStringLiteral("ButtonBlue.bmp"));
    skin::putPictures(tools->imgCommandBorder, 0, 4, QStringLiteral("Commands.bmp"));
    skin::putPictures(tools->imgLabel, 0, 10, QStringLiteral("LabelBlue.bmp"));
    skin::putPictures(tools->imgLongLabel, 0, 10, QStringLiteral("LongLabel.bmp"));
    skin::putPictures(tools->imgQBMenu, 0, 7, QStringLiteral("QBMenu.bmp"));
}
