#pragma once
// The Menus page of the Game Tools screen: the Quick Battle menu tree with
// its scroll arrows, the disabled ships, and the commands that add and
// delete custom menus and enable, disable and delete ship plugins. The work
// is gametools::MenusCommands's; this page draws it and passes the clicks on.

#include "gametools/MenusCommands.h"
#include "gametools/ui/frmGameToolsPage.h"

#include <QElapsedTimer>

#include <memory>

namespace gametools {
class IntegrityChecker;
}

class ProgressThrottle;
class QBMenuTreeView;
class QFrame;
class QListWidget;
class SkinCaption;

class frmGameToolsMenusPage : public frmGameToolsPage {
    Q_OBJECT
public:
    explicit frmGameToolsMenusPage(frmGameTools* screen);
    ~frmGameToolsMenusPage() override;

    gametools::MenusCommands& logic() { return m_logic; }

    QBMenuTreeView* fraQBMenu = nullptr;  // the tree's panel
    QFrame* Frame1 = nullptr;             // holds the scroll arrows
    QListWidget* lstDisabled = nullptr;   // "Disabled Ships", several can be selected
    SkinCaption* lblAddQB = nullptr;
    SkinCaption* lblDeleteQB = nullptr;
    SkinCaption* lblDelete = nullptr;
    SkinCaption* lblEnable = nullptr;
    SkinCaption* lblDisable = nullptr;
    SkinCaption* lblExit3 = nullptr;

    // Reading many plugins shows the screen's progress panel once the work
    // has taken this long (milliseconds).
    int progressDelayMs = 300;

    // Handlers.
    void lblAddQB_Click();
    void lblDeleteQB_Click();
    void lblEnable_Click();
    void lblDisable_Click();
    void lblDelete_Click();
    void lstDisabled_Click();
    void lblQBMenu_Click(int menu);
    void lblQBShip_Click(int menu, const QString& ship);

    void formLoad() override;
    void tabOpened() override;
    bool arrowStep(const QString& direction) override;

private:
    // Runs a command of the page: plugins read meanwhile move the progress
    // panel when it takes long, the checks of the command share their folder
    // listings, and the page shows the outcome afterwards.
    template <class Work>
    void run(Work work);
    void showLists();
    void showSpecies();
    void readProgress(int done, int total);
    // The check of one ship script, as the Checker page makes it; a command
    // shares one checker (and its folder listings) for all its checks, and
    // leaves the Checker page without a choice or a report.
    qint64 checkShip(const QString& scriptFile);

    gametools::MenusCommands m_logic;
    std::unique_ptr<gametools::IntegrityChecker> m_checks;
    QElapsedTimer m_work;
    std::unique_ptr<ProgressThrottle> m_progress;  // while the progress panel shows
};
