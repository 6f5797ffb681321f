#pragma once
// The question asked before a file the user or a mod wrote is replaced: a
// plugin, a sound plugin, a ship TGL definition.

#include <QString>

namespace core {

// Asks before an existing file is replaced, naming the file and its folder
// (a caption such as "Ship Plugin Folder", and the folder in Windows or
// native form). True only on Yes; on any other answer, a box closed without
// one too, says that the file was not replaced.
bool ConfirmReplace(const QString& fileName, const QString& folderCaption, const QString& folder);

}  // namespace core
