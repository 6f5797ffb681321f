/*
 * Builds and runs the Packager screen, one at a time, held in g_packager from open() until
 * unload(). The constructor creates the widgets back to front through the build helpers, then
 * connectHandlers and setUpKeyboard wire them to the handlers. Form_Load then fills the browser
 * and the name box and starts the opening animation, which Load_Timer ticks. Tab clicks point the
 * browser at game or program folders, and mouse moves light buttons through Hover while moves over
 * borders and background reset them. Long commands use showProgress, moveProgress and keepPainted,
 * and OrvixProgress is registered with AppHooks under "Packager" from Form_Load until unload or
 * destruction.
 */
#include "packager/ui/frmPackager.h"

#include "core/AppHooks.h"
#include "core/LIB_Vantrel.h"
#include "core/Step.h"
#include "widgets/PathLabel.h"
#include "widgets/FileControls.h"
#include "widgets/ProgressBarQt.h"
#include "widgets/SkinLayout.h"
#include "widgets/SkinPictures.h"
#include "core/Pac_Helper.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace {

// The loaded screen that instance() returns; the destructor clears it only while it still points
// at the object being destroyed.
frmPackager* g_packager = nullptr;

// Below this height the screen grows, then it settles at 5065.
constexpr double kUnfoldThreshold = 5055;

// The hover pictures are the same files LoadPackagerSkin puts on these images: commands use the
// blue button, tabs 0 to 3 the menu button and the Auto-Add tab its own tab picture.
const QString kButtonPicture = QStringLiteral("ButtonBlue.bmp");
const QString kTabPicture = QStringLiteral("ButtonMenu.bmp");
const QString kAutoAddTabPicture = QStringLiteral("ButtonTab.bmp");

}  // namespace

using skin::caption;
using skin::framed;
using skin::listFont;
using skin::page;
using skin::place;
using skin::plateText;
using skin::stretched;

frmPackager* frmPackager::instance() { return g_packager; }

frmPackager* frmPackager::open()
{
    skin::loadScreen(g_packager, [](QWidget* parent) { return new frmPackager(parent); });
    // show and raise run on every call, so opening a screen that is already loaded brings it to
    // the front again.
    g_packager->show();
    g_packager->raise();
    return g_packager;
}

void frmPackager::unload()
{
    // Form_Unload runs while OrvixProgress still exists, so it can still compare the registered
    // bar with this screen's before the screen is dropped.
    Form_Unload();
    skin::dropScreen(this, g_packager, {Load_Timer});
}

frmPackager::frmPackager(QWidget* parent) : QWidget(parent)
{
    // Without a parent the screen is its own frameless top-level window; with one it is a child
    // widget.
    if (!parent)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Packager"));
    skin::applyLcarsPalette(this);
    skin::setBlackBackground(this);
    // Starts at full tool width and zero height; Form_Load starts m_unfold, which works on the
    // height.
    resize(platform::twipsToPixels(Unfold::ToolWidth), 0);

    // Back to front: the bars, the tabs under the top bar, the browser on the
    // left and the package's list on the right, the commands in a band above
    // the bottom bar; the Auto-Add panel and the progress frame lie over the
    // middle when they are shown.
    imgTabBorder = new SkinImage(this);
    place(imgTabBorder, 0, 0, 460, 34);
    imgBorder[0] = new SkinImage(this);
    place(imgBorder[0], 0, 304, 460, 34);

    // Siblings created later lie over earlier ones, so this call order is the stacking order: the
    // Auto-Add panel and the progress frame, built last, cover the browser when shown.
    buildTabs();
    buildBrowser();
    buildCommands();
    buildAutoAdd();
    buildProgress();

    // The package folder's list only fills the name box.
    fraOrvix = new QFrame(this);
    // This list is never shown; it only supplies the "*.Orvix" names that fillNameBox copies into
    // cboFileName.
    fraOrvix->hide();
    lstOrvix = new FileListBox(fraOrvix);
    lstOrvix->setPattern(QStringLiteral("*.Orvix"));

    Load_Timer = new QTimer(this);
    Load_Timer->setInterval(15);
    Load_Timer->setTimerType(Qt::PreciseTimer);
    // Each 15 ms timeout calls Load_Timer_Timer, which ticks m_unfold; the timer must exist before
    // the Unfold that receives it.
    m_unfold = new Unfold(this, Load_Timer, Unfold::Side::Height, kUnfoldThreshold, Unfold::ToolHeight, this);

    // Both need every widget built, since they use the pointers the build helpers fill in; run
    // earlier, they would connect or order null widgets.
    connectHandlers();
    setUpKeyboard();
}

