/*
 * Builds and runs the TGL Tools screen: one window with a tab bar above two pages placed at the
 * same spot. The first three tabs share the ship definition editor, and the fourth shows the game
 * update page, whose list can be covered by a progress panel. open keeps the single instance in
 * g_tglTools and the destructor clears it. Form_Load runs its set-up steps in order, and the two
 * timers then drive the unfolding height and the video. Hovering a tab or command lights it
 * through Hover, and moving onto any frame, plate or free ground calls resetHover so that no
 * highlight stays behind. LoadTGLToolsSkin puts the skin pictures on whichever instance is open.
 */
#include "tgltools/ui/frmTGLTools.h"

#include "core/LIB_Vantrel.h"
#include "core/Step.h"
#include "widgets/PathLabel.h"
#include "widgets/FileControls.h"
#include "widgets/MultiLineBox.h"
#include "widgets/ProgressBarQt.h"
#include "widgets/SkinLayout.h"
#include "widgets/SkinPictures.h"
#include "core/Pac_Helper.h"
#include "platform/Twips.h"
#include "platform/WinPath.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// Holds the open screen or null; instance() and LoadTGLToolsSkin read it, and only the destructor
// of that same object clears it.
frmTGLTools* g_tglTools = nullptr;
// The next video frame belongs to the screen, not to one opening of it: the
// frames go on where they stopped when the screen opens again.
qint16 g_videoFrame = 0;

// Below this height the screen grows, then it settles at 5065.
constexpr double kUnfoldThreshold = 5055;

// These must name the pictures that LoadTGLToolsSkin puts on the tab and command images, because
// hover resets put them back by these names.
const QString kButtonPicture = QStringLiteral("ButtonBlue.bmp");
const QString kTabPicture = QStringLiteral("ButtonTab.bmp");

}  // namespace

using skin::caption;
using skin::framed;
using skin::page;
using skin::place;
using skin::plateText;
using skin::stretched;

// Null when the screen is not open.
frmTGLTools* frmTGLTools::instance() { return g_tglTools; }

frmTGLTools* frmTGLTools::open()
{
    // skin::loadScreen gets the global slot and a factory for the screen. show and raise then
    // bring it to the front, and the pointer returned is whatever g_tglTools holds afterwards.
    skin::loadScreen(g_tglTools, [](QWidget* parent) { return new frmTGLTools(parent); });
    g_tglTools->show();
    g_tglTools->raise();
    return g_tglTools;
}

void frmTGLTools::unload()
{
    // The section is reported closed before skin::dropScreen takes the screen and its two timers
    // down.
    Form_Unload();
    skin::dropScreen(this, g_tglTools, {Load_Timer, VideoFX_Timer});
}

frmTGLTools::frmTGLTools(QWidget* parent) : QWidget(parent)
{
    // A frameless top-level window only when the screen has no parent; inside a parent it stays a
    // child widget.
    if (!parent)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("TGL Tools"));
    skin::applyLcarsPalette(this);
    skin::setBlackBackground(this);
    // The height starts at 0; the unfold driven by Load_Timer grows it to the tool height.
    resize(platform::twipsToPixels(Unfold::ToolWidth), 0);

    // The tab bar with the tabs under it; below them, past a strip of free
    // ground, the two pages in one place, only one shown.
    imgTabBorder = new SkinImage(this);
    place(imgTabBorder, 0, 0, 460, 34);
    buildTabs();
    // Both pages share one rectangle below the tabs, and openTab decides which one is visible.
    fraShipTGL = page(this, 0, 70, 460, 267);
    fraGameTGL = page(this, 0, 70, 460, 267);
    fraGameTGL->hide();
    buildShipPage();
    buildGamePage();
    buildProgress();

    Load_Timer = new QTimer(this);
    // A 15 ms precise timer paces each unfold tick; the video runs separately at 50 ms a frame.
    Load_Timer->setInterval(15);
    Load_Timer->setTimerType(Qt::PreciseTimer);
    VideoFX_Timer = new QTimer(this);
    VideoFX_Timer->setInterval(50);
    m_unfold = new Unfold(this, Load_Timer, Unfold::Side::Height, kUnfoldThreshold, Unfold::ToolHeight, this);
    m_video = new VideoLoop(imgVideoFX, VideoFX_Timer, QStringLiteral("LCARS_Graph"), 0, 79, 2, this);

    // Handlers and keys are wired last, because they need every widget that the build steps above
    // create.
    connectHandlers();
    setUpKeyboard();
}

