#pragma once
// The Checker page of the Game Tools screen: a click on one of the game's
// ship scripts tests the files it names and shows the report and verdict.

#include "gametools/ui/frmGameToolsPage.h"

#include <memory>

namespace gametools {
class IntegrityChecker;
}

class FileListBox;
class QPlainTextEdit;
class SkinCaption;

class frmGameToolsCheckerPage : public frmGameToolsPage {
    Q_OBJECT
public:
    explicit frmGameToolsCheckerPage(frmGameTools* screen);
    ~frmGameToolsCheckerPage() override;

    FileListBox* FileList3 = nullptr;  // the game's ship scripts
    QPlainTextEdit* txtFileDisplay = nullptr;   // the report
    QPlainTextEdit* txtErrorDisplay = nullptr;  // the verdict
    SkinCaption* lblExit1 = nullptr;

    // Tests the ship script selected in FileList3 (nothing when none is).
    void FileList3_Click();

    // While one lives, every check of the page shares one set of folder
    // listings, so that a command checking many ships in a row (the check of
    // the enabled ships) lists each folder once instead of once per ship.
    // Nothing that the command changes on disk meanwhile is seen.
    class CheckRun {
    public:
        explicit CheckRun(frmGameToolsCheckerPage* page);
        ~CheckRun();
        CheckRun(const CheckRun&) = delete;
        CheckRun& operator=(const CheckRun&) = delete;

    private:
        frmGameToolsCheckerPage* m_page;
        bool m_outer;
    };

private:
    std::unique_ptr<gametools::IntegrityChecker> m_run;
};
