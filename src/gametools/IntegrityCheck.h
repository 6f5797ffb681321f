#pragma once
// The integrity check of one ship script: the three models, the ship script
// named by its "Name" and its hardpoint script, each tested in the game
// folder with letter case ignored, one report block per file and a
// one-line verdict. The values are read as the game's Python reads the
// script (ShipScriptValues), never from a comment.
//
// Report ("\r\n" after every line):
//   Checking File Structures...
//   (empty)
//   then per key: 27 "=", the label, the path tested (in Windows form),
//   "--> OK!" or
//   "--> ERROR:  Missing File!!!", [for Name and HardpointFile with a
//   missing ".py": "BUT .PYC was found!  " or "AND .PYC was not found!  "
//   joined with the ".pyc" path less the game folder, and its answer],
//   27 "=", an empty line.
// A model key the script does not hold has no block; a HardpointFile key it
// does not hold (or a key with no value) gets a block that says so and
// counts one missing file, and the check goes on.
//
// The Name block is information only: the Name is the ship's name in the
// game and often differs from the script's file name, while the game loads
// the script by its file name. When no script (nor its compiled copy) has
// that name, the block says so and nothing is counted.
//
// A script that cannot be read gets one block that says so with the
// system's reason, and counts one missing file.
//
// Verdict: "List of Possible Problems...", an empty line, then
// "<n> Critical Error(s):  Please check your File Names and Folder Paths for
// all Failed Items!!!" or "None:  All Ship files were found!".

#include <QString>

#include <memory>

namespace platform {
class FolderTree;
}

namespace gametools {

struct IntegrityReport {
    QString report;
    QString verdict;
    qint64 missing = 0;
};

// Checks ship scripts of the game folder (LIB().GamePath). One checker
// lists each folder once: use one for a command, a new one for the next.
class IntegrityChecker {
public:
    IntegrityChecker();
    ~IntegrityChecker();
    IntegrityChecker(const IntegrityChecker&) = delete;
    IntegrityChecker& operator=(const IntegrityChecker&) = delete;

    // Checks "\scripts\ships\<scriptFileName>" (the name with its ".py").
    // MissingFileCount is set to the number of missing files.
    IntegrityReport check(const QString& scriptFileName);

private:
    // Whether Rel (below the game folder, "\" or "/" between its parts) is
    // a file, each part matched without regard to case.
    bool isGameFile(const QString& game, const QString& rel);

    std::unique_ptr<platform::FolderTree> m_game;  // the game folder, listed once per folder
    QString m_shownGameOf;  // the game folder m_shownGame shows
    QString m_shownGame;
};

}  // namespace gametools
