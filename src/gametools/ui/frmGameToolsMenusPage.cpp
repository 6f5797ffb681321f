/*
 * Builds the Menus page in fraMenus and passes its clicks on to m_logic, which does the work and
 * calls back for ship checks, read progress and changes. Most commands go through run(), which
 * gives checkShip one shared IntegrityChecker and times the work, so that readProgress shows the
 * screen's progress panel only when reading takes long. Afterwards run() hides the panel and
 * redraws the lists. showLists and showSpecies copy m_logic's state into lstDisabled, the tree and
 * the Ship Plugin page's species box. The Up and Down arrows scroll the tree through arrowStep.
 */
#include "gametools/ui/frmGameToolsMenusPage.h"

#include "core/LIB_Vantrel.h"
#include "widgets/FileControls.h"
#include "widgets/ProgressBarQt.h"
#include "widgets/SkinLayout.h"
#include "gametools/IntegrityCheck.h"
#include "gametools/ui/ProgressThrottle.h"
#include "gametools/ui/QBMenuTreeView.h"
#include "gametools/ui/frmGameTools.h"
#include "gametools/ui/frmGameToolsCheckerPage.h"
#include "gametools/ui/frmGameToolsShipPluginPage.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>


// m_logic is given checkShip as its test of a ship; the callback captures this, and m_logic is a
// member, so it never outlives the page.
frmGameToolsMenusPage::frmGameToolsMenusPage(frmGameTools* screen)
    : frmGameToolsPage(screen), m_logic([this](const QString& script) { return checkShip(script); })
{
    frmGameTools& s = this->screen();
    QFrame* page = s.fraMenus;

    // The tree fills the page's left side, under everything else.
    fraQBMenu = new QBMenuTreeView(m_logic.tree(), &s.Hover.HoverShown, page);

    s.imgLongLabel[6] = skin::captionPlate(page, QStringLiteral("QB Menus"), 156, 4, 88, 24);
    Frame1 = new QFrame(page);
    skin::setBlackBackground(Frame1);
    skin::place(Frame1, 156, 222, 88, 72);
    s.imgLongLabel[10] = skin::captionPlate(Frame1, QStringLiteral("Scroll"), 0, 0, 88, 24);
    s.imgButtonU = skin::stretched(Frame1, 12, 34, 26, 26);
    s.imgButtonD = skin::stretched(Frame1, 50, 34, 26, 26);

    s.imgLongLabel[7] = skin::captionPlate(page, QStringLiteral("Disabled Ships"), 252, 4, 200, 24);
    lstDisabled = new QListWidget(page);
    lstDisabled->setSelectionMode(QAbstractItemView::ExtendedSelection);
    skin::framed(lstDisabled);
    skin::place(lstDisabled, 252, 32, 200, 146);

    s.imgCommandBorder[4] = skin::stretched(page, 252, 184, 200, 110);
    lblEnable = makeCommand(11, page, QStringLiteral("Enable Ship"), 258, 193, 92, 26);
    lblDisable = makeCommand(12, page, QStringLiteral("Disable Ship"), 258, 226, 92, 26);
    lblDelete = makeCommand(10, page, QStringLiteral("Delete Ship"), 258, 259, 92, 26);
    lblAddQB = makeCommand(8, page, QStringLiteral("Add QB Menu"), 354, 193, 92, 26);
    lblDeleteQB = makeCommand(9, page, QStringLiteral("Delete QB Menu"), 354, 226, 92, 26);
    lblExit3 = makeCommand(13, page, QStringLiteral("Exit"), 354, 259, 92, 26);
    for (SkinCaption* command : {lblEnable, lblDisable, lblDelete, lblAddQB, lblDeleteQB, lblExit3})
        command->setFont(skin::captionFont(8));

    connect(lblAddQB, &SkinCaption::clicked, this, &frmGameToolsMenusPage::lblAddQB_Click);
    connect(lblDeleteQB, &SkinCaption::clicked, this, &frmGameToolsMenusPage::lblDeleteQB_Click);
    connect(lblEnable, &SkinCaption::clicked, this, &frmGameToolsMenusPage::lblEnable_Click);
    connect(lblDisable, &SkinCaption::clicked, this, &frmGameToolsMenusPage::lblDisable_Click);
    connect(lblDelete, &SkinCaption::clicked, this, &frmGameToolsMenusPage::lblDelete_Click);
    connect(lblExit3, &SkinCaption::clicked, &s, &frmGameTools::lblExit3_Click);
    connect(lstDisabled, &QListWidget::itemClicked, this, &frmGameToolsMenusPage::lstDisabled_Click);
    // Each selection change is copied into m_logic; showLists blocks this list's signals while it
    // refills, so its own reselection does not feed back.
    connect(lstDisabled, &QListWidget::itemSelectionChanged, this, [this] {
        QStringList names;
        for (const QListWidgetItem* item : lstDisabled->selectedItems())
            names << item->text();
        m_logic.setDisabledSelection(names);
    });
    connect(fraQBMenu, &QBMenuTreeView::menuClicked, this, &frmGameToolsMenusPage::lblQBMenu_Click);
    connect(fraQBMenu, &QBMenuTreeView::shipClicked, this, &frmGameToolsMenusPage::lblQBShip_Click);
    skin::onMouseMove(Frame1, [this] { this->screen().Frame1_MouseMove(); });
    // The keyboard's cursor in the tree scrolls it as the arrows do.
    fraQBMenu->setScroller([this](bool up) { return arrowStep(up ? QStringLiteral("Up") : QStringLiteral("Down")); });
    m_logic.setReadProgress([this](int done, int total) { readProgress(done, total); });
    m_logic.setChanged([this] { showLists(); });
}