void frmPackager::setUpKeyboard()
{
    // No letter here repeats, nor matches the check boxes' mnemonics (E, I, G, H) or the name
    // box's N, so each key has one target.
    const std::pair<SkinCaption*, char> keys[] = {
        {lblModels, 'O'}, {lblScripts, 'S'}, {lblPlugins, 'P'}, {lblTGL, 'T'},       {lblAutoAdd, 'D'},
        {lblAdd, 'A'},    {lblAddAll, 'L'},  {lblRemove, 'R'},  {lblTest, 'U'},      {lblSave, 'M'},
        {lblExit, 'X'},   {lblAuto, 'F'},    {lblCancel, 'C'},
    };
    for (const auto& [caption, key] : keys)
        caption->setAccessKey(QLatin1Char(key));
    skin::labelAccessKey(Label1, QLatin1Char('N'), cboFileName);
    // The tabs, the Auto-Add panel under them, the browser, the package,
    // then the commands as they stand: adding, removing and installing,
    // making and leaving.
    skin::tabOrder({lblModels, lblScripts, lblPlugins, lblTGL, lblAutoAdd, lstPlugins, chkModels, chkScripts,
                    chkShipTGL, chkIcon, lblAuto, lblCancel, lstDrive, lstDir, lstFileSelect, cboFileName, lstFile,
                    lblAdd, lblAddAll, lblRemove, lblTest, lblSave, lblExit});
    skin::panelOver(fraAutoAdd, {lstDrive, lstDir, lstFileSelect, cboFileName, lstFile}, lstPlugins, lblAutoAdd);
    // Leaving by key goes through the same lblExit_Click as the Exit button, after unsavedList
    // says whether work would be lost.
    skin::sectionKeys(this, lblModels,
                      {QStringLiteral("the Packager"), [this] { return unsavedList(); }, [this] { lblExit_Click(); }});
}

QString frmPackager::unsavedList() const
{
    // QStringList equality compares entries in order, so adding and then removing a file counts as
    // saved again, while the same files in another order count as changed.
    return PackageFileList == m_savedList ? QString()
                                          : QStringLiteral("The Files in your list have not been made into an Orvix File");
}

void frmPackager::listFile(const QString& entry, const QString& name)
{
    // lstFile owns the item; row i stays paired with PackageFileList entry i only while callers
    // append the entry alongside.
    auto* item = new QListWidgetItem(name, lstFile);
    item->setToolTip(entry);
}

void frmPackager::buildTabs()
{
    const QString captions[5] = {QStringLiteral("Models"), QStringLiteral("Scripts"), QStringLiteral("Plugins"),
                                 QStringLiteral("TGL"), QStringLiteral("Auto-Add")};
    SkinCaption* labels[5] = {};
    for (int i = 0; i < 5; ++i) {
        // Tabs are 88 wide at a 92 step from x 2: tab 4 starts at 370 and ends at 458, inside the
        // 460-wide screen.
        const int x = 2 + i * 92;
        imgButton[size_t(i)] = stretched(this, x, 38, 88, 26);
        // imgSelected is made after tab 4's picture and before its caption, which puts it between
        // them in the stacking order.
        if (i == 4) {
            // Over the tab's picture, under its caption.
            imgSelected = stretched(this, x, 38, 88, 26);
            imgSelected->hide();
        }
        labels[i] = caption(this, captions[i], 9);
        place(labels[i], x, 38, 88, 26);
    }
    lblModels = labels[0];
    lblScripts = labels[1];
    lblPlugins = labels[2];
    lblTGL = labels[3];
    lblAutoAdd = labels[4];
}

