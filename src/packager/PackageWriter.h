#pragma once
// The package writer: "Make Orvix" of the Packager screen, apart from the
// screen's widgets.

#include "packager/PackageFormat.h"

#include <QString>
#include <QStringList>

namespace packager {

struct PackResult {
    bool ok = false;
    QString message;  // on failure: what the user is told (names the path and the reason)
};

// Writes the package of Entries to PackagePath (program or native form),
// reading each entry's file from its base folder, in blocks. The package is
// written beside an existing one and takes its place only when complete, so
// a refusal or a failure leaves an old package whole and no partial file.
// Refused, naming the entry or the file:
//  - an entry that is not a valid entry (PathSafety.h), or holds ";";
//  - game-folder entries while GamePath is not a game folder;
//  - a listed file that exists but cannot be read;
//  - a listed file whose bytes hold the separator line.
// A missing listed file gives an empty block and keeps its entry.
// Progress: ("", 1, n + 1) first, then for the i-th entry (from 0) the entry
// with i + 1 before its file is read and with i + 2 after.
PackResult writePackage(const QString& packagePath, const QStringList& entries, const QString& date,
                        const ProgressFn& progress = {});

// "Make Orvix" for the name box's text and the screen's entries: plays the
// command's sounds, says its warnings, refusals and confirmation, and writes
// the program folder's "\Orvixs\" + PackageName + ".Orvix". Answers true when
// the package was written (the screen then empties its lists and refills its
// name box); on false the screen keeps its lists.
bool MakeOrvix(const QString& packageName, const QStringList& entries, const ProgressFn& progress = {});

// True when Folder (Windows or native form) is a game folder: set, and holding
// "stbc.exe".
bool isGameFolder(const QString& folder);

}  // namespace packager
