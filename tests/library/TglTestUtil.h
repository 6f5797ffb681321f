#pragma once
// Helpers for the file-access tests: TGL files built byte by byte, and small
// file utilities over a QTemporaryDir.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <optional>
#include <string>
#include <vector>

namespace tgltest {

inline QByteArray le32(qint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// One entry as it stands in a file: the name and media name as bytes, the
// text as UTF-16 units.
struct RawEntry {
    QByteArray name;
    QString text;
    QByteArray media;
};

struct RawTable {
    std::vector<RawEntry> entries;  // in file order
    qint32 fileId = 0x1701;
    qint32 major = 1;
    qint32 minor = 0;
    std::optional<qint32> count;  // StringCount when it must lie
    bool garbageOffsets = false;  // offsets and block sizes that mean nothing
    QByteArray trailing;
};

// The file exactly as the format lays it out (offsets and sizes right
// unless asked otherwise).
inline QByteArray buildTgl(const RawTable& t)
{
    QByteArray names, texts, media, blocks;
    qint32 n = 0, d = 0, m = 0;
    for (const RawEntry& e : t.entries) {
        blocks += t.garbageOffsets ? le32(0x7FFF0000) + le32(-3) + le32(12345) : le32(n) + le32(d) + le32(m);
        names += e.name + '\0';
        texts += utf16le(e.text) + QByteArray(2, '\0');
        media += e.media + '\0';
        n += qint32(e.name.size()) + 1;
        d += qint32(e.text.size()) + 1;
        m += qint32(e.media.size()) + 1;
    }
    if (t.garbageOffsets) {
        n = -1;
        d = 999999;
        m = 0;
    }
    return le32(t.fileId) + le32(t.major) + le32(t.minor) + le32(t.count.value_or(qint32(t.entries.size()))) + blocks
           + le32(n) + names + le32(d) + texts + le32(m) + media + t.trailing;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray hexBytes(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

}  // namespace tgltest

namespace tgltest {
// For readable failure messages: compare texts as UTF-8 strings.
inline std::string u8(const QString& text)
{
    return text.toStdString();
}
}  // namespace tgltest