void frmPackager::buildBrowser()
{
    imgLongLabel[0] = stretched(this, 2, 68, 298, 24);
    Label2 = plateText(this, QStringLiteral("Select Files to add to Orvix!!!"), skin::Black, skin::captionFont(9));
    place(Label2, 2, 68, 298, 24);

    imgBoxL[1] = stretched(this, 2, 96, 14, 24);
    lstDrive = new DriveListBox(this);
    lstDrive->setFont(listFont());
    place(lstDrive, 18, 96, 266, 24);
    imgBoxR[1] = stretched(this, 286, 96, 14, 24);

    lstDir = new DirListBox(this);
    framed(lstDir);
    place(lstDir, 2, 124, 148, 96);
    lstFileSelect = new FileListBox(this);
    framed(lstFileSelect);
    place(lstFileSelect, 152, 124, 148, 96);

    // The strip between the browser and the package.
    imgBorder[2] = stretched(this, 302, 68, 4, 152);

    // The package: its name and its files.
    imgLabel[0] = stretched(this, 308, 68, 150, 24);
    Label1 = plateText(this, QStringLiteral("File Name"), skin::Black, skin::captionFont(9));
    place(Label1, 308, 68, 150, 24);
    cboFileName = new QComboBox(this);
    cboFileName->setEditable(true);
    keepTypedText(cboFileName);
    // A typed name is not added to the list; the list is the folder's.
    cboFileName->setInsertPolicy(QComboBox::NoInsert);
    framed(cboFileName);
    place(cboFileName, 308, 96, 150, 24);

    lstFile = new QListWidget(this);
    lstFile->setSelectionMode(QAbstractItemView::ExtendedSelection);
    framed(lstFile);
    place(lstFile, 308, 124, 150, 96);
}

void frmPackager::buildCommands()
{
    // Three frames of two buttons between the band's end caps: adding, then
    // removing and installing, then making the package and leaving.
    imgBoxL[0] = stretched(this, 0, 242, 12, 40);
    imgBoxR[0] = stretched(this, 448, 242, 12, 40);
    // Each frame is 140 wide: the last runs from 306 to 446, just short of the right end cap at
    // 448.
    const int frames[3] = {14, 160, 306};
    for (size_t i = 0; i < 3; ++i)
        imgCommandBorder[i] = stretched(this, frames[i], 224, 140, 76);

    const QString captions[6] = {QStringLiteral("Make Orvix"), QStringLiteral("Add All Files"),
                                 QStringLiteral("Exit"),       QStringLiteral("Add File"),
                                 QStringLiteral("Remove Files"), QStringLiteral("Unpak Test")};
    // Index: frame and row.
    const int where[6][2] = {{2, 0}, {0, 1}, {2, 1}, {0, 0}, {1, 0}, {1, 1}};
    SkinCaption* labels[6] = {};
    for (int i = 0; i < 6; ++i) {
        // For example, index 0 (Make Orvix) is frame 2, row 0: x = 306 + 10 = 316, y = 236; index
        // 5 (Unpak Test) is frame 1, row 1: x = 170, y = 264. The index order follows imgCommand's
        // order, not the layout.
        const int x = frames[where[i][0]] + 10;
        const int y = 236 + where[i][1] * 28;
        imgCommand[size_t(i)] = stretched(this, x, y, 120, 24);
        labels[i] = caption(this, captions[i], 9);
        place(labels[i], x, y, 120, 24);
    }
    lblSave = labels[0];
    lblAddAll = labels[1];
    lblExit = labels[2];
    lblAdd = labels[3];
    lblRemove = labels[4];
    lblTest = labels[5];
}

