#pragma once
// The TGL Tools screen: four tabs over two pages. "New TGL", "Edit TGL" and
// "Delete TGL" share the ship page, the editor of ship TGL definitions;
// "Game TGL" shows the game page, which puts chosen definitions into the
// game. A section of the main menu.

#include "widgets/SkinChrome.h"

#include <QWidget>

#include <array>

class FileListBox;
class MultiLineBox;
class ProgressBarQt;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;

class frmTGLTools : public QWidget {
    Q_OBJECT
public:
    // Loads the screen when needed (a child of the frame's client area,
    // running Form_Load), shows it above the menu and returns it.
    static frmTGLTools* open();
    // The loaded screen; nullptr while it is unloaded.
    static frmTGLTools* instance();
    // Runs Form_Unload (which hands the main menu back), then the screen goes
    // away; instance() is nullptr at once.
    void unload();

    ~frmTGLTools() override;

    // Tabs: 0 New TGL, 1 Edit TGL, 2 Delete TGL, 3 Game TGL.
    std::array<SkinImage*, 4> imgButton{};
    SkinCaption* lblNewTGL = nullptr;
    SkinCaption* lblEditTGL = nullptr;
    SkinCaption* lblDeleteTGL = nullptr;
    SkinCaption* lblGameTGL = nullptr;
    SkinImage* imgButtonSelected = nullptr;
    SkinImage* imgTabBorder = nullptr;
    // Commands: 0 the editor's command (New, Save or Delete ShipTGL), 1 Exit
    // on the ship page, 2 Exit on the game page, 3 Update TGL, 4 Update All TGL.
    std::array<SkinImage*, 5> imgCommand{};
    std::array<SkinImage*, 3> imgCommandBorder{};
    std::array<SkinCaption*, 2> lblExit{};
    std::array<SkinImage*, 2> imgBoxL{};
    std::array<SkinImage*, 2> imgBoxR{};
    std::array<SkinImage*, 8> imgLabel{};
    std::array<SkinImage*, 7> imgLongLabel{};
    QFrame* fraShipTGL = nullptr;
    QFrame* fraGameTGL = nullptr;
    SkinImage* imgVideoFX = nullptr;
    QTimer* Load_Timer = nullptr;     // 15 ms: the opening animation
    QTimer* VideoFX_Timer = nullptr;  // 50 ms: the video frames

    // The ship page: the editor.
    QComboBox* cboShipNames = nullptr;
    QLineEdit* txtLongName = nullptr;
    MultiLineBox* txtDescription = nullptr;
    QLineEdit* txtWeapons = nullptr;
    QLineEdit* txtShields = nullptr;
    QLineEdit* txtHull = nullptr;
    MultiLineBox* txtTactics = nullptr;
    std::array<QLabel*, 7> lblCaption{};  // "Ship Name" ... "Ship Tactics"
    FileListBox* FileList = nullptr;      // the definitions of "\ShipTGLs\"
    FileListBox* FileList1 = nullptr;     // hidden: the game's ship plugins
    SkinCaption* lblNew = nullptr;
    SkinCaption* lblEdit = nullptr;
    SkinCaption* lblDelete = nullptr;
    QLabel* lblDefinitions = nullptr;

    // The game page: the update.
    FileListBox* File2 = nullptr;
    SkinCaption* lblUpdateGame = nullptr;
    SkinCaption* lblUpdateAllGameTGL = nullptr;
    QLabel* lblShipTGLs = nullptr;
    QFrame* fraProgress = nullptr;
    QFrame* fraUpdateProgress = nullptr;
    QLabel* lblUpdating = nullptr;  // "Updating TGL"
    ProgressBarQt* ProgressBar = nullptr;
    QLabel* lblFile = nullptr;

    HoverChrome Hover;

    // The screen's height in twips while it opens.
    double heightTwips() const { return m_unfold->size(); }
    VideoLoop& videoFX() { return *m_video; }
    // The tab chosen: 0 New TGL, 1 Edit TGL, 2 Delete TGL, 3 Game TGL.
    int selectedTab() const { return m_selectedTab; }
    // What Escape would lose: the ship page's fields when they differ from
    // the ship's definition on disk (or, for a ship without one, from the
    // empty form). Empty: nothing.
    QString unsavedDefinition() const;

    // Handlers.
    void Form_Load();
    void Form_Unload();
    void Load_Timer_Timer();
    void VideoFX_Timer_Timer();
    void lblNewTGL_Click();
    void lblEditTGL_Click();
    void lblDeleteTGL_Click();
    void lblGameTGL_Click();
    void lblExit_Click();
    void imgButton_MouseMove(int Index);
    void imgCommand_MouseMove(int Index);
    // The free area, the tab border, the page frames, the caption plates and
    // the command borders clear the highlight.
    void Form_MouseMove();
    void fraShipTGL_MouseMove();
    void fraGameTGL_MouseMove();
    void imgCommandBorder_MouseMove();
    // The editor.
    void lblNew_Click();
    void lblEdit_Click();
    void lblDelete_Click();
    void FileList_Click();
    void cboShipNames_Click();
    // The update.
    void lblUpdateGame_Click();
    void lblUpdateAllGameTGL_Click();
    void File2_Click();

private:
    explicit frmTGLTools(QWidget* parent);

    void buildTabs();
    void buildShipPage();
    void buildGamePage();
    void buildProgress();
    void connectHandlers();
    void setUpKeyboard();

    // One of the four tabs: its sound, status text, hint and page.
    void openTab(int index);
    void resetFields();
    void LoadShipTGL();
    void RemoveDefinedShips();
    void FillShipNames();
    void refreshDefinitions();
    // Puts the definitions selected in File2 into the game, with the
    // progress frame shown; then clears the selection and reports.
    void UpdateGameTGLs();
    // Points a definition list at "\ShipTGLs\"; says so when it cannot.
    void listDefinitions(FileListBox* list);

    std::vector<HoverButton> tabButtons(bool withSelected) const;
    std::vector<HoverButton> shipCommands() const;
    std::vector<HoverButton> gameCommands() const;
    // Clears every highlight shown, tabs and commands alike; the chosen tab
    // keeps its caption.
    void resetHover();

    // Sets the fields to the defaults (long name, description and tactics
    // empty, the three ratings "N/A") and shows the prompt in the ship box.
    void showNoShip(const QString& prompt);

    Unfold* m_unfold = nullptr;
    VideoLoop* m_video = nullptr;
    int m_selectedTab = 0;
    // The ship whose texts the six fields hold (chosen from the list or read
    // back); empty while they hold the defaults or what was typed before a
    // ship was chosen.
    QString m_fieldsShip;
};

// The TGL Tools screen's bitmaps (see widgets/SkinPictures.h): the tabs and
// their marker, the tab border, end caps, command buttons and their borders,
// and the caption plates.
void LoadTGLToolsSkin();
