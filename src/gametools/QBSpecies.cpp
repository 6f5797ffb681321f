/*
 * Keeps the Quick Battle custom menus in two TGL tables, the program's species file and the game's
 * table, and builds each menu's entry and sound path from a typed name. SpeciesTables::load()
 * reads both tables whole and keeps the species file's raw bytes. holds(), add() and remove() then
 * change the tables in memory. write() stores the species file before the game's table, so load()
 * must run first: if the game's table then fails, write() restores those kept bytes.
 */
#include "gametools/QBSpecies.h"

#include "app/LIB_Vantrel.h"
#include "app/ShipTGL.h"
#include "library/ErrorObject.h"
#include "library/TGLFile.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace gametools {

namespace {

const QString kShips = QStringLiteral(" Ships");

QString failureText(const QString& path, const QString& reason)
{
    // The message is "<path>: <reason>", with the reason trimmed so a reason that ends in a line
    // break leaves none behind.
    return path + QStringLiteral(": ") + reason.trimmed();
}

bool putBack(const QString& native, const std::optional<QByteArray>& bytes)
{
    // No kept bytes means the file did not exist before, so putting it back means removing it; a
    // file already gone counts as success.
    if (!bytes)
        return !QFileInfo::exists(native) || QFile::remove(native);
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // put-back leaves what is on disk rather than a half-written file.
    QSaveFile out(native);
    return out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && out.write(*bytes) == bytes->size() && out.commit();
}

}  // namespace

QString speciesEntryName(const QString& typedName)
{
    // Always appends, even to a name that already ends so: typed "Breen" gives "Breen Ships",
    // typed "Breen Ships" gives "Breen Ships Ships".
    return typedName + kShips;
}

QString speciesMediaFilename(const QString& typedName)
{
    return QStringLiteral("sfx/QuickBattle/") + typedName + kShips + QStringLiteral(".mp3");
}

QString speciesFilePath()
{
    return ProgramFolder() + QStringLiteral("\\QBMenus\\Species.TGL");
}

QString quickBattleTablePath()
{
    return LIB().GamePath + QStringLiteral("\\data\\TGL\\QuickBattle\\QuickBattle.TGL");
}

QStringList readCustomSpecies()
{
    QStringList species;
    // The list counts with a 16-bit counter; past that the fill ends.
    for (int i = 1; i <= std::numeric_limits<qint16>::max(); ++i) {
        const QString name = GetSpeciesName(i);
        if (name.isEmpty())
            break;
        species << name;
    }
    return species;
}

SpeciesTables::SpeciesTables() : m_species(std::make_unique<TGLFile>()), m_game(std::make_unique<TGLFile>()) {}

SpeciesTables::~SpeciesTables() = default;

bool SpeciesTables::load(QString* problem)
{
    const QString speciesPath = speciesFilePath();
    const QString gamePath = quickBattleTablePath();
    m_species = std::make_unique<TGLFile>();
    m_game = std::make_unique<TGLFile>();
    m_species->setFilename(speciesPath);
    m_game->setFilename(gamePath);
    // Cleared on each load so that a species file now missing keeps no bytes from an earlier load
    // for write() to restore.
    m_speciesBytes.reset();

    const QString speciesNative = platform::nativePath(speciesPath);
    // A missing species file is no error: the table stays empty and the kept bytes stay none,
    // which tells putBack() to delete the file.
    if (QFileInfo::exists(speciesNative)) {
        QFile file(speciesNative);
        if (!file.open(QIODevice::ReadOnly)) {
            *problem = failureText(speciesPath, file.errorString());
            return false;
        }
        // Taken before Load() so a restore gives back the file exactly, not the table written out
        // again.
        m_speciesBytes = file.readAll();
        try {
            m_species->Load();
        } catch (const ErrorObject& e) {
            *problem = failureText(speciesPath, e.description());
            return false;
        }
    }
    // Checked only after the species file, which lives in the program folder; the game's table
    // cannot be found without a game folder.
    if (LIB().GamePath.isEmpty()) {
        *problem = failureText(gamePath, QStringLiteral("The game folder is not set."));
        return false;
    }
    try {
        m_game->Load();
    } catch (const ErrorObject& e) {
        *problem = failureText(gamePath, e.description());
        return false;
    }
    return true;
}

bool SpeciesTables::holds(const QString& entryName) const
{
    return m_species->Strings()->Lookup(entryName) || gameTableHolds(entryName);
}

bool SpeciesTables::gameTableHolds(const QString& entryName) const
{
    return bool(m_game->Strings()->Lookup(entryName));
}

void SpeciesTables::add(const QString& typedName)
{
    const QString name = speciesEntryName(typedName);
    const QString media = speciesMediaFilename(typedName);
    m_game->Strings()->Add(name, name, media);
    m_species->Strings()->Add(name, name, media);
}

bool SpeciesTables::remove(const QString& entryName)
{
    bool removed = false;
    for (TGLFile* table : {m_species.get(), m_game.get()}) {
        if (table->Strings()->Lookup(entryName)) {
            table->Strings()->Remove(entryName);
            removed = true;
        }
    }
    return removed;
}

int SpeciesTables::speciesCount() const
{
    return m_species->Strings()->Count();
}

bool SpeciesTables::write(QString* problem)
{
    const QString speciesPath = m_species->Filename();
    const QString speciesNative = platform::nativePath(speciesPath);
    try {
        // An empty species table removes the file instead of writing one with no entries.
        if (m_species->Strings()->Count() == 0) {
            if (QFileInfo::exists(speciesNative) && !QFile::remove(speciesNative)) {
                *problem = failureText(speciesPath, QStringLiteral("The file cannot be deleted."));
                return false;
            }
        } else {
            const QString folder = ProgramFolder() + QStringLiteral("\\QBMenus");
            if (!QDir().mkpath(platform::nativePath(folder))) {
                *problem = failureText(folder, QStringLiteral("The folder cannot be made."));
                return false;
            }
            m_species->Update(speciesPath, true);
        }
    } catch (const ErrorObject& e) {
        *problem = failureText(speciesPath, e.description());
        return false;
    }
    try {
        m_game->Update(m_game->Filename(), true);
    } catch (const ErrorObject& e) {
        *problem = failureText(m_game->Filename(), e.description());
        // The species file has already changed on disk, so it is restored from the bytes load()
        // kept; a failed restore adds a second line to the message.
        if (!putBack(platform::nativePath(speciesPath), m_speciesBytes))
            *problem += QStringLiteral("\r\n") + speciesPath + QStringLiteral(" could not be put back as it was.");
        return false;
    }
    return true;
}

}  // namespace gametools
