#pragma once
// The merge of a ship's TGL definition (the program's "\ShipTGLs\" + ship +
// ".TGL") into the game's two TGL tables, the custom species list, and the
// report of a definition that cannot be used.

#include <QString>
#include <QStringList>

#include <vector>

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
    bool wasInGame = false;  // Ships.TGL held the ship before the call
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
// back when the second cannot. The read, change and write hold a lock file
// beside each table (".Ships.TGL.lock"), so that two programs merging at once
// lose neither change. Says nothing: the caller reports the result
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

// The Data of the Index-th entry (1 = first, file order) of the program's
// "\QBMenus\Species.TGL", or the empty text when there is none.
QString GetSpeciesName(int index);

// Says that a ship TGL definition file cannot be used (kind "Critical").
void ShowInvalidFileMessage(const QString& file);
