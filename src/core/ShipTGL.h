#pragma once
// The merge of a ship's TGL definition (the program's "\ShipTGLs\" + ship +
// ".TGL") into the game's two TGL tables, the custom species list, and the
// report of a definition that cannot be used.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform {
class LockFile;
}

// What one merge did, so that every caller can report it for its ship.
struct ShipTGLResult {
    enum class Outcome {
        Merged,      // "Add": the definition's three entries are in the game now
        Removed,     // "Delete": the ship's entries were taken out of both tables
        NotPresent,  // "Delete": the ship was not in the game; nothing written
        Refused,     // the definition is missing, unreadable or incomplete; nothing written
        Failed,      // a game table could not be read or written; both left as they were
    };
    Outcome outcome = Outcome::Failed;
    // "Add": the entries of the same names whose texts the merge replaced,
    // as "Ships.TGL \"<name>\"" (they may have been another mod's texts).
    QStringList replaced;
    QString path;            // Refused or Failed: the file concerned, in Windows form
    QString reason;          // Refused or Failed: what was wrong (the system's own reason for a failed write)

    bool ok() const { return outcome != Outcome::Refused && outcome != Outcome::Failed; }
};

// "Add" (any Mode other than exactly "Delete"): puts the definition's name and
// description entries into "\data\TGL\Ships.TGL" and its QB entry (under the
// ship's name) into "\data\TGL\QuickBattle\QuickBattle.TGL", replacing what an
// earlier merge of the ship put there, in one update of each table.
// "Delete": takes the ship's entries out of both tables.
//
// All three definition entries are looked up before anything is written, and
// both tables change together or not at all: each new table is written whole
// beside its file before either takes its file's place, and the first goes
// back when the second cannot, also after a kill (see TablePairCommit). The
// read, change and write hold GameTablesLock, so that two programs merging at
// once lose neither change. Says nothing of its own (but GameTablesLock may
// tell of a record it moved aside): the caller reports the result
// (ReportShipTGLResult, or its own message).
ShipTGLResult InstallShipTGL(const QString& shipName, const QString& mode);

// The same for many ships in one command: each game table is read and written
// once, and the tables end as one call per ship in this order would leave them.
// One result per ship, in order. A ship refused leaves the others merged; a
// table that cannot be written fails them all.
std::vector<ShipTGLResult> InstallShipTGLs(const QStringList& shipNames, const QString& mode);

// The message for a result that is not ok(), for a report naming several ships.
QString ShipTGLFailureText(const QString& shipName, const ShipTGLResult& result);
// Says what went wrong, when it did: ShowInvalidFileMessage for a refused
// definition, a critical message naming the table and the reason for a failure.
void ReportShipTGLResult(const QString& shipName, const ShipTGLResult& result);

// The game's two TGL tables and the program's species file, whose custom
// Quick Battle menus the game's QuickBattle.TGL holds too.
QString ShipsTablePath();
QString QuickBattleTablePath();
QString SpeciesFilePath();
// A ship's TGL definition file: program folder + "\ShipTGLs\" + ship + ".TGL".
QString ShipTGLPath(const QString& shipName);

// Held for one command that reads, changes and writes the TGL tables above
// (a merge, a change of the Quick Battle menus): the lock files beside
// Ships.TGL and QuickBattle.TGL (".Ships.TGL.lock"), taken in this order by
// every such command, so that two programs at once lose neither change. Once
// both are held, a change of two tables that a command left unfinished
// (killed between them) is finished or undone, so that this command reads
// both tables old or both new; a record of a change that is not the
// program's own is moved aside instead, and the user told so
// (FinishTableChange).
class GameTablesLock {
public:
    GameTablesLock();
    ~GameTablesLock();
    GameTablesLock(const GameTablesLock&) = delete;
    GameTablesLock& operator=(const GameTablesLock&) = delete;

    // False when a lock could not be taken or the unfinished change could
    // not be finished: then nothing may be written.
    bool locked() const { return m_path.isEmpty(); }
    // When not locked: the file concerned (Windows form) and why.
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
    std::unique_ptr<platform::LockFile> m_locks[2];
    QString m_path;
    QString m_reason;
};

// For the start-up: finishes a change of the tables that a command left
// unfinished, when there is one, and says what could not be finished.
void FinishGameTableChange();

// The Data of the Index-th entry (1 = first, file order) of the program's
// "\QBMenus\Species.TGL", or the empty text when there is none.
QString GetSpeciesName(int index);

// Says that a ship TGL definition file cannot be used (kind "Critical").
void ShowInvalidFileMessage(const QString& file);
