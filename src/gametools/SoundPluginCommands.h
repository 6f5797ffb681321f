#pragma once
// The Sound Plugin page of the Game Tools screen, apart from its widgets: the
// weapon names found in the game's hardpoint scripts, the items of the
// plugin being made, the volume with its meter, and the commands. The page
// shows these lists and passes in what the user chose; every command talks
// to the user through the message API and plays its sounds through
// PlaySoundFX.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace gametools {

// The scan's progress: file Index (from 0) of Count, and its path in Windows form.
using ScanProgress = std::function<void(int index, int count, const QString& path)>;

class SoundPluginCommands {
public:
    // The meter at volume 100 (twips, within the page).
    static constexpr int kMeterLeft = 3000, kMeterWidth = 15, kMeterStep = 277;

    // Weapon names (list order), the items (list order) and the names of the
    // existing sound plugins (the name box's list).
    const QStringList& weapons() const { return m_weapons; }
    const QStringList& items() const { return m_items; }
    const QStringList& pluginNames() const { return m_pluginNames; }

    int SoundVolume() const { return m_volume; }
    int meterLeft() const { return kMeterLeft - (100 - m_volume) / 10 * kMeterStep; }
    int meterWidth() const { return kMeterWidth + (100 - m_volume) / 10 * kMeterStep; }
    // One step of 10; false (nothing changed) at 10 and at 100.
    bool stepDown();
    bool stepUp();

    // The page's tab scans only while no weapon is listed.
    bool needsScan() const { return m_weapons.isEmpty(); }
    // Reads every hardpoint script ("*.py" of the game's
    // "\scripts\ships\Hardpoints\") for weapon names, then lists the sound
    // plugins of "\scripts\Custom\Autoload" (the name box's list is read
    // afresh, so a repeated scan lists each plugin once).
    void FillSoundLists(const ScanProgress& progress = {});

    // "Add Sound": Name is the name box's text, Weapon and Wave the chosen
    // entries (empty when none is chosen). A phaser asks Start or Loop.
    void AddSound(const QString& name, const QString& weapon, const QString& wave);
    // "Remove Item" for the chosen item (-1: none).
    void RemoveSound(int index);
    // "Test Sound" for the chosen wave file (empty: none, nothing plays).
    void PlaySound(const QString& wave);
    // "Make Plugin": writes the plugin of Name. True when it was written; the
    // page then empties the name box. On false the items stay. A plugin whose
    // items were read back gets the items added and taken out since, beside
    // what it holds now; another plugin of that name gets the items.
    bool MakeSoundPlugin(const QString& name);
    // A name chosen from the name box's list: its plugin's items.
    void ReadBack(const QString& name);
    // The name text edited: the items go.
    void NameEdited();

private:
    void addItem(const QString& item);
    QStringList wantedItems(const QString& name, const QStringList& onDisk) const;

    struct ReadBackItems {
        QString name;
        QStringList items;
    };
    std::optional<ReadBackItems> m_readBack;

    QStringList m_weapons;
    QStringList m_items;
    QStringList m_pluginNames;
    int m_volume = 100;
};

}  // namespace gametools
