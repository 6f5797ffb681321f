#pragma once
// The Sound Plugin page of the Game Tools screen: the weapon names of the
// game's hardpoint scripts, its weapon sounds, the volume, the items of the
// plugin being made and its name. The work is gametools::SoundPluginCommands's;
// this page shows it and passes the user's choices on.

#include "gametools/SoundPluginCommands.h"
#include "gametools/ui/frmGameToolsPage.h"

class FileListBox;
class QComboBox;
class QFrame;
class QListWidget;
class SkinCaption;

class frmGameToolsSoundPage : public frmGameToolsPage {
    Q_OBJECT
public:
    explicit frmGameToolsSoundPage(frmGameTools* screen);

    gametools::SoundPluginCommands& logic() { return m_logic; }

    QListWidget* lstWeapons = nullptr;     // weapon names, one chosen at a time
    FileListBox* FileListWavs = nullptr;   // the game's weapon sounds
    QComboBox* cboSoundName = nullptr;     // the plugin's name; lists the sound plugins
    QListWidget* lstSoundInfo = nullptr;   // the items
    QFrame* VolumeMeter = nullptr;         // covers the scale above the volume
    SkinCaption* lblAddSound = nullptr;
    SkinCaption* lblRemoveSound = nullptr;
    SkinCaption* lblPlaySound = nullptr;
    SkinCaption* lblMakeSoundPlugin = nullptr;
    SkinCaption* lblExit2 = nullptr;

    // Handlers.
    void FillSoundLists();
    void lblAddSound_Click();
    void lblRemoveSound_Click();
    void lblPlaySound_Click();
    void lblMakeSoundPlugin_Click();
    void cboSoundName_Click();
    void cboSoundName_Change();

    void tabOpened() override;
    bool arrowStep(const QString& direction) override;
    // Items that are not in a plugin yet: added or removed since the plugin
    // was read back, or new.
    QString unsavedWork() const override;

private:
    void buildLists();
    void buildVolume();
    void buildCommands();
    void showItems();
    void showVolume();
    QString chosen(const QListWidget* list) const;

    gametools::SoundPluginCommands m_logic;
    QStringList m_itemsAsRead;  // the items of the plugin read back last
};
