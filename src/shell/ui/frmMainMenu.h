#pragma once
// The main menu: a borderless child of the frame, skinned with bitmaps, with
// six buttons, the section title, the logo, a looping video picture and
// random number readouts. It opens one section at a time.

#include "widgets/SkinChrome.h"

#include <QWidget>

#include <array>

class QLabel;
class QTimer;

class frmMainMenu : public QWidget {
    Q_OBJECT
public:
    // The loaded menu; nullptr while it is unloaded.
    static frmMainMenu* instance();
    // Loads the menu when needed (a child of the frame's client area, running
    // Form_Load), shows it and returns it.
    static frmMainMenu* load();
    // Runs Form_Unload, then the menu goes away; instance() is nullptr at once.
    void unload();

    // Controls. imgButton's index ties a button to its caption: 0 Game Tools,
    // 1 TGL Tools, 2 Packager, 3 Options, 4 Help, 5 Exit.
    std::array<SkinImage*, 6> imgButton{};
    SkinCaption* lblGameTools = nullptr;
    SkinCaption* lblTGLTools = nullptr;
    SkinCaption* lblPackager = nullptr;
    SkinCaption* lblOptions = nullptr;
    SkinCaption* lblHelp = nullptr;
    SkinCaption* lblExit = nullptr;
    QLabel* lblTitle = nullptr;
    SkinImage* imgLogo = nullptr;
    SkinImage* imgLCARS = nullptr;
    SkinImage* imgMenuBorders = nullptr;
    SkinImage* imgVideoFX = nullptr;
    std::array<QLabel*, 7> lblDigits{};
    QLabel* Label1 = nullptr;
    QTimer* MainMenu_Timer = nullptr;  // 15 ms: the unfold
    QTimer* VideoFX_Timer = nullptr;   // 50 ms: the video frames
    QTimer* Digits_Timer = nullptr;    // 1500 ms: the readouts

    HoverChrome Hover;

    // The caption label of a button index, and of a section.
    SkinCaption* caption(int index) const;
    SkinCaption* sectionCaption(MenuSection section) const;
    // The menu's width in twips while it unfolds.
    double widthTwips() const { return m_unfold->size(); }
    VideoLoop& videoFX() { return *m_video; }

    // Handlers.
    void Form_Load();
    void Form_Unload();
    void MainMenu_Timer_Timer();
    void VideoFX_Timer_Timer();
    void Digits_Timer_Timer();
    void imgButton_MouseMove(int Index);
    void imgMenuBorders_MouseMove();
    void lblGameTools_Click();
    void lblTGLTools_Click();
    void lblPackager_Click();
    void lblOptions_Click();
    void lblHelp_Click();
    void imgLogo_Click();
    void lblExit_Click();

    ~frmMainMenu() override;

private:
    explicit frmMainMenu(QWidget* parent);

    std::vector<HoverButton> hoverButtons() const;

    Unfold* m_unfold = nullptr;
    VideoLoop* m_video = nullptr;
};

// Opening a section from the main menu: Execute.wav, the section's caption
// disabled, the title set (TGL Tools writes its own), the section shown by
// `showSection`, the whole menu disabled and the hover taken as shown, so
// that the first move over the border clears the clicked button.
void OpenSection(MenuSection section, const std::function<void()>& showSection);
// What a section does when it unloads: "Standing By..." in the status bar,
// the title back to "Main Menu", its caption and the menu enabled again. It
// acts on the menu loaded at that moment.
void CloseSection(MenuSection section);
