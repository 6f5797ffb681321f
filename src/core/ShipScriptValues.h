#pragma once
// Reading a ship script's statistics dictionary, the one rule shared by
// Auto-Add and the integrity checker: the value of a key is the string of
// the script's first dictionary entry "<key>": "<value>" (either quote,
// escapes undone as Python undoes them), read as the game's Python reads the
// script, so that an entry in a comment or inside another string is never
// taken. Every "/" in a value becomes "\".

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace shipscript {

// Key names as the scripts spell them.
inline const QString kFilenameHigh = QStringLiteral("FilenameHigh");
inline const QString kFilenameMed = QStringLiteral("FilenameMed");
inline const QString kFilenameLow = QStringLiteral("FilenameLow");
inline const QString kName = QStringLiteral("Name");
inline const QString kHardpointFile = QStringLiteral("HardpointFile");

// The entries of one script, read once.
class Values {
public:
    explicit Values(const QByteArray& script);
    // Whether the script has an entry of the key, whatever its value.
    bool has(const QString& keyName) const { return m_keys.contains(keyName); }
    // The value of the key's first entry that gives a string; none when no
    // entry does (the caller decides what a missing value means).
    std::optional<QString> value(const QString& keyName) const;

private:
    QHash<QString, std::optional<QString>> m_keys;
};

// One key of a script given as its bytes.
std::optional<QString> value(const QByteArray& script, const QString& keyName);

}  // namespace shipscript