void frmPackager::buildAutoAdd()
{
    // Same rectangle as fraProgress: from y 66 to 222, between the tab row and the command frames
    // that start at 224.
    fraAutoAdd = page(this, 0, 66, 460, 156);
    fraAutoAdd->hide();

    lstPlugins = new FileListBox(fraAutoAdd);
    framed(lstPlugins);
    place(lstPlugins, 2, 2, 200, 152);

    const QString texts[4] = {QStringLiteral("Auto-Add Mod&els and Textures"),
                              QStringLiteral("Auto-Add All Ship Scr&ipt Files"), QStringLiteral("Auto-Add ShipT&GL file"),
                              QStringLiteral("Auto-Add S&hip's Icon")};
    QCheckBox* boxes[4] = {};
    for (int i = 0; i < 4; ++i) {
        boxes[i] = new QCheckBox(texts[i], fraAutoAdd);
        boxes[i]->setFont(skin::captionFont(9));
        skin::applyLcarsPalette(boxes[i]);
        skin::styleCheckBox(boxes[i]);
        // The four boxes sit at y 4, 28, 52 and 76, above the two buttons at y 116.
        place(boxes[i], 212, 4 + i * 24, 244, 22);
    }
    chkModels = boxes[0];
    chkScripts = boxes[1];
    chkShipTGL = boxes[2];
    chkIcon = boxes[3];
    // Models and scripts start checked; the TGL and icon boxes start unchecked.
    chkModels->setChecked(true);
    chkScripts->setChecked(true);

    const QString captions[2] = {QStringLiteral("Auto-Add Files"), QStringLiteral("Cancel")};
    SkinCaption* labels[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Auto-Add Files starts at x 212 and Cancel at 336; each is a 12-wide cap, a 94-wide
        // button from x + 13 and a cap from x + 108, so Cancel ends at 456. The caps take slots 3
        // and 4, the buttons imgCommand 6 and 7.
        const int x = 212 + i * 124;
        imgBoxL[size_t(3 + i)] = stretched(fraAutoAdd, x, 116, 12, 24);
        imgCommand[size_t(6 + i)] = stretched(fraAutoAdd, x + 13, 116, 94, 24);
        labels[i] = caption(fraAutoAdd, captions[i], 9);
        place(labels[i], x + 13, 116, 94, 24);
        imgBoxR[size_t(3 + i)] = stretched(fraAutoAdd, x + 108, 116, 12, 24);
    }
    lblAuto = labels[0];
    lblCancel = labels[1];
    imgLabel[1] = stretched(fraAutoAdd, 212, 146, 244, 8);
}

void frmPackager::buildProgress()
{
    fraProgress = page(this, 0, 66, 460, 156);
    fraProgress->hide();

    imgLongLabel[1] = stretched(fraProgress, 90, 14, 280, 24);
    lblScanning = plateText(fraProgress, QStringLiteral("Scanning..."), skin::Black, skin::captionFont(10));
    place(lblScanning, 90, 14, 280, 24);

    // A page inside the progress frame holding the bar and the file line below it.
    fraUpdateProgress = page(fraProgress, 0, 46, 460, 74);
    imgBoxL[2] = stretched(fraUpdateProgress, 20, 4, 14, 24);
    OrvixProgress = new ProgressBarQt(fraUpdateProgress);
    OrvixProgress->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 2px solid #9999FF; border-radius: 4px; background: #000000; }"
        "QProgressBar::chunk { background: #FF9900; }"));
    place(OrvixProgress, 38, 4, 384, 24);
    imgBoxR[2] = stretched(fraUpdateProgress, 426, 4, 14, 24);
    lblFile = new PathLabel(fraUpdateProgress);
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->setWordWrap(true);
    lblFile->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblFile->setFont(skin::readoutFont(8));
    place(lblFile, 20, 34, 420, 40);

    imgBorder[1] = stretched(fraProgress, 0, 126, 460, 26);
    imgBorder[3] = stretched(fraProgress, 0, 0, 460, 6);
}

