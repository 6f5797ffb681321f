#pragma once
// The package file ("*.Orvix"): a header box, the list of entries closed by
// ";", then each entry's file bytes followed by a separator line.
//
//   87 "#" CRLF
//   "#  Bridge Commander Vantrel"      ... "#" (87 characters) CRLF
//   "#  Created by Vantrel BETA v4.4"  ... "#" (87 characters) CRLF
//   "#  Date: " date, 68 blanks, "#" CRLF
//   87 "#" CRLF
//   CRLF
//   entry CRLF            (one line per file, in list order)
//   ";" CRLF
//   bytes CRLF "===Next File===" CRLF   (one block per entry, same order)
//
// Text parts are Windows-1252, one byte per character; the blocks are the
// files' bytes unchanged. The format has no escape, so a file holding the
// separator or an entry holding ";" cannot be carried; the writer refuses
// them and the reader refuses a package whose separators do not match its
// list.
//
// An entry is a path beginning with "\": relative to the program folder when
// its last three characters are exactly "TGL" (ship TGL definitions under
// "\ShipTGLs\"), else relative to the game folder.

#include "core/PathSafety.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace packager {

inline constexpr char kSeparator[] = "===Next File===";
inline constexpr qsizetype kSeparatorSize = sizeof(kSeparator) - 1;
// Files are streamed in blocks of this size: neither a package nor a model
// is ever held whole in memory.
inline constexpr qint64 kStreamBlock = 1 << 20;

// Progress of a long command: the text the screen shows (a file or the
// package), and the bar's value and maximum.
using ProgressFn = std::function<void(const QString& current, qint64 value, qint64 max)>;
// The overwrite question: answers "Yes", "No", "All" or the empty text.
using QuestionFn = std::function<QString(const QString& message)>;

// Lines 1 to 6 of the layout for the given date text.
QByteArray packageHeader(const QString& date);
// Today in the user's short date form, on one line.
QString packageDateText();

// True when the entry is relative to the program folder (last three
// characters exactly "TGL").
bool isProgramFolderEntry(const QString& entry);
// The folder an entry is relative to: the program folder or GamePath.
QString entryBase(const QString& entry);
// The text after the entry's last "\" (the whole entry when it has none).
QString entryFileName(const QString& entry);
// The ship of a TGL entry: the entry with every "\ShipTGLs\", every ".TGL"
// and then every "\" removed.
QString shipNameOfEntry(const QString& entry);
// The package of a name: the program folder's "\Orvixs\", the name, ".Orvix".
QString orvixPath(const QString& packageName);

// Offset in Data of the first separator that begins at or after From, or -1.
// Callers that read in blocks keep the last bytes of one block in front of
// the next, so that a separator split across two blocks is found.
qint64 findSeparator(const char* data, qint64 size, qint64 from = 0);

// A package's header and entry list, read without touching its blocks.
struct PackageList {
    QStringList entries;
    qint64 blocksStart = 0;  // offset of the first block
    bool notAPackage = false;  // no header box: not a package at all
    QString problem;           // the damage, or why BadEntry is refused; empty when fine
    QString badEntry;          // the first entry that is not a valid entry, if that is the problem
    core::EntryRule badRule = core::EntryRule::Kept;  // the rule BadEntry breaks
};
PackageList readPackageList(const QString& nativePath);

// Where each entry's bytes lie in a package.
struct PackageBlock {
    QString entry;
    qint64 offset = 0;
    qint64 size = 0;
};

// The whole structure of a package, checked: header, list, every entry valid,
// exactly one separator line after each block and nothing after the last.
// The package is read once, in blocks; Progress gets the bytes read so far.
struct PackageLayout {
    QList<PackageBlock> blocks;
    bool notAPackage = false;
    QString problem;
    QString badEntry;
    core::EntryRule badRule = core::EntryRule::Kept;  // the rule BadEntry breaks
    bool ok() const { return problem.isEmpty(); }
};
PackageLayout readPackageLayout(const QString& nativePath, const QString& progressLabel = QString(),
                                const ProgressFn& progress = {});

}  // namespace packager
