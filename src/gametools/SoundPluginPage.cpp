/*
 * Scans the game's hardpoint scripts for weapon names and lists the existing sound plugins. It
 * keeps the items of the plugin being made in list order and writes them out as a new plugin, or
 * fills them from an existing one. FillSoundLists fills m_weapons and m_pluginNames, and each
 * later call replaces them. AddSound and RemoveSound change m_items, always at the volume that
 * stepDown and stepUp hold between 10 and 100. MakeSoundPlugin empties the items only after the
 * file was written, and ReadBack replaces them with a plugin's own.
 */
#include "gametools/SoundPluginPage.h"

#include "app/LIB_Vantrel.h"
#include "assistant/Pac_Helper.h"
#include "gametools/PluginFolder.h"
#include "gametools/SoundPlugin.h"
#include "packager/PackageFormat.h"
#include "platform/WinPath.h"

#include <QDir>

#include <algorithm>

namespace gametools {

namespace {

const QString kWarning = QStringLiteral("Warning");
const QString kInformation = QStringLiteral("Information");

// SND_LOOP repeats the sound until another one is played, and SND_NOSTOP asks that a sound already
// playing is not cut off.
constexpr std::uint32_t kNoWait = SND_FILENAME | SND_ASYNC;                    // 0x20001
constexpr std::uint32_t kLoop = SND_FILENAME | SND_ASYNC | SND_LOOP;           // 0x20009
constexpr std::uint32_t kNoWaitNoCut = SND_FILENAME | SND_ASYNC | SND_NOSTOP;  // 0x20011

// The sound comes from the program's own "Sfx" folder, not the game's, and the name is taken as
// Latin-1.
void playSfx(const char* name, std::uint32_t mode)
{
    PlaySoundFX(ProgramFolder() + QStringLiteral("\\Sfx\\") + QLatin1String(name), 0, mode);
}

// The files of a game folder matching a pattern (letter case ignored, as
// Windows' patterns do), in name order.
QStringList gameFiles(const QString& folder, const QString& pattern)
{
    // Without a game folder the list is empty, so the scan finds no weapons and no plugins.
    if (LIB().GamePath.isEmpty())
        return {};
    return sortedFolderFiles(platform::nativePath(LIB().GamePath + folder), pattern, QDir::Files | QDir::System);
}

}  // namespace

// Only multiples of 10 in 10..100 are reached, since the volume starts at 100; for example 100
// becomes 90, and at 10 nothing changes and the result is false.
bool SoundPluginPage::stepDown()
{
    if (m_volume <= 10)
        return false;
    m_volume -= 10;
    return true;
}

bool SoundPluginPage::stepUp()
{
    if (m_volume >= 100)
        return false;
    m_volume += 10;
    return true;
}

void SoundPluginPage::FillSoundLists(const ScanProgress& progress)
{
    // This is set on the shared LIB() state and is not restored afterwards, so later reads use it
    // too.
    LIB().ReadChunkSize = 1024;
    const QString hardpoints = QStringLiteral("\\scripts\\ships\\Hardpoints\\");
    const QStringList files = gameFiles(hardpoints, QStringLiteral("*.py"));
    // The looping scroll sound runs for the whole scan, until the beep at the end is played
    // without SND_NOSTOP.
    playSfx("Scroll.wav", kLoop);
    // The progress names each file as the user knows its path.
    const QString shownFolder = platform::shownPath(LIB().GamePath + hardpoints.chopped(1)) + QLatin1Char('\\');
    WeaponNames names;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = LIB().GamePath + hardpoints + files[i];
        // The progress is called before each file is read, with index 0 up to count − 1.
        if (progress)
            progress(i, int(files.size()), shownFolder + files[i]);
        names.addFrom(ReadTextFile(path));
    }
    // Assigned, not appended, so a repeated scan lists each weapon once.
    m_weapons = names.sorted();

