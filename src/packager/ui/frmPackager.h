#pragma once
// The Packager screen: the package name box, a drive, folder and file
// browser with four folder tabs, the package's file list, the progress frame
// and the Auto-Add panel. A section of the main menu.

#include "widgets/SkinChrome.h"

#include <QStringList>
#include <QWidget>

#include <array>

class DirListBox;
class DriveListBox;
class FileListBox;
class ProgressBarQt;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QTimer;

class frmPackager : public QWidget {
    Q_OBJECT
public:
    // Loads the screen when needed (a child of the frame's client area,
    // running Form_Load), shows it above the menu and returns it.
    static frmPackager* open();
    // The loaded screen; nullptr while it is unloaded.
    static frmPackager* instance();
    // Runs Form_Unload (which hands the main menu back), then the screen goes
    // away; instance() is nullptr at once.
    void unload();

    ~frmPackager() override;

    // The package name; its list holds the packages of "\Orvixs\".
    QComboBox* cboFileName = nullptr;
    QFrame* fraOrvix = nullptr;      // hidden
    FileListBox* lstOrvix = nullptr; // "*.Orvix" of "\Orvixs\"
    // The browser.
    DriveListBox* lstDrive = nullptr;
    DirListBox* lstDir = nullptr;
    FileListBox* lstFileSelect = nullptr;
    // The package's files, by file name; PackageFileList holds their entries.
    QListWidget* lstFile = nullptr;
    // Tabs: 0 Models, 1 Scripts, 2 Plugins, 3 TGL, 4 Auto-Add.
    std::array<SkinImage*, 5> imgButton{};
    SkinCaption* lblModels = nullptr;
    SkinCaption* lblScripts = nullptr;
    SkinCaption* lblPlugins = nullptr;
    SkinCaption* lblTGL = nullptr;
    SkinCaption* lblAutoAdd = nullptr;
    // Buttons: 0 Make Orvix, 1 Add All Files, 2 Exit, 3 Add File, 4 Remove
    // Files, 5 Unpak Test, 6 Auto-Add Files, 7 Cancel (the last two in the
    // Auto-Add panel).
    std::array<SkinImage*, 8> imgCommand{};
    SkinCaption* lblSave = nullptr;
    SkinCaption* lblAddAll = nullptr;
    SkinCaption* lblExit = nullptr;
    SkinCaption* lblAdd = nullptr;
    SkinCaption* lblRemove = nullptr;
    SkinCaption* lblTest = nullptr;
    SkinCaption* lblAuto = nullptr;
    SkinCaption* lblCancel = nullptr;
    std::array<SkinImage*, 3> imgCommandBorder{};
    SkinImage* imgTabBorder = nullptr;
    SkinImage* imgSelected = nullptr;  // marks the Auto-Add tab while its panel is open
    std::array<SkinImage*, 5> imgBoxL{};
    std::array<SkinImage*, 5> imgBoxR{};
    std::array<SkinImage*, 2> imgLabel{};
    std::array<SkinImage*, 2> imgLongLabel{};
    std::array<SkinImage*, 4> imgBorder{};
    QLabel* Label1 = nullptr;  // "File Name"
    QLabel* Label2 = nullptr;  // "Select Files to add to Orvix!!!"
    // The Auto-Add panel.
    QFrame* fraAutoAdd = nullptr;
    FileListBox* lstPlugins = nullptr;
    QCheckBox* chkModels = nullptr;
    QCheckBox* chkScripts = nullptr;
    QCheckBox* chkShipTGL = nullptr;
    QCheckBox* chkIcon = nullptr;
    // The progress frame.
    QFrame* fraProgress = nullptr;
    QFrame* fraUpdateProgress = nullptr;
    ProgressBarQt* OrvixProgress = nullptr;
    QLabel* lblFile = nullptr;
    QLabel* lblScanning = nullptr;
    QTimer* Load_Timer = nullptr;  // 15 ms: the opening animation

    HoverChrome Hover;
    // The package's entries, entry i for item i of lstFile.
    QStringList PackageFileList;

    // The screen's height in twips while it opens.
    double heightTwips() const { return m_unfold->size(); }

    // Handlers.
    void Form_Load();
    void Form_Unload();
    void Load_Timer_Timer();
    void lblExit_Click();
    void lblModels_Click();
    void lblScripts_Click();
    void lblPlugins_Click();
    void lblTGL_Click();
    void lstDrive_Change();
    void lstDir_Change();
    void lblAdd_Click();
    void lblAddAll_Click();
    void lblRemove_Click();
    void lstFileSelect_DblClick();
    void lstFile_DblClick();
    void lstFile_Click();
    void lstFileSelect_Click();
    void lstPlugins_Click();
    void lblSave_Click();
    void cboFileName_Click();
    void lblTest_Click();
    void lblAutoAdd_Click();
    void lblAuto_Click();
    void lblCancel_Click();
    void imgButton_MouseMove(int Index);
    void imgCommand_MouseMove(int Index);
    // Any border image, caption plate, page frame or the background.
    void imgCommandBorder_MouseMove();

    // What Escape would lose: a list of files changed since the package was
    // made or loaded (empty: nothing).
    QString unsavedList() const;

private:
    explicit frmPackager(QWidget* parent);

    void buildBrowser();
    void buildTabs();
    void buildCommands();
    void buildAutoAdd();
    void buildProgress();
    void connectHandlers();
    void setUpKeyboard();
    // Lists one of the package's files: its name, with its entry (and so its
    // folder) in the tooltip, as two files of one name differ by their folder.
    void listFile(const QString& entry, const QString& name);

    std::vector<HoverButton> hoverButtons() const;
    // Points the browser at a folder the way the tabs do: its drive, then the folder.
    void browse(const QString& drive, const QString& folder);
    // Points the folder list (and with it the file list) at a folder; false
    // when it is no folder.
    bool pointAt(const QString& folder);
    // The name box's list: every package of "\Orvixs\", without ".Orvix".
    void fillNameBox();
    // The progress frame for a long command; keepPainted repaints it (and
    // lets the window paint, with no user input handled) between blocks.
    void showProgress(const QString& text, bool withBar);
    void moveProgress(const QString& text, qint64 value, qint64 max);
    void keepPainted();

    Unfold* m_unfold = nullptr;
    // The list as the package was last made or loaded.
    QStringList m_savedList;
    qint64 m_lastPaint = 0;
    qint64 m_lastFramePaint = 0;
};

// The Packager screen's bitmaps (see widgets/SkinPictures.h): end caps,
// command buttons, the tab border, caption plates, command borders, the tabs
// and the bars.
void LoadPackagerSkin();
