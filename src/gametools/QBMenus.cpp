#include "gametools/QBMenus.h"

#include "core/LIB_Vantrel.h"
#include "core/ShipTGL.h"
#include "core/TablePairCommit.h"
#include "gametools/PluginRefile.h"
#include "library/ErrorObject.h"
#include "library/TGLFile.h"
#include "core/PathSafety.h"
#include "platform/FileOps.h"
#include "platform/WinPath.h"

#include <limits>

namespace gametools {

namespace {

const QString kShips = QStringLiteral(" Ships");

QString failureText(const QString& path, const QString& reason)
{
    return platform::shownPath(path) + QStringLiteral(": ") + reason.trimmed();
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
    return core::plainFileNameProblem(speciesEntryName(typedName));
}

QString speciesMediaFilename(const QString& typedName)
{
    return QStringLiteral("sfx/QuickBattle/") + typedName + kShips + QStringLiteral(".mp3");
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
    const QString speciesPath = SpeciesFilePath();
    const QString gamePath = QuickBattleTablePath();
    m_species = std::make_unique<TGLFile>();
    m_game = std::make_unique<TGLFile>();
    m_species->setFilename(speciesPath);
    m_game->setFilename(gamePath);
    m_pair.reset();
    m_lock.reset();

    if (LIB().GamePath.isEmpty()) {
        *problem = failureText(gamePath, QStringLiteral("The game folder is not set."));
        return false;
    }
    // Held before either table is read: the merge takes the same locks.
    m_lock = std::make_unique<GameTablesLock>();
    const auto refuse = [&](const QString& path, const QString& reason) {
        *problem = failureText(path, reason);
        m_lock.reset();
        return false;
    };
    // The lock's refusal is the reason to give, not what reading meets.
    if (!m_lock->locked())
        return refuse(m_lock->path(), m_lock->reason());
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
    return true;
}

void SpeciesTables::release()
{
    m_pair.reset();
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

bool SpeciesTables::removeFromSpeciesFile(const QString& entryName)
{
    if (!m_species->Strings()->Lookup(entryName))
        return false;
    m_species->Strings()->Remove(entryName);
    return true;
}

bool SpeciesTables::prepare(QString* problem)
{
    if (!m_lock) {
        *problem = failureText(m_game->Filename(), QStringLiteral("the tables were not read first"));
        return false;
    }
    const bool dropSpecies = m_species->Strings()->Count() == 0;
    if (!dropSpecies) {
        const QString folder = ProgramFolder() + QStringLiteral("\\QBMenus");
        if (const int code = platform::createFolders(folder); code != 0) {
            *problem = failureText(folder, platform::errorText(code));
            release();
            return false;
        }
    }
    // No custom menu left: the species file goes together with the game's
    // table's change.
    m_pair = std::make_unique<core::TablePairCommit>(m_species->Filename(), m_game->Filename());
    if (!m_pair->prepare(dropSpecies ? nullptr : m_species->Strings(), m_game->Strings())) {
        *problem = failureText(m_pair->problem().path, m_pair->problem().reason);
        release();
        return false;
    }
    return true;
}

bool SpeciesTables::commit(QString* problem)
{
    if (!m_pair) {
        *problem = failureText(m_game->Filename(), QStringLiteral("the tables were not written first"));
        return false;
    }
    const bool done = m_pair->commit();
    if (!done)
        *problem = failureText(m_pair->problem().path, m_pair->problem().reason);
    release();
    return done;
}

bool RemoveMenuWithShips(SpeciesTables& tables, const QString& entryName, RefileReport* refiled, QString* problem)
{
    tables.remove(entryName);
    // The new tables are ready before any ship moves: a table that cannot be
    // written keeps the menu and its ships as they are.
    if (!tables.prepare(problem))
        return false;
    *refiled = MoveMenuShipsToOther(entryName);
    return tables.commit(problem);
}

}  // namespace gametools
