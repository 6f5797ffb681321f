#pragma once
// Reading a value out of a ship script's statistics dictionary, the one rule
// shared by Auto-Add and the integrity checker:
//
//   the key text is the key name in double quotes, a colon, a blank and the
//   value's opening double quote ("FilenameHigh": "); its first occurrence in
//   the script (exact comparison) is taken; the value runs from there to the
//   next "," less the one character before it (the closing quote); every "/"
//   in it becomes "\".
//
// So a blank between the closing quote and the comma keeps the quote in the
// value, and a key that first occurs in a comment is read from there.

#include <QString>

#include <optional>

namespace shipscript {

// Key names as the scripts spell them.
inline const QString kFilenameHigh = QStringLiteral("FilenameHigh");
inline const QString kFilenameMed = QStringLiteral("FilenameMed");
inline const QString kFilenameLow = QStringLiteral("FilenameLow");
inline const QString kName = QStringLiteral("Name");
inline const QString kHardpointFile = QStringLiteral("HardpointFile");

// The key text searched for: "\"" + key + "\": \"".
QString keyText(const QString& keyName);
// The value of KeyName, or nothing when the key text does not occur or no
// comma follows it closely enough to leave a value (the caller decides what
// a missing value means).
std::optional<QString> value(const QString& script, const QString& keyName);

}  // namespace shipscript