void frmTGLTools::setUpKeyboard()
{
    // The three editor commands share one place: one of them is shown.
    const std::pair<SkinCaption*, char> keys[] = {
        {lblNewTGL, 'N'}, {lblEditTGL, 'E'}, {lblDeleteTGL, 'D'},       {lblGameTGL, 'G'},
        {lblNew, 'S'},    {lblEdit, 'S'},    {lblDelete, 'L'},          {lblExit[0], 'X'},
        {lblExit[1], 'X'}, {lblUpdateGame, 'U'}, {lblUpdateAllGameTGL, 'A'},
    };
    // lblNew and lblEdit both take S, and the two exits both take X; openTab shows only one editor
    // command, and only one page is visible at a time.
    for (const auto& [caption, key] : keys)
        caption->setAccessKey(QLatin1Char(key));
    // The tabs; the ship page's fields, its definitions and commands; the
    // game page's definitions and commands.
    skin::tabOrder({lblNewTGL, lblEditTGL, lblDeleteTGL, lblGameTGL, cboShipNames, txtLongName, txtDescription,
                    txtWeapons, txtShields, txtHull, txtTactics, FileList, lblNew, lblEdit, lblDelete, lblExit[0], File2,
                    lblUpdateGame, lblUpdateAllGameTGL, lblExit[1]});
    // The section gets its title, a check asking unsavedDefinition(), and lblExit_Click as its way
    // out.
    skin::sectionKeys(this, lblNewTGL,
                      {QStringLiteral("TGL Tools"), [this] { return unsavedDefinition(); }, [this] { lblExit_Click(); }});
}

void frmTGLTools::buildTabs()
{
    const QString captions[4] = {QStringLiteral("New TGL"), QStringLiteral("Edit TGL"), QStringLiteral("Delete TGL"),
                                 QStringLiteral("Game TGL")};
    // Tabs are 110 wide on a 114 step, leaving a 4-pixel gap: x = 2, 116, 230, 344.
    for (size_t i = 0; i < 4; ++i)
        imgButton[i] = stretched(this, 2 + int(i) * 114, 38, 110, 26);
    // Over the tab pictures, under their captions.
    imgButtonSelected = stretched(this, 2, 38, 110, 26);
    SkinCaption* labels[4] = {};
    for (int i = 0; i < 4; ++i) {
        labels[i] = caption(this, captions[i], 9);
        place(labels[i], 2 + i * 114, 38, 110, 26);
    }
    lblNewTGL = labels[0];
    lblEditTGL = labels[1];
    lblDeleteTGL = labels[2];
    lblGameTGL = labels[3];
}