void frmPackager::connectHandlers()
{
    connect(Load_Timer, &QTimer::timeout, this, &frmPackager::Load_Timer_Timer);
    connect(lstDrive, &DriveListBox::Change, this, &frmPackager::lstDrive_Change);
    connect(lstDir, &DirListBox::Change, this, &frmPackager::lstDir_Change);
    connect(lstFileSelect, &QListWidget::itemClicked, this, &frmPackager::lstFileSelect_Click);
    connect(lstFileSelect, &QListWidget::itemDoubleClicked, this, &frmPackager::lstFileSelect_DblClick);
    connect(lstFile, &QListWidget::itemClicked, this, &frmPackager::lstFile_Click);
    connect(lstFile, &QListWidget::itemDoubleClicked, this, &frmPackager::lstFile_DblClick);
    connect(lstPlugins, &QListWidget::itemClicked, this, &frmPackager::lstPlugins_Click);
    // Only a choice from the list loads a package, not the typing.
    connect(cboFileName, &QComboBox::activated, this, &frmPackager::cboFileName_Click);

    SkinCaption* tabs[5] = {lblModels, lblScripts, lblPlugins, lblTGL, lblAutoAdd};
    for (int i = 0; i < 5; ++i) {
        // Moves over a tab's picture and over its caption report the same index, so either one
        // lights the same tab.
        connect(imgButton[size_t(i)], &SkinImage::mouseMoved, this, [this, i] { imgButton_MouseMove(i); });
        connect(tabs[i], &SkinCaption::mouseMoved, this, [this, i] { imgButton_MouseMove(i); });
    }
    // imgSelected lies over tab 4's picture, so it forwards moves as index 4.
    connect(imgSelected, &SkinImage::mouseMoved, this, [this] { imgButton_MouseMove(4); });
    connect(lblModels, &SkinCaption::clicked, this, &frmPackager::lblModels_Click);
    connect(lblScripts, &SkinCaption::clicked, this, &frmPackager::lblScripts_Click);
    connect(lblPlugins, &SkinCaption::clicked, this, &frmPackager::lblPlugins_Click);
    connect(lblTGL, &SkinCaption::clicked, this, &frmPackager::lblTGL_Click);
    connect(lblAutoAdd, &SkinCaption::clicked, this, &frmPackager::lblAutoAdd_Click);

    SkinCaption* commands[8] = {lblSave, lblAddAll, lblExit, lblAdd, lblRemove, lblTest, lblAuto, lblCancel};
    for (int i = 0; i < 8; ++i) {
        // Index i here must match entry i of hoverButtons, which imgCommand_MouseMove looks up by
        // this index.
        connect(imgCommand[size_t(i)], &SkinImage::mouseMoved, this, [this, i] { imgCommand_MouseMove(i); });
        connect(commands[i], &SkinCaption::mouseMoved, this, [this, i] { imgCommand_MouseMove(i); });
    }
    connect(lblSave, &SkinCaption::clicked, this, &frmPackager::lblSave_Click);
    connect(lblAddAll, &SkinCaption::clicked, this, &frmPackager::lblAddAll_Click);
    connect(lblExit, &SkinCaption::clicked, this, &frmPackager::lblExit_Click);
    connect(lblAdd, &SkinCaption::clicked, this, &frmPackager::lblAdd_Click);
    connect(lblRemove, &SkinCaption::clicked, this, &frmPackager::lblRemove_Click);
    connect(lblTest, &SkinCaption::clicked, this, &frmPackager::lblTest_Click);
    connect(lblAuto, &SkinCaption::clicked, this, &frmPackager::lblAuto_Click);
    connect(lblCancel, &SkinCaption::clicked, this, &frmPackager::lblCancel_Click);

    // Borders, caption plates, page frames and the background end a highlight.
    const auto reset = [this] { imgCommandBorder_MouseMove(); };
    for (SkinImage* image : imgCommandBorder)
        connect(image, &SkinImage::mouseMoved, this, reset);
    for (auto* images : {&imgBorder})
        for (SkinImage* image : *images)
            connect(image, &SkinImage::mouseMoved, this, reset);
    for (auto* images : {&imgBoxL, &imgBoxR})
        for (SkinImage* image : *images)
            connect(image, &SkinImage::mouseMoved, this, reset);
    for (auto* images : {&imgLabel, &imgLongLabel})
        for (SkinImage* image : *images)
            connect(image, &SkinImage::mouseMoved, this, reset);
    connect(imgTabBorder, &SkinImage::mouseMoved, this, reset);
    // These are plain widgets rather than SkinImages, so they are hooked through skin::onMouseMove
    // instead of a mouseMoved signal.
    for (QWidget* widget : std::initializer_list<QWidget*>{this, fraAutoAdd, fraProgress, fraUpdateProgress, Label1,
                                                           Label2, lblScanning, lblFile})
        skin::onMouseMove(widget, reset);
}

