#include "gametools/SoundPluginCommands.h"

#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"
#include "core/PluginFolderLock.h"
#include "gametools/PluginFolder.h"
#include "core/ReplaceQuestion.h"
#include "gametools/SoundPlugin.h"
#include "platform/ShortDate.h"
#include "platform/FileOps.h"
#include "platform/WinPath.h"

#include <QFileInfo>

#include <algorithm>

namespace gametools {

namespace {

const QString kWarning = QStringLiteral("Warning");
const QString kInformation = QStringLiteral("Information");
const QString kCritical = QStringLiteral("Critical");

constexpr std::uint32_t kLoop = SND_FILENAME | SND_ASYNC | SND_LOOP;  // 0x20009

// The files of a game folder matching a pattern (letter case ignored, as
// Windows' patterns do), in name order.
QStringList gameFiles(const QString& folder, const QString& pattern)
{
    if (LIB().GamePath.isEmpty())
        return {};
    return platform::listFolder(LIB().GamePath + folder, platform::Listed::Files, pattern);
}

}  // namespace

bool SoundPluginCommands::stepDown()
{
    if (m_volume <= 10)
        return false;
    m_volume -= 10;
    return true;
}

bool SoundPluginCommands::stepUp()
{
    if (m_volume >= 100)
        return false;
    m_volume += 10;
    return true;
}

void SoundPluginCommands::FillSoundLists(const ScanProgress& progress)
{
    LIB().ReadChunkSize = 1024;
    const QString hardpoints = QStringLiteral("\\scripts\\ships\\Hardpoints\\");
    const QStringList files = gameFiles(hardpoints, QStringLiteral("*.py"));
    PlaySfx(QStringLiteral("Scroll.wav"), kLoop);
    // The progress names each file as the user knows its path.
    const QString shownFolder = platform::shownPath(LIB().GamePath + hardpoints.chopped(1)) + QLatin1Char('\\');
    WeaponNames names;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = LIB().GamePath + hardpoints + files[i];
        if (progress)
            progress(i, int(files.size()), shownFolder + files[i]);
        names.addFrom(ReadTextFile(path));
    }
    m_weapons = names.sorted();

    // Real plugins spell the suffix in any case ("X_Soundpak.py"); the name
    // is what stands before it, and the file is found by it in any case.
    static const QString kSuffix = QStringLiteral("_SoundPak.py");
    m_pluginNames.clear();
    for (const QString& file : gameFiles(QStringLiteral("\\scripts\\Custom\\Autoload"), QStringLiteral("*") + kSuffix)) {
        const QString name = file.chopped(kSuffix.size());
        if (file.endsWith(kSuffix, Qt::CaseInsensitive) && !m_pluginNames.contains(name))
            m_pluginNames << name;
    }
    PlaySfx(QStringLiteral("BackgroundBeep.wav"), kNoWait);
}

void SoundPluginCommands::addItem(const QString& item)
{
    m_items.insert(std::upper_bound(m_items.begin(), m_items.end(), item, listOrderLess), item);
}

void SoundPluginCommands::AddSound(const QString& name, const QString& weapon, const QString& wave)
{
    PlaySfx(QStringLiteral("Click.wav"), kNoWaitNoCut);
    if (name.isEmpty()) {
        Pac_Say(QStringLiteral("Please Specify a File Name First!"), kWarning);
        return;
    }
    if (weapon.isEmpty() || wave.isEmpty()) {
        Pac_Say(QStringLiteral("You did not Select a Weapon and Sound File!!!"), kWarning);
        return;
    }
    // The plugin names the wave between double quotes.
    if (!isPlainPythonText(wave)) {
        Pac_Say(QStringLiteral("The Sound File ") + wave
                    + QStringLiteral(" cannot be used in a Plugin, its name holds a quote or a backslash!!!"),
                kWarning);
        return;
    }
    if (!weapon.contains(QLatin1String("Phaser"), Qt::CaseSensitive)) {
        addItem(soundItem(wave, weapon, m_volume));
        return;
    }
    Pac_SetButtonCaptions(QStringLiteral("Start"), QStringLiteral("Loop"));
    PlaySfx(QStringLiteral("Question.wav"), kNoWait);
    const QString answer =
        Pac_Question(QStringLiteral("Choose Phaser Sound Type..."), QStringLiteral("Question"), PacFirst::Yes);
    const QString suffix = answer == QLatin1String("Yes") ? QStringLiteral(" Start") : QStringLiteral(" Loop");
    addItem(soundItem(wave, weapon + suffix, m_volume));
    if (PAC().PacHelperOn)
        Pac_Say(QStringLiteral("OK!!! Adding Phaser Type!"), kInformation);
}

void SoundPluginCommands::RemoveSound(int index)
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), kNoWaitNoCut);
    if (index >= 0 && index < m_items.size())
        m_items.removeAt(index);
}

