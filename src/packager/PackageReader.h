#pragma once
// The package readers of the Packager screen, apart from its widgets: the
// list loader (choosing a package in the name box) and the installer
// ("Unpak Test").

#include "core/PathSafety.h"
#include "packager/PackageFormat.h"

#include <QString>
#include <QStringList>

namespace packager {

// The list loader for the name box's text: the package's entries (the
// screen shows each one's file name, entryFileName). Reads only the header
// and the list, so its time does not grow with the package. Plays the
// loader's sounds and leaves ReadChunkSize at 16384. A file that is not a
// package, or whose list is damaged, gives no entries and no message; a list
// holding an entry that is not a valid entry gives no entries and says which
// one (so a loaded package can never make "Make Orvix" pack a file from
// elsewhere).
QStringList LoadPackageList(const QString& packageName);

struct InstallResult {
    bool installed = false;  // every file written; the success message was said
    QStringList entries;     // the package's entries, when it was read
    // The rule of package entries that refused the package (Kept: none did).
    core::EntryRule refusedBy = core::EntryRule::Kept;
};

// "Unpak Test" for the name box's text: installs the package's files into
// the game folder (ship TGL definitions into the program's "\ShipTGLs\",
// merged with InstallShipTGL). Before anything is written the whole package
// is read and checked (header, list, every entry keeping the rules of
// core::EntryRule: none leading outside its folder, none under a name the
// program keeps for its own files; one separator line per entry, nothing
// after the last); a package that fails is refused with a message naming
// the entry, and nothing is written. It also refuses to run when GamePath
// is not a game folder (no "stbc.exe").
// An existing game file is replaced only after the overwrite question, which
// names the entry's path; Ask (default: Pac_Question(message, "Warning"))
// answers "Yes", "No", "All" (yes to this and every later file) or empty
// (no). A file that cannot be written is reported and the install goes on,
// but then does not say it succeeded.
// Progress: (the package's path, bytes read, package size) while the package
// is read and checked; the files' writing does not move it.
InstallResult UnpakTest(const QString& packageName, const ProgressFn& progress = {}, const QuestionFn& ask = {});

// Creates, under GamePath, every folder named along Entry (a game-folder
// entry; its last part, the file name, is not created). A folder that exists
// is kept; one that cannot be created is skipped. Nothing is created for an
// entry that is not valid, or through a link that leads out of the game folder.
void CreateFolderPath(const QString& entry);

}  // namespace packager