    static const QString kSuffix = QStringLiteral("_SoundPak.py");
    m_pluginNames.clear();
    // The plugin name is the file name less the suffix, for example "Galaxy_SoundPak.py" gives
    // "Galaxy".
    for (QString file : gameFiles(QStringLiteral("\\scripts\\Custom\\Autoload"), QStringLiteral("*") + kSuffix))
        m_pluginNames << file.remove(kSuffix, Qt::CaseSensitive);
    playSfx("BackgroundBeep.wav", kNoWait);
}

void SoundPluginPage::addItem(const QString& item)
{
    // upper_bound keeps m_items sorted by listOrderLess, and an equal item goes after the ones
    // already there, so duplicates are kept.
    m_items.insert(std::upper_bound(m_items.begin(), m_items.end(), item, listOrderLess), item);
}

void SoundPluginPage::AddSound(const QString& name, const QString& weapon, const QString& wave)
{
    playSfx("Click.wav", kNoWaitNoCut);
    // The checks run in order, name, then weapon and wave, then the wave's text, and the first
    // that fails speaks and adds nothing.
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
    // Only a weapon whose name holds "Phaser" (letter case counting) gets a Start or Loop suffix.
    if (!weapon.contains(QLatin1String("Phaser"), Qt::CaseSensitive)) {
        addItem(soundItem(wave, weapon, m_volume));
        return;
    }
    Pac_SetButtonCaptions(QStringLiteral("Start"), QStringLiteral("Loop"));
    playSfx("Question.wav", kNoWait);
    // "Yes" is the first button, captioned Start here; any other answer gives Loop.
    const QString answer = Pac_Question(QStringLiteral("Choose Phaser Sound Type..."), QStringLiteral("Question"));
    const QString suffix = answer == QLatin1String("Yes") ? QStringLiteral(" Start") : QStringLiteral(" Loop");
    addItem(soundItem(wave, weapon + suffix, m_volume));
    if (PAC().PacHelperOn)
        Pac_Say(QStringLiteral("OK!!! Adding Phaser Type!"), kInformation);
}

void SoundPluginPage::RemoveSound(int index)
{
    playSfx("CommandBeep.wav", kNoWaitNoCut);
    // A negative index (nothing chosen) or one past the end changes nothing.
    if (index >= 0 && index < m_items.size())
        m_items.removeAt(index);
}

void SoundPluginPage::PlaySound(const QString& wave)
{
    if (wave.isEmpty())
        return;
    PlaySoundFX(LIB().GamePath + QStringLiteral("\\sfx\\Weapons\\") + wave, 0, kNoWait);
}

bool SoundPluginPage::MakeSoundPlugin(const QString& name)
{
    playSfx("CommandBeep.wav", kNoWaitNoCut);
    if (name.isEmpty()) {
        Pac_Say(QStringLiteral("You did not specify a File Name!!!"), kWarning);
        return false;
    }
    // The name is checked before any path is built from it, so a refused name writes nothing.
    const QString problem = soundPluginNameProblem(name);
    if (!problem.isEmpty()) {
        Pac_Say(QStringLiteral("The Plugin Name ") + name + QStringLiteral(" cannot be used, ") + problem
                    + QStringLiteral("!!! Please use a plain File Name."),
                kWarning);
        return false;
    }
    // The plugin text is made afresh from m_items alone, so what an existing plugin of that path
    // held is not carried over.
    if (!WriteTextFile(soundPluginPath(name), soundPluginText(m_items, packager::packageDateText())))
        return false;  // WriteTextFile said why; the items stay for another try
    Pac_Say(QStringLiteral("Custom Sound Plugin ") + soundPluginFileName(name) + QStringLiteral(" has been Created!!!"),
            kInformation);
    // The items go only after a successful write, and the name joins the name box's list once.
    m_items.clear();
    if (!m_pluginNames.contains(name))
        m_pluginNames << name;
    return true;
}

void SoundPluginPage::ReadBack(const QString& name)
{
    playSfx("Click.wav", kNoWaitNoCut);
    // The items are cleared first, so a refused name leaves the list empty.
    m_items.clear();
    if (!soundPluginNameProblem(name).isEmpty())
        return;
    for (const QString& item : soundPluginItems(ReadTextFile(soundPluginPath(name))))
        addItem(item);
}

}  // namespace gametools
