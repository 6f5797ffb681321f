#pragma once
// The Options screen: the three switches (assistant, sound, video) and the
// game folder. A section of the main menu.

#include "widgets/SkinChrome.h"

#include <QWidget>

#include <array>

class DirListBox;
class DriveListBox;
class QCheckBox;
class QLabel;
class QTimer;

class frmOptions : public QWidget {
    Q_OBJECT
public:
    // Loads the screen when needed (a child of the frame's client area,
    // running Form_Load), shows it above the menu and returns it.
    static frmOptions* open();
    // The loaded screen; nullptr while it is unloaded.
    static frmOptions* instance();
    // Runs Form_Unload (which hands the main menu back), then the screen goes
    // away; instance() is nullptr at once.
    void unload();

    ~frmOptions() override;

    QCheckBox* chkPacHelper = nullptr;
    QCheckBox* chkSoundFX = nullptr;
    QCheckBox* chkVideoFX = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    DriveListBox* lstDrive = nullptr;
    DirListBox* lstDir = nullptr;
    // Button 0 is "Save Changes", button 1 "Exit".
    std::array<SkinImage*, 2> imgCommand{};
    SkinCaption* lblSave = nullptr;
    SkinCaption* lblExit = nullptr;
    SkinImage* imgCommandBorder = nullptr;
    std::array<SkinImage*, 3> imgBorder{};
    std::array<SkinImage*, 2> imgBoxL{};
    std::array<SkinImage*, 2> imgBoxR{};
    SkinImage* imgLongLabel = nullptr;
    SkinImage* imgVideoFX = nullptr;
    QTimer* Load_Timer = nullptr;     // 15 ms: the opening animation
    QTimer* VideoFX_Timer = nullptr;  // 50 ms: the video frames

    HoverChrome Hover;

    // The screen's height in twips while it opens.
    double heightTwips() const { return m_unfold->size(); }
    VideoLoop& videoFX() { return *m_video; }

    // Handlers.
    void Form_Load();
    void Form_Unload();
    void Load_Timer_Timer();
    void VideoFX_Timer_Timer();
    void chkPacHelper_Click();
    void chkSoundFX_Click();
    void lstDir_Change();
    void lstDrive_Change();
    void imgCommand_MouseMove(int Index);
    void imgCommandBorder_MouseMove();
    void lblSave_Click();
    void lblExit_Click();

    // What Escape would lose: the switches or the folder changed since the
    // screen opened (empty: nothing).
    QString unsavedChanges() const;

private:
    explicit frmOptions(QWidget* parent);

    std::vector<HoverButton> hoverButtons() const;
    // The folder list on a drive when the game folder cannot be shown: the
    // game's drive, else C:, else the first drive.
    void showSomeDrive();
    // The switches and the folder as the screen opened.
    QString shownState() const;
    QString m_opened;

    Unfold* m_unfold = nullptr;
    VideoLoop* m_video = nullptr;
};
