#pragma once
// How a file chosen in the Packager's browser becomes a package entry: its
// path below its base folder (the program folder for a name ending exactly
// in "TGL", else the game folder), beginning with "\".
//
// The entry is taken from where the folder really lies (links followed, the
// spelling on disk), not by cutting the folder's text by the base's length,
// and a file that does not lie in its base folder is refused: its entry
// would not lead back to it, or would lead a later "Make Orvix" elsewhere.

#include <QString>

namespace packager {

class BrowsedFolder {
public:
    // Folder: the browsed folder, in Windows form or as a native path.
    explicit BrowsedFolder(const QString& folder);

    struct Entry {
        QString entry;
        QString problem;  // why the file can't be an entry; empty when it can
    };
    // The entry of a file of the folder, by its file name.
    Entry entryFor(const QString& fileName) const;

private:
    QString m_folder;      // canonical native path; empty when it does not exist
    QString m_gameBase;    // canonical game folder; empty when it does not exist
    QString m_programBase; // canonical program folder
};

}  // namespace packager
