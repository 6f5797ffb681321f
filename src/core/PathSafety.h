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

// The rules a package entry must keep. The first one an entry breaks is the
// one that refuses it (and with it the whole package); each is documented
// again where it is checked.
enum class EntryRule {
    Kept,  // the entry breaks none
    // Checked on the entry's text alone (entryCheck):
    Length,              // at most kMaxEntryLength characters
    LeadingBackslash,    // begins with "\"
    NetworkPath,         // does not begin with "\\"
    CodePage,            // every character held by the package's 8-bit code page
    EmptyName,           // no empty name between two "\" or at the end
    DotName,             // no name "." or ".."
    ControlCharacter,    // no control character
    ReservedCharacter,   // none of / : * ? " < > |
    TrailingDotOrBlank,  // no name ending in a dot or a blank
    DeviceName,          // no device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9)
    ShipDefinition,      // an entry ending in "TGL" is "\ShipTGLs\" + a ship + ".TGL"
    BookkeepingName,     // no name of the program's own bookkeeping files
    // Checked by the installer against the package's other entries and the
    // folders it writes into (packager/PackageReader.cpp):
    FolderOfAnotherEntry,  // no other entry needs a folder of its name
    FileInTheWay,          // no file stands where the entry needs a folder
    NotAFile,              // no folder or other thing than a file has its name
    LeadsOut,              // it stays in its folder, through links that lead somewhere
};

// The rule an entry breaks, and why, in a few words for the user's message
// ("it holds \"..\""); Kept and the empty text when it breaks none.
struct EntryCheck {
    EntryRule rule = EntryRule::Kept;
    QString problem;
    bool ok() const { return rule == EntryRule::Kept; }
};

// A package entry: every rule of EntryRule checked on the text. ValidBefore:
// a valid entry that comes before it in a list, whose folders the two share
// are not checked again.
EntryCheck entryCheck(const QString& entry, const QString& validBefore = QString());
// The problem of entryCheck, or the empty text.
QString entryProblem(const QString& entry);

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