void frmTGLTools::buildShipPage()
{
    // Left: the fields, each behind its caption plate. Right: the
    // definitions on disk, and the commands in their border.
    const QString captions[7] = {QStringLiteral("Ship Name"),     QStringLiteral("Long Name"),
                                 QStringLiteral("Description"),   QStringLiteral("Weapons"),
                                 QStringLiteral("Shield Rating"), QStringLiteral("Hull Rating"),
                                 QStringLiteral("Ship Tactics")};
    // Rows start at y = 2 and advance by height + 4: 2, 30, 58, 114, 142, 170, 198. The last row
    // ends at 242, above the strip at 252.
    const int heights[7] = {24, 24, 52, 24, 24, 24, 44};
    cboShipNames = new QComboBox(fraShipTGL);
    cboShipNames->setEditable(true);
    keepTypedText(cboShipNames);
    // A typed name is not added to the list; the list is the plugin folder's.
    cboShipNames->setInsertPolicy(QComboBox::NoInsert);
    txtLongName = new QLineEdit(fraShipTGL);
    txtDescription = new MultiLineBox(fraShipTGL);
    txtWeapons = new QLineEdit(fraShipTGL);
    txtShields = new QLineEdit(fraShipTGL);
    txtHull = new QLineEdit(fraShipTGL);
    txtTactics = new MultiLineBox(fraShipTGL);
    QWidget* fields[7] = {cboShipNames, txtLongName, txtDescription, txtWeapons, txtShields, txtHull, txtTactics};
    int y = 2;
    for (size_t i = 0; i < 7; ++i) {
        imgLabel[i] = stretched(fraShipTGL, 4, y, 100, 24);
        lblCaption[i] = plateText(fraShipTGL, captions[i], skin::Black, skin::captionFont(8));
        place(lblCaption[i], 4, y, 100, 24);
        framed(fields[i]);
        place(fields[i], 108, y, 182, heights[i]);
        y += heights[i] + 4;
    }

    imgLongLabel[0] = stretched(fraShipTGL, 298, 2, 158, 24);
    lblDefinitions = plateText(fraShipTGL, QStringLiteral("Ship TGLs"), skin::Black, skin::captionFont(9));
    place(lblDefinitions, 298, 2, 158, 24);
    // One definition at a time can be chosen for Edit or Delete.
    FileList = new FileListBox(fraShipTGL);
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    FileList->setPattern(QStringLiteral("*.TGL"));
    framed(FileList);
    place(FileList, 298, 30, 158, 118);
    // The plugin folder's list only fills the ship box.
    FileList1 = new FileListBox(fraShipTGL);
    FileList1->setPattern(QStringLiteral("*.py"));
    FileList1->hide();

    // The border spans 154 to 238 and holds both command slots, at 166 and 200.
    imgCommandBorder[0] = stretched(fraShipTGL, 298, 154, 158, 84);
    imgCommand[0] = stretched(fraShipTGL, 313, 166, 128, 26);
    imgCommand[1] = stretched(fraShipTGL, 313, 200, 128, 26);
    // The three editor commands share one place; the page shows one of them.
    lblNew = caption(fraShipTGL, QStringLiteral("New ShipTGL"), 9);
    lblEdit = caption(fraShipTGL, QStringLiteral("Save ShipTGL"), 9);
    lblDelete = caption(fraShipTGL, QStringLiteral("Delete ShipTGL"), 9);
    // All three share the first slot; openTab makes exactly one of them visible.
    for (SkinCaption* command : {lblNew, lblEdit, lblDelete})
        place(command, 313, 166, 128, 26);
    lblExit[0] = caption(fraShipTGL, QStringLiteral("Exit"), 9);
    place(lblExit[0], 313, 200, 128, 26);

    imgLongLabel[3] = stretched(fraShipTGL, 4, 252, 286, 8);
    imgLongLabel[4] = stretched(fraShipTGL, 298, 252, 158, 8);
}

void frmTGLTools::buildGamePage()
{
    // Left: the definitions to choose from. Right: the video in its border,
    // then the commands in theirs.
    imgLongLabel[1] = stretched(fraGameTGL, 4, 2, 246, 24);
    lblShipTGLs = plateText(fraGameTGL, QStringLiteral("Select the ShipTGLs to put into the Game"), skin::Black,
                            skin::captionFont(8));
    place(lblShipTGLs, 4, 2, 246, 24);
    File2 = new FileListBox(fraGameTGL);
    File2->setPattern(QStringLiteral("*.TGL"));
    framed(File2);
    place(File2, 4, 30, 246, 216);

    imgCommandBorder[2] = stretched(fraGameTGL, 262, 0, 190, 132);
    imgVideoFX = new SkinImage(fraGameTGL);
    place(imgVideoFX, 277, 6, 160, 120);

    imgCommandBorder[1] = stretched(fraGameTGL, 262, 136, 190, 112);
    const QString captions[3] = {QStringLiteral("Update TGL"), QStringLiteral("Update All TGL"), QStringLiteral("Exit")};
    // Maps the three captions to imgCommand 3, 4 and 2, so that the exit uses imgCommand[2] as
    // gameCommands()[0] and imgCommand_MouseMove(2) expect.
    const size_t images[3] = {3, 4, 2};
    SkinCaption* labels[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Rows are 32 apart: 146, 178 and 210.
        const int top = 146 + i * 32;
        imgCommand[images[i]] = stretched(fraGameTGL, 283, top, 148, 26);
        labels[i] = caption(fraGameTGL, captions[i], 9);
        place(labels[i], 283, top, 148, 26);
    }
    lblUpdateGame = labels[0];
    lblUpdateAllGameTGL = labels[1];
    lblExit[1] = labels[2];

    imgLongLabel[5] = stretched(fraGameTGL, 4, 252, 246, 8);
    imgLongLabel[6] = stretched(fraGameTGL, 262, 252, 190, 8);
}

