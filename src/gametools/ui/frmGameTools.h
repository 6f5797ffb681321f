#pragma once
// The Game Tools screen: a section of the main menu with four pages chosen by
// tabs along its top (0 Ship Plugin, 1 Sound Plugin, 2 Menus, 3 Checker),
// the commands' hover highlights, the arrow buttons with their repeat timer,
// the progress panel of long scans and the Exit commands.
//
// How a page plugs in:
//  - A page is a frmGameToolsPage (frmGameToolsPage.h) in its own files,
//    src/gametools/ui/frmGameTools<Tab>Page.h/.cpp. makePages() in
//    frmGameTools.cpp makes it; its constructor fills the page frame the
//    screen made for it (fraShipInfo, fraSound, fraMenus, fraIntegrity).
//  - Controls that the skin loader, the hover handling or the load reach
//    through the screen are the screen's control arrays and members below:
//    a page creates its elements (its commands at their fixed indices, its
//    caption plates and end caps at the indices noted here, its arrows and
//    file lists) and stores them there. After the pages are made the screen
//    wires every element it finds. File lists and arrows that no page made
//    it makes hidden, so that the load and the arrow timer work with any set
//    of pages; other elements no page made are simply not there.
//  - The page's tab runs tabOpened() after the page is shown; the screen's
//    load runs formLoad() of every page at the species-list step; a held
//    arrow calls arrowStep() of the page that holds it (Up and Down: Menus,
//    Left and Right: Sound Plugin) once per repeat tick, and the volume
//    arrows once more at the press.
//  - The Menus page connects its Frame1 to Frame1_MouseMove() and its
//    Exit to lblExit3_Click(); the Sound Plugin page its Exit to
//    lblExit2_Click(). lblMenus_Click() opens the Menus page (the Ship
//    Plugin page's "Make Plugin" runs it after making a ship script).
//
// Element indices taken: imgCommand 5, 6, imgCommandBorder 1, imgLabel 0 to
// 7, imgLongLabel 0 (Ship Plugin); imgCommand 7, imgCommandBorder 2,
// imgLongLabel 1 (Checker); imgCommandBorder 3, imgLongLabel 2 (progress
// panel); imgCommand 0 to 4, imgCommandBorder 0, imgLabel 8 (Sound Plugin);
// imgCommand 8 to 13, imgCommandBorder 4, imgLongLabel 6, 7 and 10 (Menus,
// whose tree paints its own menu bars, so imgQBMenu stays empty). Free:
// imgLabel 9, 10, imgLongLabel 3 to 5, 8, 9, imgBoxL/R 0 to 8, imgBorder 0 to 2.

#include "widgets/SkinChrome.h"

#include <QWidget>

#include <array>
#include <memory>

class frmGameToolsCheckerPage;
class FileListBox;
class frmGameToolsPage;
class frmGameToolsMenusPage;
class ProgressBarQt;
class QFrame;
class QLabel;
class QTimer;
class frmGameToolsShipPluginPage;
class frmGameToolsSoundPage;

class frmGameTools : public QWidget {
    Q_OBJECT
public:
    enum Tab { ShipPluginTab = 0, SoundPluginTab = 1, MenusTab = 2, CheckerTab = 3 };

    // Loads the screen when needed (a child of the frame's client area,
    // running Form_Load), shows it above the menu and returns it.
    static frmGameTools* open();
    // The loaded screen; nullptr while it is unloaded.
    static frmGameTools* instance();
    // Runs Form_Unload (which hands the main menu back), then the screen goes
    // away; instance() is nullptr at once.
    void unload();

    ~frmGameTools() override;

    // Tabs: image, caption, and the marker of the chosen one.
    std::array<SkinImage*, 4> imgButton{};
    SkinCaption* lblShipPlugin = nullptr;
    SkinCaption* lblSoundPlugin = nullptr;
    SkinCaption* lblMenus = nullptr;
    SkinCaption* lblChecker = nullptr;
    SkinImage* imgButtonSelected = nullptr;
    SkinImage* imgTabBorder = nullptr;

    // The pages.
    QFrame* fraShipInfo = nullptr;
    QFrame* fraSound = nullptr;
    QFrame* fraMenus = nullptr;
    QFrame* fraIntegrity = nullptr;

    // Commands by index (image and caption): 0 Remove Item, 1 Make Plugin,
    // 2 Exit, 3 Add Sound, 4 Test Sound (Sound Plugin); 5 Make Plugin, 6 Exit
    // (Ship Plugin); 7 Exit (Checker); 8 Add QB Menu, 9 Delete QB Menu,
    // 10 Delete Ship, 11 Enable Ship, 12 Disable Ship, 13 Exit (Menus).
    std::array<SkinImage*, 14> imgCommand{};
    std::array<SkinCaption*, 14> lblCommand{};
    SkinCaption* lblExit = nullptr;  // the Ship Plugin page's Exit (command 6)
    // Border images: command frames 0 Sound Plugin, 1 Ship Plugin, 2 Checker,
    // 3 progress panel, 4 Menus; caption plates, end caps, bars.
    std::array<SkinImage*, 5> imgCommandBorder{};
    std::array<SkinImage*, 11> imgLabel{};
    std::array<SkinImage*, 11> imgLongLabel{};
    std::array<SkinImage*, 9> imgBoxL{};
    std::array<SkinImage*, 9> imgBoxR{};
    std::array<SkinImage*, 3> imgBorder{};
    std::array<SkinImage*, 8> imgQBMenu{};  // the Menus page's stock menu bars