frmPackager::~frmPackager()
{
    // Unregisters only when the registered bar is still this screen's, leaving a bar set by
    // someone else in place; Form_Unload makes the same check.
    if (AppHooks::progressBar(QStringLiteral("Packager")) == OrvixProgress->target())
        AppHooks::setProgressBar(QStringLiteral("Packager"), nullptr);
    if (g_packager == this)
        g_packager = nullptr;
}

// ---------------------------------------------------------------------------
// Opening and closing

void frmPackager::Form_Load()
{
    // Later steps read what earlier ones set: the drive is chosen before pointAt, and lstOrvix
    // gets its folder before fillNameBox reads it.
    step([&] { LoadPackagerSkin(); });
    step([&] {
        frame::setStatusText(QStringLiteral("Create your Ship Mod Package here..."));
    });
    step([&] {
        // The screen is placed at full width and zero height before m_unfold starts growing it.
        skin::placeTwips(this, Unfold::ToolLeft, Unfold::ToolTop, Unfold::ToolWidth, 0);
        m_unfold->start(0);
        skin::setBlackBackground(this);
    });
    // ReadTextFile moves this screen's bar while CurrentTool is "Packager".
    step([&] { AppHooks::setProgressBar(QStringLiteral("Packager"), OrvixProgress->target()); });
    step([&] { lstDrive->setDrive(driveOf(LIB().GamePath)); });
    step([&] { pointAt(LIB().GamePath); });
    step([&] { lstOrvix->setPath(ProgramFolder() + QStringLiteral("\\Orvixs\\")); });
    step([&] { lstPlugins->setPath(LIB().GamePath + QStringLiteral("\\scripts\\Custom\\Ships\\")); });
    step([&] { fillNameBox(); });
    step([&] {
        if (PAC().PacHelperOn)
            Pac_Say(QStringLiteral("Create your Ship Mod Package here!!!"), QStringLiteral("Information"));
    });
    step([&] {
        // Runs last, after the lists are filled, and clears both package lists, so unsavedList
        // reports nothing on a fresh screen.
        LIB().CurrentTool = QStringLiteral("Packager");
        PackageFileList.clear();
        m_savedList.clear();
    });
}

void frmPackager::Form_Unload()
{
    if (AppHooks::progressBar(QStringLiteral("Packager")) == OrvixProgress->target())
        AppHooks::setProgressBar(QStringLiteral("Packager"), nullptr);
    // Called from unload and from nowhere else in this file; it runs before the screen is dropped.
    frame::sectionClosed(MenuSection::Packager);
}

void frmPackager::Load_Timer_Timer() { m_unfold->tick(); }

void frmPackager::lblExit_Click()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    unload();
}