void frmTGLTools::buildProgress()
{
    // Over the list while an update runs.
    fraProgress = page(fraGameTGL, 0, 30, 256, 216);
    fraProgress->hide();
    fraUpdateProgress = page(fraProgress, 0, 40, 256, 130);
    imgLongLabel[2] = stretched(fraUpdateProgress, 28, 0, 200, 24);
    lblUpdating = plateText(fraUpdateProgress, QStringLiteral("Updating TGL"), skin::Black, skin::captionFont(10));
    place(lblUpdating, 28, 0, 200, 24);
    imgBoxL[0] = stretched(fraUpdateProgress, 4, 34, 14, 24);
    ProgressBar = new ProgressBarQt(fraUpdateProgress);
    ProgressBar->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 2px solid #9999FF; border-radius: 4px; background: #000000; }"
        "QProgressBar::chunk { background: #FF9900; }"));
    ProgressBar->setTextVisible(false);
    place(ProgressBar, 22, 34, 212, 24);
    imgBoxR[0] = stretched(fraUpdateProgress, 238, 34, 14, 24);
    imgBoxL[1] = stretched(fraUpdateProgress, 4, 66, 14, 60);
    lblFile = new PathLabel(fraUpdateProgress);
    // Plain text, so a file path is shown as written and never read as markup.
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->setWordWrap(true);
    lblFile->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblFile->setFont(skin::readoutFont(8));
    {
        QPalette palette = lblFile->palette();
        palette.setColor(QPalette::WindowText, skin::Peach);
        lblFile->setPalette(palette);
    }
    place(lblFile, 22, 66, 212, 52);
    imgBoxR[1] = stretched(fraUpdateProgress, 238, 66, 14, 60);
    imgLabel[7] = stretched(fraUpdateProgress, 22, 120, 212, 6);
}

void frmTGLTools::connectHandlers()
{
    connect(Load_Timer, &QTimer::timeout, this, &frmTGLTools::Load_Timer_Timer);
    connect(VideoFX_Timer, &QTimer::timeout, this, &frmTGLTools::VideoFX_Timer_Timer);
    connect(FileList, &QListWidget::itemClicked, this, &frmTGLTools::FileList_Click);
    connect(File2, &QListWidget::itemClicked, this, &frmTGLTools::File2_Click);
    // Only a choice from the list counts, not the typing.
    connect(cboShipNames, &QComboBox::activated, this, &frmTGLTools::cboShipNames_Click);

    SkinCaption* tabs[4] = {lblNewTGL, lblEditTGL, lblDeleteTGL, lblGameTGL};
    for (int i = 0; i < 4; ++i) {
        connect(imgButton[size_t(i)], &SkinImage::mouseMoved, this, [this, i] { imgButton_MouseMove(i); });
        connect(tabs[i], &SkinCaption::mouseMoved, this, [this, i] { imgButton_MouseMove(i); });
    }
    // openTab moves this picture over the chosen tab, so hovering it lights m_selectedTab.
    connect(imgButtonSelected, &SkinImage::mouseMoved, this, [this] { imgButton_MouseMove(m_selectedTab); });
    connect(lblNewTGL, &SkinCaption::clicked, this, &frmTGLTools::lblNewTGL_Click);
    connect(lblEditTGL, &SkinCaption::clicked, this, &frmTGLTools::lblEditTGL_Click);
    connect(lblDeleteTGL, &SkinCaption::clicked, this, &frmTGLTools::lblDeleteTGL_Click);
    connect(lblGameTGL, &SkinCaption::clicked, this, &frmTGLTools::lblGameTGL_Click);

    // The five command pictures pass their own index, which matches the mapping in
    // imgCommand_MouseMove.
    for (int i = 0; i < 5; ++i)
        connect(imgCommand[size_t(i)], &SkinImage::mouseMoved, this, [this, i] { imgCommand_MouseMove(i); });
    for (SkinCaption* command : {lblNew, lblEdit, lblDelete})
        connect(command, &SkinCaption::mouseMoved, this, [this] { imgCommand_MouseMove(0); });
    for (SkinCaption* exit : lblExit)
        connect(exit, &SkinCaption::mouseMoved, this, [this] {
            // Each exit is on a different page and shares this handler, so both exit buttons are
            // lit; only the visible one shows.
            imgCommand_MouseMove(1);
            imgCommand_MouseMove(2);
        });
    connect(lblUpdateGame, &SkinCaption::mouseMoved, this, [this] { imgCommand_MouseMove(3); });
    connect(lblUpdateAllGameTGL, &SkinCaption::mouseMoved, this, [this] { imgCommand_MouseMove(4); });
    connect(lblNew, &SkinCaption::clicked, this, &frmTGLTools::lblNew_Click);
    connect(lblEdit, &SkinCaption::clicked, this, &frmTGLTools::lblEdit_Click);
    connect(lblDelete, &SkinCaption::clicked, this, &frmTGLTools::lblDelete_Click);
    for (SkinCaption* exit : lblExit)
        connect(exit, &SkinCaption::clicked, this, &frmTGLTools::lblExit_Click);
    connect(lblUpdateGame, &SkinCaption::clicked, this, &frmTGLTools::lblUpdateGame_Click);
    connect(lblUpdateAllGameTGL, &SkinCaption::clicked, this, &frmTGLTools::lblUpdateAllGameTGL_Click);

    // The window, the free areas and the plates listed below all lead to resetHover.
    skin::onMouseMove(this, [this] { Form_MouseMove(); });
    connect(imgTabBorder, &SkinImage::mouseMoved, this, &frmTGLTools::Form_MouseMove);
    for (QWidget* area : std::initializer_list<QWidget*>{fraShipTGL, imgLabel[0], imgLabel[1], imgLabel[2], imgLabel[3],
                                                         imgLabel[4], imgLabel[5], imgLabel[6], imgLongLabel[0],
                                                         imgLongLabel[3], imgLongLabel[4], lblDefinitions})
        skin::onMouseMove(area, [this] { fraShipTGL_MouseMove(); });
    for (QLabel* label : lblCaption)
        skin::onMouseMove(label, [this] { fraShipTGL_MouseMove(); });
    for (QWidget* area : std::initializer_list<QWidget*>{fraGameTGL, fraProgress, fraUpdateProgress, imgLongLabel[1],
                                                         imgLabel[7], lblShipTGLs, imgLongLabel[5], imgLongLabel[6]})
        skin::onMouseMove(area, [this] { fraGameTGL_MouseMove(); });
    for (SkinImage* border : imgCommandBorder)
        connect(border, &SkinImage::mouseMoved, this, &frmTGLTools::imgCommandBorder_MouseMove);
}

