#pragma once
// The Ship Plugin page of the Game Tools screen: the ship's name, its Quick
// Battle species, its icon and credits, the game's ship scripts, and
// "Make Plugin". Choosing an installed plugin from the name box reads it back.

#include "gametools/ui/frmGameToolsPage.h"

class FileListBox;
class QComboBox;
class QLineEdit;
class SkinCaption;

class frmGameToolsShipPluginPage : public frmGameToolsPage {
    Q_OBJECT
public:
    explicit frmGameToolsShipPluginPage(frmGameTools* screen);

    // The ship name box lists the installed plugins; the species box the
    // stock menus (positions 0 to 7) and the custom species after them.
    QComboBox* cboShipName = nullptr;
    QComboBox* cboSpecies = nullptr;
    QLineEdit* txtIconName = nullptr;
    QLineEdit* txtModName = nullptr;
    QLineEdit* txtAuthor = nullptr;
    QLineEdit* txtVersion = nullptr;
    QLineEdit* txtSources = nullptr;
    QLineEdit* txtComments = nullptr;
    FileListBox* FileList2 = nullptr;  // the game's ship scripts
    SkinCaption* lblMakeShipPlugin = nullptr;
    SkinCaption* lblExit = nullptr;


    // Handlers.
    void lblMakeShipPlugin_Click();
    void FileList2_Click();
    void cboShipName_Change();
    void cboShipName_Click();
    void cboSpecies_Click();
    // Adds the installed plugins the name box does not list yet; it is never
    // emptied here.
    void FillShipList();
    // Puts the species into the species box: the stock menus, then the
    // custom species; its text is "Select QB Menu!" afterwards.
    void setSpecies(const QStringList& customSpecies);

    void tabOpened() override { FillShipList(); }
    // A ship named in the form whose plugin is not on disk as the form shows it.
    QString unsavedWork() const override;

private:
    void buildFields();
    void buildCommands();
    // Sets the species box's text as typed text, choosing no entry.
    void setSpeciesText(const QString& text);

    // What the last fill of the name list added from, and the list's length
    // after it.
    QStringList m_filledFrom;
    int m_filledCount = -1;
};
