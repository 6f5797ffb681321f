#include "gametools/QBMenus.h"

#include "core/LIB_Vantrel.h"
#include "core/ShipTGL.h"
#include "core/TablePairCommit.h"
#include "gametools/PluginRefile.h"
#include "library/ErrorObject.h"
#include "library/TGLFile.h"
#include "core/PathSafety.h"
#include "platform/FileOps.h"
#include "platform/ReplacingFile.h"
#include "platform/RootFolders.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFile>

#include <limits>

#include <unistd.h>

namespace gametools {

namespace {

const QString kShips = QStringLiteral(" Ships");

// The record of a Delete QB Menu under way: its program's process id, the
// game folder and the menu's entry, a line each.
QString deletionRecordPath()
{
    return ProgramFolder() + QStringLiteral("\\QBMenus\\.Deleting QB Menu");
}

bool sameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(platform::nativePath(a)) == QDir::cleanPath(platform::nativePath(b));
}

struct DeletionRecord {
    qint64 writer = 0;
    QString game;
    QString entry;
    // Left by a program that no longer runs (or this one) in this game
    // folder: a deletion that is this program's to finish or forget. One
    // still under way elsewhere, or of another game, is not.
    bool thisGamesOwn() const
    {
        return (writer == ::getpid() || platform::isGone(pid_t(writer))) && sameFolder(game, LIB().GamePath);
    }
};

// The record, if there is one; one that cannot be read as a record goes.
std::optional<DeletionRecord> readDeletionRecord()
{
    const QString path = deletionRecordPath();
    QFile file;
    if (LIB().GamePath.isEmpty() || !platform::openFile(file, path, QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    DeletionRecord record;
    bool number = false;
    record.writer = lines.value(0).trimmed().toLongLong(&number);
    record.game = QString::fromUtf8(lines.value(1).trimmed());
    QByteArray entry = lines.value(2);
    if (entry.endsWith('\r'))
        entry.chop(1);
    record.entry = QString::fromUtf8(entry);
    if (!number || record.writer <= 0 || record.entry.isEmpty()) {
        platform::deleteFile(path);
        return std::nullopt;
    }
    return record;
}

QString failureText(const QString& path, const QString& reason)
{
    return platform::shownPath(path) + QStringLiteral(": ") + reason.trimmed();
}

}  // namespace

QString speciesEntryName(const QString& typedName)
{
    // "Breen Ships" typed is the menu "Breen Ships", never "Breen Ships Ships".
    if (typedName.endsWith(kShips, Qt::CaseInsensitive))
        return typedName;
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
    return QStringLiteral("sfx/QuickBattle/") + speciesEntryName(typedName) + QStringLiteral(".mp3");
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
    // The record of a deletion these tables show whole goes.
    if (const std::optional<DeletionRecord> record = readDeletionRecord();
        record && record->thisGamesOwn() && !holds(record->entry))
        platform::deleteFile(deletionRecordPath());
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
    // From the first ship moved until the tables are in place, the deletion
    // is on record, so that one stopped on its way is found again. A record
    // that cannot be written stops nothing: the deletion goes on unrecorded.
    const QByteArray record = QByteArray::number(qint64(::getpid())) + "\r\n" + LIB().GamePath.toUtf8() + "\r\n"
                              + entryName.toUtf8() + "\r\n";
    ReplaceFileBytes(deletionRecordPath(), record);
    *refiled = MoveMenuShipsToOther(entryName);
    if (!tables.commit(problem))
        return false;
    platform::deleteFile(deletionRecordPath());
    return true;
}

std::optional<QString> UnfinishedMenuDeletion()
{
    const std::optional<DeletionRecord> record = readDeletionRecord();
    if (!record || !record->thisGamesOwn())
        return std::nullopt;
    // The tables as the last change left them (one stopped is put right
    // first, and a record of a deletion they show whole goes).
    SpeciesTables tables;
    QString problem;
    if (!tables.load(&problem))
        return std::nullopt;
    const bool listed = tables.holds(record->entry);
    tables.release();
    return listed ? std::optional<QString>(record->entry) : std::nullopt;
}

}  // namespace gametools
