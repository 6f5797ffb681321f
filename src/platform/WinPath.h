#pragma once
// Windows-style paths, as the game and its mods speak them, mapped to the
// native file system at the moment of access.

#include <QList>
#include <QString>

namespace platform {

// The Wine prefix in use: $WINEPREFIX when set, else ~/.wine. Returned even
// when the folder does not exist (callers check).
QString winePrefix();

struct Drive {
    QString letter;  // "c:", "z:" (lower case, with the colon)
    QString target;  // the native folder the drive stands for
};

// The drives of the Wine prefix (its dosdevices links that resolve to a
// folder), sorted by letter. With no prefix this is only "z:" for "/".
QList<Drive> wineDrives();

// Turns a path given in Windows form into the native path to open:
//  - "\" becomes "/";
//  - "x:" maps through the prefix's dosdevices/x: link; with no prefix "z:" is "/";
//  - a native absolute path ("/home/...") is taken as it is; any other path
//    without a drive is relative to the current folder (the result is absolute);
//  - every component is matched without regard to case against what exists on
//    disk (the exact spelling wins among names that differ only by case);
//    components that do not exist yet keep the given spelling.
// Repeated separators are dropped and a trailing one is kept; "." and ".."
// are kept as they are (callers that take paths from outside check them).
// A drive that cannot be mapped leaves the path under a folder that does not
// exist and cannot be made, so that no access lands anywhere by accident.
// The empty text stays empty.
QString nativePath(const QString& path);

// The reverse, for showing and storing a native folder the way the user picks
// it on Windows: the longest matching drive's letter followed by the rest with
// "\" separators. A path outside every drive is returned unchanged.
QString windowsPath(const QString& nativeAbsolutePath);

// A path as the user is shown it, in Windows form whatever form it is given
// in: a native folder followed by a Windows relative path ("/home/me/BC" +
// "\data\x.nif") as well as a path with a drive.
QString shownPath(const QString& path);

}  // namespace platform