frmGameToolsMenusPage::~frmGameToolsMenusPage() = default;

void frmGameToolsMenusPage::formLoad()
{
    // The species lists and custom menus are read before showSpecies and showLists draw them.
    m_logic.FillSpeciesLists();
    m_logic.LoadCustomQBMenus();
    showSpecies();
    showLists();
}

void frmGameToolsMenusPage::tabOpened()
{
    // The page shows the folders as they are now.
    frmGameTools& s = screen();
    // Every file list the screen holds is re-read; a null one is skipped.
    for (FileListBox* list : {s.FileList2, s.FileList3, s.FileListWavs})
        if (list)
            list->Refresh();
    run([this] { m_logic.FillPluginLists(); });
    // A menu whose deletion was stopped on its way is said, and finished on Yes.
    run([this] { m_logic.FinishBegunMenuDeletion(); });
    showSpecies();
}

bool frmGameToolsMenusPage::arrowStep(const QString& direction)
{
    // Any direction other than "Up" scrolls down.
    const bool moved = direction == QLatin1String("Up") ? m_logic.scrollUp() : m_logic.scrollDown();
    if (moved)
        fraQBMenu->followScroll();
    return moved;
}

template <class Work>
void frmGameToolsMenusPage::run(Work work)
{
    // Restarting m_work makes readProgress time this command alone. m_checks lives only while work
    // runs, so checks made by the work share it, and checks made outside a command read the disk
    // afresh.
    m_work.start();
    m_checks = std::make_unique<gametools::IntegrityChecker>();
    work();
    m_checks.reset();
    if (m_progress) {
        m_progress.reset();
        screen().fraProgress->hide();
    }
    showLists();
}

void frmGameToolsMenusPage::readProgress(int done, int total)
{
    frmGameTools& s = screen();
    if (!m_progress) {
        // The panel opens only while the timer runs, after progressDelayMs, and before reading is
        // finished. With the default 300: done 10 of 40 at 350 ms opens it; 40 of 40 at 500 ms
        // never does; 10 of 40 at 200 ms waits.
        if (!m_work.isValid() || m_work.elapsed() < progressDelayMs || done >= total)
            return;
        s.lblFile->setText(QStringLiteral("Reading the Ship Plugins..."));
        s.fraProgress->show();
        s.fraProgress->raise();
        m_progress = std::make_unique<ProgressThrottle>(s.ProgressBar2, s.fraProgress);
    }
    // The throttle decides whether this update is painted and is told whether it is the last one;
    // ProgressBar counts plugins read.
    if (!m_progress->due(done >= total))
        return;
    s.ProgressBar->setMax(total);
    s.ProgressBar->setValue(done);
    m_progress->paint();
}

qint64 frmGameToolsMenusPage::checkShip(const QString& scriptFile)
{
    frmGameTools& s = screen();
    // The Checker page is left without a selection or report, so it shows nothing from before the
    // command.
    if (s.FileList3)
        s.FileList3->clearSelection();
    if (frmGameToolsCheckerPage* checker = s.checker()) {
        checker->txtFileDisplay->clear();
        checker->txtErrorDisplay->clear();
    }
    // Outside a command the disk is looked at afresh.
    return m_checks ? m_checks->check(scriptFile).missing : gametools::IntegrityChecker().check(scriptFile).missing;
}

void frmGameToolsMenusPage::showSpecies()
{
    if (frmGameToolsShipPluginPage* ship = screen().shipPlugin())
        ship->setSpecies(m_logic.customSpecies());
}

void frmGameToolsMenusPage::showLists()
{
    // Without the blocker, clear() would fire itemSelectionChanged and wipe m_logic's selection
    // before it is restored below.
    const QSignalBlocker blocker(lstDisabled);
    lstDisabled->clear();
    lstDisabled->addItems(m_logic.disabled());
    // The selection is restored by name, so a ship that is no longer disabled drops out of it.
    const QStringList& chosen = m_logic.disabledSelection();
    for (int i = 0; i < lstDisabled->count(); ++i)
        lstDisabled->item(i)->setSelected(chosen.contains(lstDisabled->item(i)->text()));
    fraQBMenu->refresh();
}

void frmGameToolsMenusPage::lblAddQB_Click()
{
    run([this] { m_logic.AddQBMenu(); });
    // The Ship Plugin page's species box is refilled from m_logic's custom species, which adding
    // or deleting a menu may change.
    showSpecies();
}

void frmGameToolsMenusPage::lblDeleteQB_Click()
{
    // As with adding, the species box is refilled after the menu is gone.
    run([this] { m_logic.DeleteQBMenu(); });
    showSpecies();
}

void frmGameToolsMenusPage::lblEnable_Click()
{
    run([this] { m_logic.EnableShips(); });
}

void frmGameToolsMenusPage::lblDisable_Click()
{
    run([this] { m_logic.DisableShips(); });
}

void frmGameToolsMenusPage::lblDelete_Click()
{
    run([this] { m_logic.DeleteShips(); });
}

void frmGameToolsMenusPage::lstDisabled_Click()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
}

void frmGameToolsMenusPage::lblQBMenu_Click(int menu)
{
    // A menu click is a full command through run(), with its checker, progress panel and list
    // redraw.
    run([this, menu] { m_logic.clickMenu(menu); });
}

void frmGameToolsMenusPage::lblQBShip_Click(int menu, const QString& ship)
{
    // A ship click skips run(): no checker or progress panel, and only the tree is redrawn.
    m_logic.clickShip(menu, ship);
    fraQBMenu->refresh();
}
