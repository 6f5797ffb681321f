#pragma once
// File operations with Windows' meaning. Every path is taken in Windows form
// or native form (see WinPath.h); failures give an error code that
// errorText() turns into the system's message.

#include <QString>

namespace platform {

// Deletes one file (never a folder). Returns 0 or an error code.
int deleteFile(const QString& path);

// Copies Source to Destination. When failIfExists is true and Destination
// exists, nothing is changed and an error code is returned. Replacing an
// existing Destination is done in one step (written beside it, then renamed
// over it), so a failed copy leaves Destination as it was; a replaced file
// keeps its permissions.
int copyFile(const QString& source, const QString& destination, bool failIfExists);

// True when a file or folder matches. The last component may hold the
// wildcards '*' and '?', matched without regard to case.
bool exists(const QString& pattern);
// True when this very file or folder exists: '*' and '?' are plain characters.
bool existsLiteral(const QString& path);

// The temporary folder, in native form, ending in "/".
QString tempPath();
// Creates a new, empty file with a unique name beginning with Prefix in the
// temporary folder. On success returns 0 and sets *path; else an error code.
int createTempFile(const QString& prefix, QString* path);

// The error code of the last failed file operation of this thread.
int lastError();
// The system's message text for an error code, ending with a line end;
// "Unknown Win32 Error." when the system has none.
QString errorText(int code);

}  // namespace platform
