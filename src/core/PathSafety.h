#pragma once
// Checks for path text that comes from outside the program: package entries
// (a package is somebody else's file), folders named by ship scripts, and
// names typed into the screens. Nothing such a text says may lead a read or
// a write out of the folder it belongs to, on Linux or on Windows.
//
// Each check answers the empty text when the text is fine, else a short
// reason ("it holds \"..\"") that the caller puts into its message.

#include <QString>

namespace core {

// One plain file name: not empty, not "." or "..", none of \ / : * ? " < > |,
// no control character, no trailing dot or blank (Windows drops them, so the
// name would mean another file there), and no device name (CON, PRN, AUX,
// NUL, COM1-9, LPT1-9, also with an extension).
QString plainFileNameProblem(const QString& name);
inline bool isPlainFileName(const QString& name)
{
    return plainFileNameProblem(name).isEmpty();
}

// The longest entry or folder text taken: a Windows path ends at 259
// characters (MAX_PATH less its NUL), so a longer one names a file the game
// can never open, and an unbounded one would only make every check slow.
inline constexpr qsizetype kMaxEntryLength = 259;

// A package entry: at most kMaxEntryLength characters, "\" followed by plain
// file names joined by single "\" (so no drive, no UNC form, no empty, "." or
// ".." component), with every character held by the 8-bit code page the
// package is written in. An entry whose last three characters are "TGL" is a
// program-folder entry and must be "\ShipTGLs\" followed by one plain file
// name S and ".TGL", where S is also the ship name the merge takes from the
// entry (shipNameOfEntry), so that the definition written is the one merged.
QString entryProblem(const QString& entry);
// The same, for an entry that follows a valid one in a list: the folders the
// two share are not checked again.
QString entryProblem(const QString& entry, const QString& validBefore);

// A folder below a base folder, in the form the screens build from ship
// script values: like an entry, but "\" alone (the base itself) and a
// trailing "\" are allowed, and the TGL rule does not apply.
QString folderProblem(const QString& folder);

// Where Base + Entry really leads, kept inside Base: what a write lands on,
// a read takes from, or the browser shows. Base is a folder in Windows or
// native form, Entry a relative path beginning with "\" (checked by the
// caller). Every part of the path that exists is followed through links;
// when that leads out of Base, or through a link that cannot be resolved (a
// broken one, a loop), Problem says so and NativePath is empty. Otherwise
// NativePath is the native path to use: links resolved, parts that do not
// exist yet in the entry's spelling. (A command that touches many files
// opens Base once instead: platform/FolderTree.h.)
struct ConfinedPath {
    QString nativePath;
    QString problem;
};
ConfinedPath resolveConfined(const QString& base, const QString& entry);

}  // namespace core