void SoundPluginCommands::PlaySound(const QString& wave)
{
    if (wave.isEmpty())
        return;
    // Only a sound inside the game folder is played: a link that leads out
    // is refused, as every file of the game is.
    const QString path = LIB().GamePath + QStringLiteral("\\sfx\\Weapons\\") + wave;
    if (const QString refused = PlaySoundFile(path, kNoWait); !refused.isEmpty())
        Pac_Say(QStringLiteral("Can't play the Sound File %1!!!  (%2)").arg(platform::shownPath(path), refused),
                kWarning);
}

bool SoundPluginCommands::MakeSoundPlugin(const QString& name)
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), kNoWaitNoCut);
    if (name.isEmpty()) {
        Pac_Say(QStringLiteral("You did not specify a File Name!!!"), kWarning);
        return false;
    }
    const QString problem = soundPluginNameProblem(name);
    if (!problem.isEmpty()) {
        Pac_Say(QStringLiteral("The Plugin Name ") + name + QStringLiteral(" cannot be used, ") + problem
                    + QStringLiteral("!!! Please use a plain File Name."),
                kWarning);
        return false;
    }
    // A plugin of that name, in any letter case, is the user's or a mod's.
    const QString path = soundPluginPath(name);
    if (const QString existing = platform::fileNameOnDisk(path);
        !existing.isEmpty()
        && !core::ConfirmReplace(existing, QStringLiteral("Sound Plugin Folder"),
                           LIB().GamePath + QStringLiteral("\\scripts\\Custom\\Autoload")))
        return false;  // the items stay
    {
        // Not while another program writes the sound plugins: read, changed
        // and written back as one.
        const core::PluginFolderLock sounds(core::kSoundPluginFolder);
        if (!sounds.locked()) {
            Pac_Say(QStringLiteral("No Sound Plugin has been made: the Sound plugin folder %1 could not be locked: %2")
                        .arg(sounds.path(), sounds.reason()),
                    kCritical);
            return false;  // the items stay for another try
        }
        // A plugin that is there already keeps every line that is not one of
        // the weapon items (engine and bridge sounds, comments, its own code).
        const bool exists = QFileInfo::exists(platform::nativePath(path));
        QByteArray text;
        if (exists) {
            bool read = false;
            const QByteArray existing = ReadTextFile(path, &read);
            if (!read) {
                Pac_Say(QStringLiteral("Can't read the File %1!!! It has been left as it is.")
                            .arg(platform::shownPath(path)),
                        kWarning);
                return false;
            }
            text = soundPluginRewritten(existing, wantedItems(name, soundPluginItems(existing)));
        } else {
            text = soundPluginText(m_items, platform::shortDateText());
        }
        // WriteTextFile writes nothing for an empty text: a plugin left empty
        // must still lose the items taken out of it.
        QString reason;
        if (text.isEmpty() && !ReplaceFileBytes(path, text, &reason)) {
            Pac_Say(QStringLiteral("Can't write to File %1!!!  (%2)").arg(platform::shownPath(path), reason),
                    kCritical);
            return false;
        }
        if (!text.isEmpty() && !WriteTextFile(path, text))
            return false;  // WriteTextFile said why; the items stay for another try
    }
    Pac_Say(QStringLiteral("Custom Sound Plugin ") + soundPluginFileName(name) + QStringLiteral(" has been Created!!!"),
            kInformation);
    m_items.clear();
    m_readBack.reset();
    if (!m_pluginNames.contains(name))
        m_pluginNames << name;
    return true;
}

void SoundPluginCommands::ReadBack(const QString& name)
{
    PlaySfx(QStringLiteral("Click.wav"), kNoWaitNoCut);
    m_items.clear();
    m_readBack.reset();
    if (!soundPluginNameProblem(name).isEmpty())
        return;
    for (const QString& item : soundPluginItems(ReadTextFile(soundPluginPath(name))))
        addItem(item);
    m_readBack = ReadBackItems{name, m_items};
}

void SoundPluginCommands::NameEdited()
{
    m_items.clear();
    m_readBack.reset();
}

QStringList SoundPluginCommands::wantedItems(const QString& name, const QStringList& onDisk) const
{
    // Items made from nothing replace what the plugin holds (the user was
    // asked). Items read back from it are changes to what was read: taken
    // out and added where the plugin stands now, so that what another
    // program added meanwhile stays.
    if (!m_readBack || m_readBack->name != name)
        return m_items;
    QStringList mine = m_items;
    QStringList removed;
    for (const QString& item : m_readBack->items)
        if (!mine.removeOne(item))
            removed << item;
    QStringList wanted = onDisk;
    for (const QString& item : removed)
        wanted.removeOne(item);
    return wanted + mine;  // mine: what is left of the items is what was added
}

}  // namespace gametools
