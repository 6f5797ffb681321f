#pragma once
// The Quick Battle species menus: the eight menus of the game and the custom
// ones the user adds. A custom menu is one TGL entry, kept twice: in the
// program's "\QBMenus\Species.TGL" (from which the program lists the custom
// menus) and in the game's "\data\TGL\QuickBattle\QuickBattle.TGL" (from
// which the game shows it). For a typed name N the entry is
//
//   Name "N Ships", Data "N Ships", MediaFilename "sfx/QuickBattle/N Ships.mp3"
//
// under the key "N Ships" (keys ignore letter case). A name typed with its
// " Ships" already (in any letter case) is the entry as typed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class GameTablesLock;
class TGLFile;
namespace core {
class TablePairCommit;
}

namespace gametools {

// The entry of a typed name: as typed, with " Ships" added unless it ends so.
QString speciesEntryName(const QString& typedName);
// Why a typed name cannot be a menu, or the empty text: its entry names a
// sound file of the game, so it must make a plain file name (no control
// character, no separator) of at most kMaxMenuNameLength characters.
inline constexpr qsizetype kMaxMenuNameLength = 64;
QString menuNameProblem(const QString& typedName);
QString speciesMediaFilename(const QString& typedName);

// The custom menus in the species file's order (the hidden list of custom
// menus), read through GetSpeciesName; none when the file is missing or
// cannot be read.
QStringList readCustomSpecies();

// Both tables of custom menus, read whole and written whole. A table that
// could not be read is never written: load() refuses to go on instead, so
// that a damaged, locked or newer file is never replaced by a table holding
// only what the command added. From load() to the end of write() the game's
// tables are held (GameTablesLock, as the ship TGL merge holds them), so
// that a merge and a change of the menus at once lose neither change.
class SpeciesTables {
public:
    SpeciesTables();
    ~SpeciesTables();
    SpeciesTables(const SpeciesTables&) = delete;
    SpeciesTables& operator=(const SpeciesTables&) = delete;

    // Takes the lock, reads the species file (a missing one is an empty
    // table) and the game's table (which must be there). On failure *problem
    // names the file (in Windows form) and the reason, the lock is let go,
    // and nothing may be written.
    bool load(QString* problem);
    // Lets the lock go without writing (nothing may be written afterwards).
    void release();

    // True when either table holds an entry under the name (letter case ignored).
    bool holds(const QString& entryName) const;
    bool gameTableHolds(const QString& entryName) const;
    // Adds the entry of a typed name to both tables.
    void add(const QString& typedName);
    // Takes the entry out of both tables; false when neither held it.
    bool remove(const QString& entryName);
    // Takes the entry out of the species file's table only (the game's table
    // keeps its own entry of that name); false when it did not hold it.
    bool removeFromSpeciesFile(const QString& entryName);

    // Writes the species file (making the "\QBMenus\" folder when missing;
    // a table left without entries deletes the file) and the game's table
    // together or neither, also after a kill (TablePairCommit). On failure
    // *problem names the file (in Windows form) and the system's reason.
    // Lets the lock go.
    bool write(QString* problem) { return prepare(problem) && commit(problem); }
    // The two halves of write(), for a command with more to do in between:
    // prepare() writes both new tables whole beside their files, commit()
    // puts them in place. A failed prepare() lets the lock go.
    bool prepare(QString* problem);
    bool commit(QString* problem);

private:
    std::unique_ptr<TGLFile> m_species;
    std::unique_ptr<TGLFile> m_game;
    std::unique_ptr<GameTablesLock> m_lock;
    std::unique_ptr<core::TablePairCommit> m_pair;
};

struct RefileReport;

// The writes of "Delete QB Menu" for the loaded tables: the menu's entry
// taken out of both, the new tables written beside their files, then every
// enabled ship plugin of the menu re-filed under "Other Ships", then both
// tables put in place together. Until then the menu stays in both tables, so
// that a command stopped before (killed) can be given again and finishes the
// re-filing. The caller holds the plugin folder's lock (taken before the
// tables'). False, with *problem ("<file in Windows form>: <reason>"), when
// the tables could not be written: the menu then stays (and so do the ships
// when the new tables could not even be written beside their files).
// While the ships move, the deletion is on record in the program's
// "\QBMenus\" folder, until the tables are in place.
bool RemoveMenuWithShips(SpeciesTables& tables, const QString& entryName, RefileReport* refiled, QString* problem);

// A Delete QB Menu that was begun in this game folder and not finished (the
// program stopped, or its tables could not be written, after ships had
// begun to move): the menu's entry, while the tables still hold it. None
// while the program that began it still runs; a record of a deletion that
// is whole is removed.
std::optional<QString> UnfinishedMenuDeletion();

}  // namespace gametools