void frmPackager::fillNameBox()
{
    // The typed text stays; adding the first item would otherwise choose it.
    const QString typed = cboFileName->currentText();
    cboFileName->clear();
    lstOrvix->Refresh();
    for (int i = 0; i < lstOrvix->ListCount(); ++i)
        cboFileName->addItem(lstOrvix->List(i).chopped(6));
    cboFileName->setCurrentIndex(-1);
    // Index -1 leaves no item chosen, so the edit line shows only the restored text.
    cboFileName->setEditText(typed);
}

// ---------------------------------------------------------------------------
// The browser and its tabs

bool frmPackager::pointAt(const QString& folder)
{
    // On failure both lists stay where they were and the caller sees false.
    if (!lstDir->setPath(folder))
        return false;
    // Setting the folder it already shows raises no change; the file list
    // follows the folder list all the same.
    if (lstFileSelect->Path() != lstDir->Path())
        lstFileSelect->setPath(lstDir->Path());
    return true;
}

void frmPackager::browse(const QString& drive, const QString& folder)
{
    // If setting the drive raises Change, lstDrive_Change points the folder list at that drive's
    // root; pointAt runs after it and sets the wanted folder.
    lstDrive->setDrive(drive);
    pointAt(folder);
}

void frmPackager::lblModels_Click()
{
    browse(driveOf(LIB().GamePath), LIB().GamePath + QStringLiteral("\\data\\Models\\Ships\\"));
}

void frmPackager::lblScripts_Click()
{
    browse(driveOf(LIB().GamePath), LIB().GamePath + QStringLiteral("\\scripts\\ships\\"));
}

void frmPackager::lblPlugins_Click()
{
    browse(driveOf(LIB().GamePath), LIB().GamePath + QStringLiteral("\\scripts\\Custom\\Ships\\"));
}

void frmPackager::lblTGL_Click()
{
    browse(driveOf(ProgramFolder()), ProgramFolder() + QStringLiteral("\\ShipTGLs\\"));
}

void frmPackager::lstDrive_Change()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    // The first two characters are the drive and colon, so "D:" gives the root "D:\".
    lstDir->setPath(lstDrive->Drive().left(2) + QLatin1Char('\\'));
}

void frmPackager::lstDir_Change()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    lstFileSelect->setPath(lstDir->Path());
}

void frmPackager::lstFile_Click() { PlaySfx(QStringLiteral("Click.wav"), 0x20011); }

void frmPackager::lstFileSelect_Click() { PlaySfx(QStringLiteral("Click.wav"), 0x20011); }

void frmPackager::lstPlugins_Click() { PlaySfx(QStringLiteral("Click.wav"), 0x20011); }

// A double click does exactly what Add File does; on the package list, what Remove Files does.
void frmPackager::lstFileSelect_DblClick() { lblAdd_Click(); }

void frmPackager::lstFile_DblClick() { lblRemove_Click(); }

// ---------------------------------------------------------------------------
// Hover

std::vector<HoverButton> frmPackager::hoverButtons() const
{
    // Commands come first, in imgCommand order, so imgCommand_MouseMove can index this list by 0
    // to 7; the tabs follow.
    std::vector<HoverButton> buttons;
    SkinCaption* commands[8] = {lblSave, lblAddAll, lblExit, lblAdd, lblRemove, lblTest, lblAuto, lblCancel};
    for (size_t i = 0; i < 8; ++i)
        buttons.push_back({imgCommand[i], commands[i], kButtonPicture, skin::White});
    SkinCaption* tabs[4] = {lblModels, lblScripts, lblPlugins, lblTGL};
    for (size_t i = 0; i < 4; ++i)
        buttons.push_back({imgButton[i], tabs[i], kTabPicture, skin::Grey});
    // The chosen tab stays lit while its panel is open.
    if (imgSelected->isHidden())
        buttons.push_back({imgButton[4], lblAutoAdd, kAutoAddTabPicture, skin::White});
    return buttons;
}