frmTGLTools::~frmTGLTools()
{
    // Cleared only when this is the registered screen, so a stray second object never clears the
    // global.
    if (g_tglTools == this)
        g_tglTools = nullptr;
}

// ---------------------------------------------------------------------------
// Opening and closing

void frmTGLTools::Form_Load()
{
    // The window is placed at the tool position with height 0 before the unfold starts, so the
    // screen opens from nothing.
    step([&] {
        skin::placeTwips(this, Unfold::ToolLeft, Unfold::ToolTop, Unfold::ToolWidth, 0);
        m_unfold->start(0);
        skin::setBlackBackground(this);
        skin::setBlackBackground(fraShipTGL);
        skin::setBlackBackground(fraGameTGL);
    });
    step([&] { LoadTGLToolsSkin(); });
    step([&] {
        frame::setSectionTitle(QStringLiteral("TGL Tools"));
    });
    step([&] {
        // File2 takes FileList's folder, so both pages list the same definitions.
        listDefinitions(FileList);
        File2->setPath(FileList->Path());
    });
    step([&] { FillShipNames(); });
    step([&] { RemoveDefinedShips(); });
    // The screen always opens on the New tab, which also resets the editor fields.
    step([&] { lblNewTGL_Click(); });
    step([&] {
        // The video resumes from the frame saved by the last opening. With VideoFX off, frame 0 is
        // shown as a still and the timer stays stopped.
        m_video->VideoFrame = g_videoFrame;
        if (LIB().VideoFXOn) {
            VideoFX_Timer->start();
        } else {
            m_video->showStill(0);
            VideoFX_Timer->stop();
        }
    });
    step([&] { LIB().CurrentTool = QStringLiteral("TGL Tools"); });
}

void frmTGLTools::Form_Unload() { frame::sectionClosed(MenuSection::TGLTools); }

void frmTGLTools::Load_Timer_Timer() { m_unfold->tick(); }

void frmTGLTools::VideoFX_Timer_Timer()
{
    m_video->tick();
    // Saved on every tick, so closing the screen at any moment keeps the frame for the next
    // opening.
    g_videoFrame = m_video->VideoFrame;
}

