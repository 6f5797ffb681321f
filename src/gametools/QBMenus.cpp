#include "gametools/QBMenus.h"

#include "app/LIB_Vantrel.h"
#include "app/ShipTGL.h"
#include "library/ErrorObject.h"
#include "library/TGLFile.h"
#include "packager/PathSafety.h"
#include "platform/FileOps.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <cerrno>
#include <limits>
#include <optional>

namespace gametools {

namespace {

const QString kShips = QStringLiteral(" Ships");

QString failureText(const QString& path, const QString& reason)
{
    return platform::shownPath(path) + QStringLiteral(": ") + reason.trimmed();
}

QString notPutBack(const QString& path)
{
    return QStringLiteral("\r\n") + platform::shownPath(path) + QStringLiteral(" could not be put back as it was.");
}

}  // namespace

QString speciesEntryName(const QString& typedName)
{
    return typedName + kShips;
}

QString menuNameProblem(const QString& typedName)
{
    if (typedName.size() > kMaxMenuNameLength)
        return QStringLiteral("it is longer than %1 characters").arg(kMaxMenuNameLength);
    return packager::plainFileNameProblem(speciesEntryName(typedName));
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
    m_lock.reset();

    if (LIB().GamePath.isEmpty()) {
        *problem = failureText(gamePath, QStringLiteral("The game folder is not set."));
        return false;
    }
    // Held before either table is read: the merge takes the same lock.
    m_lock = std::make_unique<platform::LockFile>(platform::nativePath(gamePath));
    const auto refuse = [&](const QString& path, const QString& reason) {
        *problem = failureText(path, reason);
        m_lock.reset();
        return false;
    };
    try {
        if (platform::existsLiteral(speciesPath))
            m_species->Load();
    } catch (const ErrorObject& e) {
        return refuse(speciesPath, e.reason());
    }
    try {
        m_game->Load();
    } catch (const ErrorObject& e) {
        return refuse(gamePath, e.reason());
    }
    if (!m_lock->locked())
        return refuse(gamePath, m_lock->errorString());
    return true;
}

void SpeciesTables::release()
{
    m_lock.reset();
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
    const QString gamePath = m_game->Filename();
    // Let go whatever happens here.
    const std::unique_ptr<platform::LockFile> lock = std::move(m_lock);
    if (!lock) {
        *problem = failureText(gamePath, QStringLiteral("the tables were not read first"));
        return false;
    }
    const bool dropSpecies = m_species->Strings()->Count() == 0;
    const QString* step = &speciesPath;
    try {
        std::optional<TGLPendingUpdate> newSpecies;
        if (!dropSpecies) {
            const QString folder = ProgramFolder() + QStringLiteral("\\QBMenus");
            if (const int code = platform::createFolders(folder); code != 0) {
                *problem = failureText(folder, platform::errorText(code));
                return false;
            }
            newSpecies = m_species->PrepareUpdate(speciesPath, true);
        }
        step = &gamePath;
        TGLPendingUpdate newGame = m_game->PrepareUpdate(gamePath, true);
        if (newSpecies) {
            step = &speciesPath;
            newSpecies->Commit(true);
            step = &gamePath;
            try {
                newGame.Commit();
            } catch (const ErrorObject& e) {
                *problem = failureText(gamePath, e.reason());
                if (!newSpecies->Undo())
                    *problem += notPutBack(speciesPath);
                return false;
            }
            return true;
        }
        // No custom menu is left: the species file goes once the game's
        // table no longer lists any, and the game's table goes back when it cannot.
        newGame.Commit(true);
        const int code = platform::deleteFile(speciesPath);
        if (code != 0 && code != ENOENT) {
            *problem = failureText(speciesPath, platform::errorText(code));
            if (!newGame.Undo())
                *problem += notPutBack(gamePath);
            return false;
        }
    } catch (const ErrorObject& e) {
        *problem = failureText(*step, e.reason());
        return false;
    }
    return true;
}

}  // namespace gametools