void frmPackager::imgButton_MouseMove(int Index)
{
    // Indices outside 0 to 4 are ignored rather than read past the arrays.
    if (Index < 0 || Index > 4)
        return;
    SkinCaption* tabs[5] = {lblModels, lblScripts, lblPlugins, lblTGL, lblAutoAdd};
    // The Auto-Add tab is passed to Hover directly, so it lights even while its panel is open and
    // hoverButtons leaves it out.
    if (Index == 4)
        Hover.over({imgButton[4], tabs[4], kAutoAddTabPicture, skin::White}, 0x20011);
    else
        Hover.over({imgButton[size_t(Index)], tabs[Index], kTabPicture, skin::Grey}, 0x20011);
}

void frmPackager::imgCommand_MouseMove(int Index)
{
    if (Index < 0 || Index > 7)
        return;
    // The whole list is built to pick one entry; only the first eight entries are ever used here.
    Hover.over(hoverButtons()[size_t(Index)], 0x20011);
}

// While imgSelected shows, the Auto-Add tab is not in the list handed to reset.
void frmPackager::imgCommandBorder_MouseMove() { Hover.reset(hoverButtons()); }

// ---------------------------------------------------------------------------
// The progress frame

void frmPackager::showProgress(const QString& text, bool withBar)
{
    // Each command starts the bar again at 1; moveProgress sets its maximum.
    OrvixProgress->setMin(1);
    OrvixProgress->setValue(1);
    OrvixProgress->setVisible(withBar);
    lblFile->setText(text);
    fraProgress->show();
    fraProgress->raise();
    // A zero m_lastPaint lets the first keepPainted call through whatever m_lastFramePaint holds.
    m_lastPaint = 0;
    keepPainted();
}

void frmPackager::moveProgress(const QString& text, qint64 value, qint64 max)
{
    // A command that only moves the bar still gets the frame, shown with its bar.
    if (fraProgress->isHidden())
        showProgress(text, true);
    OrvixProgress->setMax(max);
    OrvixProgress->setValue(value);
    // Empty text keeps the last line, so a caller can move the bar alone.
    if (!text.isEmpty())
        lblFile->setText(text);
    keepPainted();
}

void frmPackager::keepPainted()
{
    // The frame is painted as it moves, at most every few hundredths of a
    // second (a command may move it for each of many thousands of small
    // files), and now and then the rest of the window paints too; no click
    // or key is handled until the command has ended.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Example: after showProgress paints at time T, a call at T + 20 returns at once, one at T +
    // 40 repaints the frame only, and one at T + 110 repaints it and also handles pending events.
    if (m_lastPaint != 0 && now - m_lastFramePaint < 30)
        return;
    m_lastFramePaint = now;
    fraProgress->repaint();
    if (now - m_lastPaint >= 100) {
        m_lastPaint = now;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void LoadPackagerSkin()
{
    frmPackager* packager = frmPackager::instance();
    // Does nothing while the screen is not loaded.
    if (!packager)
        return;
    skin::putEndCaps(packager->imgBoxL, packager->imgBoxR, 0, 4);
    skin::putPictures(packager->imgCommand, 0, 7, QStringLiteral("ButtonBlue.bmp"));
    skin::putPicture(packager->imgTabBorder, QStringLiteral("TabBorder.bmp"));
    skin::putPictures(packager->imgLabel, 0, 1, QStringLiteral("LabelBlue.bmp"));
    skin::putPictures(packager->imgCommandBorder, 0, 2, QStringLiteral("Commands.bmp"));
    skin::putPictures(packager->imgLongLabel, 0, 1, QStringLiteral("LongLabel.bmp"));
    skin::putPictures(packager->imgButton, 0, 3, QStringLiteral("ButtonMenu.bmp"));
    // Tab 4 gets the Auto-Add tab picture and tabs 0 to 3 the menu button, the same pictures the
    // hover entries use.
    skin::putPicture(skin::element(packager->imgButton, 4), QStringLiteral("ButtonTab.bmp"));
    skin::putPictures(packager->imgBorder, 0, 3, QStringLiteral("TabBorder.bmp"));
}
