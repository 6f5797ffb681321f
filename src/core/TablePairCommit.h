#pragma once
// Two TGL tables that change together (the game's Ships.TGL and
// QuickBattle.TGL in a merge, the program's Species.TGL and the game's
// QuickBattle.TGL in a change of the Quick Battle menus): both end old or
// both end new, also when the program is killed between the two.
//
// Each new table is written whole and flushed beside its file (".Ships.TGL.new"),
// a hard link keeps each old file (".Ships.TGL.old"), and a small journal
// beside the second table (".QuickBattle.TGL.journal"), sealed as this
// program's own, names both tables and both new files before the first
// takes its file's place. A command killed after that leaves the journal
// behind; the next one that takes the tables' locks finishes the change
// from it (FinishTableChange) before it reads them.
// When the second table cannot take its place, the first is put back and the
// journal turned into an undo journal first (".QuickBattle.TGL.undo"), so that
// a kill in the middle of that is undone by the next command as well.
//
// Every caller holds the tables' lock files for the whole change.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TGLStrings;

namespace core {

// What failed: the file (in Windows form) and why (the system's reason, with
// what became of the other table where that matters).
struct TableProblem {
    QString path;
    QString reason;
};

// The steps of a change, in order, for the tests that stop a command at each.
enum class TableStep {
    FirstWritten = 1,  // the first new table is written beside its file
    SecondWritten,     // the second as well
    OldKept,           // each old file has its second name
    JournalWritten,    // the journal names both
    FirstInPlace,      // the first new table has its file's name
    SecondInPlace,     // the second too
    JournalRemoved,    // the change is complete
    Done,              // the old files are gone
};
// Called at each step as it is reached (tests only; none by default).
void setTableStepHook(std::function<void(TableStep)> hook);

class TablePairCommit {
public:
    // The two tables' paths (Windows or native form); the journal is kept
    // beside Second.
    TablePairCommit(const QString& first, const QString& second);
    // When the change was not committed, its new files go.
    ~TablePairCommit();
    TablePairCommit(const TablePairCommit&) = delete;
    TablePairCommit& operator=(const TablePairCommit&) = delete;

    // Writes both new tables whole and flushed beside their files; a null
    // table means that its file goes (a file already missing stays so).
    // Nothing takes a file's place yet. Refused: a table file this user may
    // not write by its permission bits (as Windows refuses a read-only
    // file), a folder, a table that cannot be written (an empty one among
    // them). A replaced file's mode stays, and its owner and group where
    // the system lets this user keep them.
    bool prepare(const std::shared_ptr<TGLStrings>& first, const std::shared_ptr<TGLStrings>& second);
    // Puts both in place together (see above). False: problem() says what
    // failed; both tables are as they were, unless the first could not be
    // put back, which the problem says too, naming the old copy that stays.
    bool commit();

    const TableProblem& problem() const { return m_problem; }

    struct Side;

private:
    bool fail(const Side& side, int code);

    std::unique_ptr<Side> m_sides[2];
    TableProblem m_problem;
    bool m_prepared = false;
    bool m_committed = false;
};

// Finishes or undoes the change that a command left unfinished, from the
// journal beside JournalTable (the second table of every pair). Tables: every
// table such a journal may name. Only a journal of this program's own is
// followed: one it sealed (with a key of this user's, kept in the user's own
// folder) that names only those tables. Any other thing under a journal's
// name (laid there by a package or another program, cut short, naming
// other files) is never followed and never stops a command: it is moved
// aside in its folder, and *Notice gets the sentence that tells the user
// what was found and where it went. True when there is nothing left to
// finish (then the leftover new and old files of those tables are gone
// too); false with *problem when the change could not be finished, so that
// the tables may not be read as they are. The caller holds the locks of
// every table in Tables.
bool FinishTableChange(const QString& journalTable, const QStringList& tables, TableProblem* problem,
                       QString* notice = nullptr);

// True when the journal of an unfinished change stands beside JournalTable.
bool TableChangeLeft(const QString& journalTable);

}  // namespace core
