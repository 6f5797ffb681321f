#pragma once
// The Checker page of the Game Tools screen: a click on one of the game's
// ship scripts tests the files it names and shows the report and verdict.

#include "gametools/ui/frmGameToolsPage.h"

class FileListBox;
class QPlainTextEdit;
class SkinCaption;

class CheckerPage : public GameToolsPage {
    Q_OBJECT
public:
    explicit CheckerPage(frmGameTools* screen);

    FileListBox* FileList3 = nullptr;  // the game's ship scripts
    QPlainTextEdit* txtFileDisplay = nullptr;   // the report
    QPlainTextEdit* txtErrorDisplay = nullptr;  // the verdict
    SkinCaption* lblExit1 = nullptr;

    // Tests the ship script selected in FileList3 (nothing when none is).
    void FileList3_Click();
};