void frmTGLTools::lblExit_Click()
{
    // The sound is played before unload takes the screen down.
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    unload();
}

void frmTGLTools::listDefinitions(FileListBox* list)
{
    const QString folder = ProgramFolder() + QStringLiteral("\\ShipTGLs\\");
    // When setPath fails, the user is warned with the folder shown in its displayed form.
    if (!list->setPath(folder))
        Pac_Say(QStringLiteral("Your ShipTGLs Folder %1 can't be read!!!")
                    .arg(platform::shownPath(folder)),
                QStringLiteral("Warning"));
}

// ---------------------------------------------------------------------------
// Tabs

void frmTGLTools::lblNewTGL_Click() { openTab(0); }

void frmTGLTools::lblEditTGL_Click() { openTab(1); }

void frmTGLTools::lblDeleteTGL_Click() { openTab(2); }

void frmTGLTools::lblGameTGL_Click() { openTab(3); }

// Index must be 0 to 3; it indexes tabs, captions and imgButton unchecked, and the four tab
// handlers pass only those values.
void frmTGLTools::openTab(int index)
{
    static const struct {
        const char* status;
        const char* hint;
    } tabs[4] = {
        {"New Ship TGL Details...", "Create a New ShipTGL on this Screen"},
        {"Edit Ship TGL Details...", "Edit a ShipTGL on this Screen"},
        {"Delete Ship TGL From Hard Drive...", "Delete a ShipTGL From your Hard Drive"},
        {"Update the Game's TGL Information...", "Update your ShipTGLs in the Game..."},
    };
    PlaySfx(QStringLiteral("TabBeep.wav"), 0x20011);
    frame::setStatusText(QString::fromLatin1(tabs[index].status));
    if (PAC().PacHelperOn)
        Pac_Say(QString::fromLatin1(tabs[index].hint), QStringLiteral("Information"));

    // Only the three editor tabs reset the ship page; the Game tab leaves its state untouched. New
    // enables the name box and fields and disables the definition list, while Edit and Delete do
    // the opposite. The save command always starts disabled.
    if (index < 3) {
        const bool creating = index == 0;
        FileList->setEnabled(!creating);
        lblNew->setVisible(index == 0);
        lblEdit->setVisible(index == 1);
        lblDelete->setVisible(index == 2);
        lblEdit->setEnabled(false);
        cboShipNames->setEnabled(creating);
        cboShipNames->setEditText(creating ? QStringLiteral("Select your Ship!") : QStringLiteral("Select a Ship TGL!"));
        for (QWidget* box : std::initializer_list<QWidget*>{txtLongName, txtDescription, txtWeapons, txtShields,
                                                            txtHull, txtTactics})
            box->setEnabled(creating);
        resetFields();
    }

    SkinCaption* captions[4] = {lblNewTGL, lblEditTGL, lblDeleteTGL, lblGameTGL};
    // Only the other tabs' captions are blackened; the chosen tab's caption keeps whatever colour
    // it had.
    for (int i = 0; i < 4; ++i)
        if (i != index)
            captions[i]->setForeColor(skin::Black);
    m_selectedTab = index;
    // Only x changes: the selected picture slides to the chosen tab and keeps its row.
    imgButtonSelected->move(imgButton[size_t(index)]->x(), imgButtonSelected->y());
    const bool shipPage = index < 3;
    fraShipTGL->setVisible(shipPage);
    fraGameTGL->setVisible(!shipPage);
}

void frmTGLTools::resetFields()
{
    m_fieldsShip.clear();
    txtLongName->clear();
    txtDescription->setText(QString());
    // The three ratings start as "N/A" rather than empty.
    txtWeapons->setText(QStringLiteral("N/A"));
    txtShields->setText(QStringLiteral("N/A"));
    txtHull->setText(QStringLiteral("N/A"));
    txtTactics->setText(QString());
}

// ---------------------------------------------------------------------------
// Hover

std::vector<HoverButton> frmTGLTools::tabButtons(bool withSelected) const
{
    SkinCaption* captions[4] = {lblNewTGL, lblEditTGL, lblDeleteTGL, lblGameTGL};
    std::vector<HoverButton> buttons;
    // With withSelected false, the chosen tab is skipped and the later indices shift down by one,
    // which is why imgButton_MouseMove asks for all four.
    for (int i = 0; i < 4; ++i)
        if (withSelected || i != m_selectedTab)
            buttons.push_back({imgButton[size_t(i)], captions[i], kTabPicture, skin::White});
    return buttons;
}

