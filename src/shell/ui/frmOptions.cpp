/*
 * Runs the Options screen as one loaded instance held in g_options. open() creates it through
 * skin::loadScreen, since the constructor is private, and unload() closes the menu section before
 * dropping the screen. The constructor lays out every widget in 96 dpi design pixels and wires the
 * signals. Form_Load then shows the stored switches and the game folder, starts the unfolding, and
 * records that shown state in m_opened so that unsavedChanges can compare against it. Saving
 * checks the folder for stbc.exe, stores all four values together, copies them into LIB() and
 * PAC(), and restarts the menu and the start-up before the screen unloads.
 */
#include "shell/ui/frmOptions.h"

#include "core/LIB_Vantrel.h"
#include "core/Step.h"
#include "core/Settings.h"
#include "shell/Startup.h"
#include "widgets/FileControls.h"
#include "shell/ui/SkinLoaders.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmMainMenu.h"
#include "core/Pac_Helper.h"
#include "platform/Twips.h"
#include "platform/WinPath.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

#include <cmath>

namespace {

// The one loaded screen: instance() returns it, and the destructor clears it only while it still
// points at that object.
frmOptions* g_options = nullptr;

// Below this height the screen grows; Game Tools alone uses its full 5065.
constexpr double kUnfoldThreshold = 5055;

// Shared by both command buttons in hoverButtons, for Save and for Exit.
const QString kButtonPicture = QStringLiteral("ButtonBlue.bmp");

// The layout is drawn in pixels of the 96 dpi design (15 twips each).
void place(QWidget* widget, int x, int y, int width, int height)
{
    // For example, place(w, 292, 50, 128, 26) places the widget at 4380, 750 twips with a size of
    // 1920 by 390 twips.
    skin::placeTwips(widget, x * 15.0, y * 15.0, width * 15.0, height * 15.0);
}

QLabel* textLabel(QWidget* parent, const QString& text, const QColor& color, const QFont& font)
{
    auto* label = new QLabel(parent);
    // Plain text, so a caption is never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A check box shows a stored switch as its number: 0 unchecked, 1 checked.
// Anything else leaves the box as it is.
void showStoredSwitch(QCheckBox* box, const QString& key, const QString& absent)
{
    bool isNumber = false;
    // Examples: a stored " 1 " trims and parses to 1, which checks the box; 0.4 rounds to 0, which
    // unchecks it; 2 or "yes" leaves the box as it was. A missing key reads as absent.
    const double number = GetSetting(key, absent).trimmed().toDouble(&isNumber);
    if (!isNumber)
        return;
    const double value = std::nearbyint(number);
    if (value == 0)
        box->setChecked(false);
    else if (value == 1)
        box->setChecked(true);
}

// A check box as it is stored: "1" or "0".
QString switchText(const QCheckBox* box)
{
    // The counterpart of showStoredSwitch, used when saving, so a stored value always reads back
    // as exactly 0 or 1.
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

frmOptions* frmOptions::instance() { return g_options; }

frmOptions* frmOptions::open()
{
    skin::loadScreen(g_options, [](QWidget* parent) { return new frmOptions(parent); });
    // g_options is dereferenced right away, so loadScreen must leave it set.
    g_options->show();
    g_options->raise();
    return g_options;
}

void frmOptions::unload()
{
    // Form_Unload runs first, while the screen still exists. Both timers are then handed to
    // dropScreen with the screen.
    Form_Unload();
    skin::dropScreen(this, g_options, {Load_Timer, VideoFX_Timer});
}

frmOptions::frmOptions(QWidget* parent) : QWidget(parent)
{
    // Without a parent the screen is its own frameless top-level window; otherwise it stays inside
    // the parent.
    if (!parent)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Options"));
    skin::applyLcarsPalette(this);
    skin::setBlackBackground(this);
    // Full width but zero height: the Unfold animation started in Form_Load grows the height.
    resize(platform::twipsToPixels(Unfold::ToolWidth), 0);

    // Three bands between orange bars: the switches with the two commands,
    // then the game folder with the video beside it. The middle bar heads the
    // video only, so that the folder list keeps its height.
    for (size_t i = 0; i < imgBorder.size(); ++i)
        imgBorder[i] = new SkinImage(this);
    // The bars stand at y 0, 128 and 304, each 34 pixels high; the middle one spans only x 296 to
    // 460.
    place(imgBorder[0], 0, 0, 460, 34);
    place(imgBorder[1], 296, 128, 164, 34);
    place(imgBorder[2], 0, 304, 460, 34);
    for (size_t i = 0; i < 2; ++i) {
        imgBoxL[i] = new SkinImage(this);
        imgBoxR[i] = new SkinImage(this);
    }
    place(imgBoxL[0], 252, 60, 24, 40);
    imgCommandBorder = new SkinImage(this);
    place(imgCommandBorder, 276, 38, 160, 84);
    place(imgBoxR[0], 436, 60, 24, 40);
    imgLongLabel = new SkinImage(this);
    place(imgLongLabel, 6, 130, 280, 24);
    place(imgBoxL[1], 0, 158, 24, 40);
    place(imgBoxR[1], 268, 158, 24, 40);

    const QFont labelFont = skin::captionFont(10);
    chkPacHelper = new QCheckBox(this);
    chkSoundFX = new QCheckBox(this);
    chkVideoFX = new QCheckBox(this);
    Label2 = textLabel(this, QStringLiteral("Enable Pac-Man Helper on Startup"), skin::Peach, labelFont);
    Label3 = textLabel(this, QStringLiteral("Enable Sound FX!"), skin::Peach, labelFont);
    Label4 = textLabel(this, QStringLiteral("Enable Video FX!"), skin::Peach, labelFont);
    QCheckBox* boxes[3] = {chkPacHelper, chkSoundFX, chkVideoFX};
    QLabel* boxLabels[3] = {Label2, Label3, Label4};
    for (int i = 0; i < 3; ++i) {
        skin::styleCheckBox(boxes[i]);
        // The rows are 26 pixels apart, so the boxes and their labels sit at y 44, 70 and 96.
        place(boxes[i], 12, 44 + i * 26, 20, 24);
        place(boxLabels[i], 34, 44 + i * 26, 216, 24);
    }

    Label1 = textLabel(this, QStringLiteral("Current Selected Folder for Modifications"), skin::Black,
                       skin::captionFont(9));
    Label1->setAlignment(Qt::AlignCenter);
    // Label1 covers exactly the rectangle of imgLongLabel. Because it is created later, Qt stacks
    // it above that image, so the black caption is drawn on it.
    place(Label1, 6, 130, 280, 24);

    lstDrive = new DriveListBox(this);
    lstDrive->setFont(skin::readoutFont(9));
    place(lstDrive, 28, 166, 236, 24);
    lstDir = new DirListBox(this);
    lstDir->setFont(skin::readoutFont(9));
    place(lstDir, 6, 202, 282, 98);

    const QString captions[2] = {QStringLiteral("Save Changes"), QStringLiteral("Exit")};
    SkinCaption* labels[2] = {};
    for (int i = 0; i < 2; ++i) {
        imgCommand[size_t(i)] = new SkinImage(this);
        // The buttons sit at y 50 and 84, and each caption covers exactly its image's rectangle.
        place(imgCommand[size_t(i)], 292, 50 + i * 34, 128, 26);
        labels[i] = new SkinCaption(captions[i], this);
        labels[i]->setAlignment(Qt::AlignCenter);
        labels[i]->setFont(skin::captionFont(10));
        place(labels[i], 292, 50 + i * 34, 128, 26);
    }
    lblSave = labels[0];
    lblExit = labels[1];

    imgVideoFX = new SkinImage(this);
    place(imgVideoFX, 298, 170, 160, 120);

    Load_Timer = new QTimer(this);
    Load_Timer->setInterval(15);
    Load_Timer->setTimerType(Qt::PreciseTimer);
    VideoFX_Timer = new QTimer(this);
    VideoFX_Timer->setInterval(50);
    connect(Load_Timer, &QTimer::timeout, this, &frmOptions::Load_Timer_Timer);
    connect(VideoFX_Timer, &QTimer::timeout, this, &frmOptions::VideoFX_Timer_Timer);
    // Load_Timer drives m_unfold through Load_Timer_Timer, and VideoFX_Timer drives m_video
    // through VideoFX_Timer_Timer.
    m_unfold = new Unfold(this, Load_Timer, Unfold::Side::Height, kUnfoldThreshold, Unfold::ToolHeight, this);
    m_video = new VideoLoop(imgVideoFX, VideoFX_Timer, QStringLiteral("LCARS_Options"), 90, 149, 3, this);

    connect(chkPacHelper, &QCheckBox::clicked, this, &frmOptions::chkPacHelper_Click);
    connect(chkSoundFX, &QCheckBox::clicked, this, &frmOptions::chkSoundFX_Click);
    connect(lstDir, &DirListBox::Change, this, &frmOptions::lstDir_Change);
    connect(lstDrive, &DriveListBox::Change, this, &frmOptions::lstDrive_Change);
    for (int i = 0; i < 2; ++i)
        connect(imgCommand[size_t(i)], &SkinImage::mouseMoved, this, [this, i] { imgCommand_MouseMove(i); });
    connect(lblSave, &SkinCaption::mouseMoved, this, [this] { imgCommand_MouseMove(0); });
    connect(lblExit, &SkinCaption::mouseMoved, this, [this] { imgCommand_MouseMove(1); });
    // Moving over the border around the commands resets the highlight of both buttons.
    connect(imgCommandBorder, &SkinImage::mouseMoved, this, &frmOptions::imgCommandBorder_MouseMove);
    connect(lblSave, &SkinCaption::clicked, this, &frmOptions::lblSave_Click);
    connect(lblExit, &SkinCaption::clicked, this, &frmOptions::lblExit_Click);

    // The keyboard: the switches, the folder, then the two commands.
    skin::labelAccessKey(Label2, QLatin1Char('H'), chkPacHelper);
    skin::labelAccessKey(Label3, QLatin1Char('O'), chkSoundFX);
    skin::labelAccessKey(Label4, QLatin1Char('V'), chkVideoFX);
    skin::labelAccessKey(Label1, QLatin1Char('F'), lstDir);
    lblSave->setAccessKey(QLatin1Char('S'));
    lblExit->setAccessKey(QLatin1Char('X'));
    // StrongFocus lets the boxes take focus by Tab as well as by click, so the tab order below
    // reaches them.
    for (QCheckBox* box : {chkPacHelper, chkSoundFX, chkVideoFX})
        box->setFocusPolicy(Qt::StrongFocus);
    skin::tabOrder({chkPacHelper, chkSoundFX, chkVideoFX, lstDrive, lstDir, lblSave, lblExit});
    skin::sectionKeys(this, chkPacHelper,
                      {QStringLiteral("Options"), [this] { return unsavedChanges(); }, [this] { lblExit_Click(); }});
}

frmOptions::~frmOptions()
{
    // Another screen may already hold g_options, so the pointer is cleared only when it is this
    // one.
    if (g_options == this)
        g_options = nullptr;
}

void frmOptions::Form_Load()
{
    // Each part runs through step, in this order; the snapshot at the end must come after the
    // switches and the folder are shown.
    step([&] { LoadOptionsSkin(); });
    step([&] { m_video->VideoFrame = 90; });
    // The defaults when a key is absent: the helper off, sound and video on.
    step([&] { showStoredSwitch(chkPacHelper, QStringLiteral("PacHelper"), QStringLiteral("0")); });
    step([&] { showStoredSwitch(chkSoundFX, QStringLiteral("SoundFX"), QStringLiteral("1")); });
    step([&] { showStoredSwitch(chkVideoFX, QStringLiteral("VideoFX"), QStringLiteral("1")); });
    step([&] {
        if (frmMain* frame = frmMain::instance())
            frame->setStatusText(QStringLiteral("Adjust your Vantrel Options here..."));
    });
    step([&] {
        // The screen is placed at full width with zero height, and start(0) opens it from that
        // height.
        skin::placeTwips(this, Unfold::ToolLeft, Unfold::ToolTop, Unfold::ToolWidth, 0);
        m_unfold->start(0);
        skin::setBlackBackground(this);
    });
    step([&] {
        if (PAC().PacHelperOn)
            Pac_Say(QStringLiteral("Adjust your Vantrel Options here!!!"), QStringLiteral("Information"));
    });
    step([&] { lstDrive->setDrive(driveOf(LIB().GamePath)); });
    step([&] {
        // An empty game path, or one the folder list cannot show, falls back to showSomeDrive.
        if (LIB().GamePath.isEmpty() || !lstDir->setPath(LIB().GamePath))
            showSomeDrive();
    });
    step([&] {
        // Video is chosen by the value in use in LIB(), not by the box just shown.
        if (LIB().VideoFXOn) {
            VideoFX_Timer->start();
        } else {
            m_video->showStill(90);
            VideoFX_Timer->stop();
        }
    });
    // Taken after everything is shown, so opening the screen alone never counts as a change.
    m_opened = shownState();
}

void frmOptions::showSomeDrive()
{
    // Thanks to short-circuiting, C: is tried only when the game's drive fails, and index 0 only
    // when both fail. With an empty list nothing is chosen.
    if (!lstDrive->setDrive(driveOf(LIB().GamePath)) && !lstDrive->setDrive(QStringLiteral("C:"))
        && lstDrive->count() > 0)
        lstDrive->setCurrentIndex(0);
    // Also when the drive was chosen already: the list may show no folder at
    // all (the working folder lies on no drive).
    if (!lstDrive->Drive().isEmpty())
        lstDir->setPath(lstDrive->Drive().left(2) + QLatin1Char('\\'));
}

QString frmOptions::shownState() const
{
    // Example: helper off, sound and video on, folder C:\Games gives "011C:\Games".
    QString state;
    for (const QCheckBox* box : {chkPacHelper, chkSoundFX, chkVideoFX})
        state += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return state + lstDir->List(lstDir->ListIndex());
}

QString frmOptions::unsavedChanges() const
{
    // Only the current state is compared, so a switch turned on and off again counts as unchanged.
    return shownState() == m_opened ? QString() : QStringLiteral("Your changed Options have not been saved");
}

void frmOptions::Form_Unload() { CloseSection(MenuSection::Options); }

void frmOptions::Load_Timer_Timer() { m_unfold->tick(); }

void frmOptions::VideoFX_Timer_Timer() { m_video->tick(); }

void frmOptions::chkPacHelper_Click() { PlaySfx(QStringLiteral("Click.wav"), 0x20011); }

void frmOptions::chkSoundFX_Click() { PlaySfx(QStringLiteral("Click.wav"), 0x20011); }

void frmOptions::lstDir_Change() { PlaySfx(QStringLiteral("Click.wav"), 0x20011); }

void frmOptions::lstDrive_Change()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    lstDir->setPath(lstDrive->Drive().left(2) + QLatin1Char('\\'));
}

std::vector<HoverButton> frmOptions::hoverButtons() const
{
    // The order matches the index used by imgCommand_MouseMove: 0 is Save, 1 is Exit.
    return {{imgCommand[0], lblSave, kButtonPicture, skin::White}, {imgCommand[1], lblExit, kButtonPicture, skin::White}};
}

void frmOptions::imgCommand_MouseMove(int Index)
{
    // Keeps the index inside the two-element vector.
    if (Index < 0 || Index > 1)
        return;
    Hover.over(hoverButtons()[size_t(Index)], 0x20001, true);
}

void frmOptions::imgCommandBorder_MouseMove() { Hover.reset(hoverButtons()); }

void frmOptions::lblSave_Click()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), 0x20011);
    // The same selected entry that shownState compares.
    const QString folder = lstDir->List(lstDir->ListIndex());
    // Only an exact "--> OK!" for stbc.exe inside the folder lets the save go on; otherwise
    // nothing is stored and the screen stays open.
    if (CheckFile(folder + QStringLiteral("\\stbc.exe")) != QLatin1String("--> OK!")) {
        Pac_Say(QStringLiteral("This is not a Valid Bridge Commander Folder to edit!!!"), QStringLiteral("Critical"));
        return;
    }
    // Said to be saved only when the store took every value; otherwise the
    // user is told why and the screen stays, with nothing changed in use.
    QString why;
    const bool saved = SaveSettings({{QStringLiteral("GamePath"), folder},
                                     {QStringLiteral("PacHelper"), switchText(chkPacHelper)},
                                     {QStringLiteral("SoundFX"), switchText(chkSoundFX)},
                                     {QStringLiteral("VideoFX"), switchText(chkVideoFX)}},
                                    &why);
    if (!saved) {
        Pac_Say(QStringLiteral("Your Settings could not be saved!!!  (") + why + QLatin1Char(')'),
                QStringLiteral("Critical"));
        return;
    }
    // The values in use change only after the store succeeded, so a failed save leaves both the
    // store and LIB() as they were.
    LIB().GamePath = folder;
    PAC().PacHelperOn = chkPacHelper->isChecked();
    LIB().SoundFXOn = chkSoundFX->isChecked();
    LIB().VideoFXOn = chkVideoFX->isChecked();
    // Switched on, the assistant says it: its window is built now, if the
    // start had no need of it.
    if (StartupWindows* windows = GetStartupWindows())
        windows->loadAssistantWindow();
    Pac_Say(QStringLiteral("Your Settings have been saved!"), QStringLiteral("Information"));

    // A fresh start: the menu unfolds anew and the start-up runs again.
    if (frmMainMenu* menu = frmMainMenu::instance())
        menu->unload();
    // The menu is unloaded before the start-up and the menu skin run again. unload() comes last,
    // because after it g_options is nullptr and the screen is going away.
    InitProgram();
    LoadMainMenuSkin();
    unload();
}

void frmOptions::lblExit_Click()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    // Exit closes without consulting unsavedChanges, so any shown changes are dropped.
    unload();
}