    // Arrows: Up and Down scroll the Menus page's tree, Left and Right step
    // the Sound Plugin page's volume.
    SkinImage* imgButtonU = nullptr;
    SkinImage* imgButtonD = nullptr;
    SkinImage* imgButtonL = nullptr;
    SkinImage* imgButtonR = nullptr;

    // File lists, pointed at the game's folders by the load: 2 (Ship Plugin)
    // and 3 (Checker) at "\scripts\ships\", FileListWavs (Sound Plugin) at
    // "\sfx\Weapons\"; "*.py" but the last ("*.wav").
    FileListBox* FileList2 = nullptr;
    FileListBox* FileList3 = nullptr;
    FileListBox* FileListWavs = nullptr;

    // The progress panel of long scans, over the page area.
    QFrame* fraProgress = nullptr;
    QFrame* fraUpdateProgress = nullptr;
    QLabel* lblFile = nullptr;
    ProgressBarQt* ProgressBar = nullptr;   // files done
    ProgressBarQt* ProgressBar2 = nullptr;  // bytes of the file being read (ReadTextFile)

    QTimer* Load_Timer = nullptr;    // 15 ms: the opening animation
    QTimer* Scroll_Timer = nullptr;  // the repeat of a held arrow

    HoverChrome Hover;
    QString ScrollDirection;
    qint16 SoundVolume = 100;

    // The pages' own controls and handlers.
    frmGameToolsShipPluginPage* shipPlugin() const { return m_shipPlugin; }
    frmGameToolsSoundPage* sound() const { return m_sound; }
    frmGameToolsMenusPage* menus() const { return m_menus; }
    frmGameToolsCheckerPage* checker() const { return m_checker; }
    frmGameToolsPage* page(Tab tab) const { return m_pages[size_t(tab)].get(); }
    // The tab caption and page frame of a tab, and the tab shown.
    SkinCaption* tabCaption(Tab tab) const;
    QFrame* pageFrame(Tab tab) const;
    Tab currentTab() const { return m_currentTab; }

    // The screen's height in twips while it opens.
    double heightTwips() const { return m_unfold->size(); }

    // Handlers.
    void Form_Load();
    void Form_Unload();
    void Load_Timer_Timer();
    void lblShipPlugin_Click();
    void lblSoundPlugin_Click();
    void lblMenus_Click();
    void lblChecker_Click();
    void lblExit_Click();
    void lblExit1_Click();
    void lblExit2_Click();
    void lblExit3_Click();
    void arrow_MouseDown(const QString& direction);
    void arrow_MouseUp();
    void Scroll_Timer_Timer();
    // One step of the arrow last pressed; false (after the bound's beep, the
    // repeat stopped) when it could not step.
    bool arrowStep();
    void imgButton_MouseMove(int Index);
    void imgCommand_MouseMove(int Index);
    void arrow_MouseMove(SkinImage* arrow);
    // Hover resets: the background and the tab strip; each page, with its
    // command frame and caption plates; the Menus page's Frame1.
    void Form_MouseMove();
    void fraSound_MouseMove();
    void fraShipInfo_MouseMove();
    void fraIntegrity_MouseMove();
    void fraMenus_MouseMove();
    void Frame1_MouseMove();

    // What Escape would lose on any page (empty: nothing).
    QString unsavedWork() const;

private:
    explicit frmGameTools(QWidget* parent);

    void buildTabs();
    void buildProgress();
    void makePages();
    void completeControls();
    void connectHandlers();
    void setUpKeyboard();

    // The steps every tab click runs, then the tab's own.
    void openTab(Tab tab, std::uint32_t beepFlags, const QString& status, const QString& hint);
    void exitScreen();
    // Points the file lists; false (with the user told which folder) when
    // the game folder lacks one.
    bool pointFileLists();
    void resetCommands(int first, int last);
    void resetArrow(SkinImage* arrow, const QString& picture);

    std::array<std::unique_ptr<frmGameToolsPage>, 4> m_pages;
    frmGameToolsShipPluginPage* m_shipPlugin = nullptr;
    frmGameToolsSoundPage* m_sound = nullptr;
    frmGameToolsMenusPage* m_menus = nullptr;
    frmGameToolsCheckerPage* m_checker = nullptr;
    Tab m_currentTab = ShipPluginTab;
    Unfold* m_unfold = nullptr;
};

// The Game Tools screen's bitmaps (see widgets/SkinPictures.h): tabs and
// their marker, the tab strip, the arrows, bars, end caps, command buttons
// and frames, caption plates and the Quick Battle menu bars.
void LoadGameToolsSkin();