std::vector<HoverButton> frmTGLTools::shipCommands() const
{
    // The three editor commands share imgCommand[0], and index 3 is the exit.
    return {{imgCommand[0], lblNew, kButtonPicture, skin::White},
            {imgCommand[0], lblEdit, kButtonPicture, skin::White},
            {imgCommand[0], lblDelete, kButtonPicture, skin::White},
            {imgCommand[1], lblExit[0], kButtonPicture, skin::White}};
}

std::vector<HoverButton> frmTGLTools::gameCommands() const
{
    // The order is exit, update, update all, matching imgCommand_MouseMove indices 2 to 4.
    return {{imgCommand[2], lblExit[1], kButtonPicture, skin::White},
            {imgCommand[3], lblUpdateGame, kButtonPicture, skin::White},
            {imgCommand[4], lblUpdateAllGameTGL, kButtonPicture, skin::White}};
}

void frmTGLTools::imgButton_MouseMove(int Index)
{
    if (Index < 0 || Index > 3)
        return;
    // With all four tabs in the list, Index selects its own tab, including the chosen one.
    Hover.over(tabButtons(true)[size_t(Index)], 0x20011, true);
}

void frmTGLTools::imgCommand_MouseMove(int Index)
{
    if (Index < 0 || Index > 4)
        return;
    // Only lblNew's entry goes through Hover; the other two captions are whitened by hand, since
    // only one of the three is visible.
    if (Index == 0) {
        // The three editor commands share the button: all three light up.
        Hover.over(shipCommands()[0], 0x20011, true);
        lblEdit->setForeColor(skin::White);
        lblDelete->setForeColor(skin::White);
        return;
    }
    // The empty first entry keeps Index aligned with the array; index 0 has already returned
    // above.
    const HoverButton buttons[5] = {{}, shipCommands()[3], gameCommands()[0], gameCommands()[1], gameCommands()[2]};
    Hover.over(buttons[Index], 0x20011, true);
}

void frmTGLTools::resetHover()
{
    // Whichever area the pointer reaches, no highlight outlives it: a quick
    // move from a tab onto a page frame never crosses the free ground.
    if (!Hover.HoverShown)
        return;
    // A tab chosen while lit has had the others' captions blacked, not their
    // pictures: every tab but the chosen one gets its picture back.
    for (const HoverButton& tab : tabButtons(false)) {
        // The chosen tab is left out here, so its picture under imgButtonSelected stays as it is.
        tab.image->setPicture(tab.picture);
        tab.caption->setForeColor(skin::Black);
    }
    // All seven command entries are reset together; imgCommand[0] appears three times, once for
    // each editor command.
    std::vector<HoverButton> commands = shipCommands();
    for (const HoverButton& command : gameCommands())
        commands.push_back(command);
    Hover.reset(commands);
}

void frmTGLTools::Form_MouseMove() { resetHover(); }

void frmTGLTools::fraShipTGL_MouseMove() { resetHover(); }

void frmTGLTools::fraGameTGL_MouseMove() { resetHover(); }

void frmTGLTools::imgCommandBorder_MouseMove() { resetHover(); }

void LoadTGLToolsSkin()
{
    frmTGLTools* tools = frmTGLTools::instance();
    // Without an open screen there is nothing to put pictures on.
    if (!tools)
        return;
    skin::putPictures(tools->imgButton, 0, 3, QStringLiteral("ButtonTab.bmp"));
    skin::putPicture(tools->imgButtonSelected, QStringLiteral("ButtonSelected.bmp"));
    skin::putPicture(tools->imgTabBorder, QStringLiteral("TabBorder.bmp"));
    skin::putEndCaps(tools->imgBoxL, tools->imgBoxR, 0, 1);
    skin::putPictures(tools->imgCommand, 0, 5, QStringLiteral("ButtonBlue.bmp"));
    skin::putPictures(tools->imgCommandBorder, 0, 2, QStringLiteral("Commands.bmp"));
    skin::putPictures(tools->imgLabel, 0, 7, QStringLiteral("LabelBlue.bmp"));
    skin::putPictures(tools->imgLongLabel, 0, 6, QStringLiteral("LongLabel.bmp"));
}
