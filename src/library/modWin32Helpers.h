#pragma once
// Thin wrappers over the platform's file and registry calls. Each turns a
// failure into an ErrorObject whose description ends with the system's own
// message text.

#include "platform/Registry.h"

#include <QString>

#include <optional>

class QFileDevice;

// Reads a value of SubKey under a root key (platform::HKEY_LOCAL_MACHINE_ROOT,
// ...): see helper_QueryRegStringValue. Throws when the key cannot be opened
// or closed.
QString helper_RegReadString(platform::RegistryRoot rootKey, const QString& subKey, const QString& valueName);
// A string value as text, a binary value as the decimal of its first two
// bytes (signed, little-endian), anything else, or a missing value, as "".
QString helper_QueryRegStringValue(const platform::RegistryHandle& key, const QString& valueName);

void helper_DeleteFile(const QString& filename);
// Destination first. With Overwrite false an existing Destination makes the
// copy fail; a replaced Destination is swapped in whole.
void helper_CopyFile(const QString& destination, const QString& source, bool overwrite);
// True when a file or folder matches; the last component may hold '*' and '?'.
bool helper_FileExists(const QString& filename);

// Trims blanks, then cuts the text at its first NUL.
QString StripNulls(const QString& text);
// The system's message for an error code (by default the last one).
QString GetWin32ErrorText(std::optional<qint32> errorCode = std::nullopt);

QString helper_GetTempPath();
// Creates a new, empty file whose name begins with Prefix in the temporary
// folder and returns its full path.
QString helper_GetTempFileName(const QString& prefix);
// Moves the file pointer (MoveMethod 0 from the start, 1 from the current
// position, 2 from the end) and returns the new position.
qint32 helper_SetFilePointer(QFileDevice& handle, qint32 distance, qint32 moveMethod);
