/*
 * Reads keys and values out of a Wine prefix's registry files when they are asked for. HiveCache
 * holds each file's bytes under its path and reads the file again only when its stat stamp
 * changes. regOpenKey picks system.reg or user.reg and folds the asked path. findKey scans only
 * the "[...]" section lines for it, and regOpenKey retries under software\wow6432node when it is
 * not found. parseValues then turns the lines after each matching section into a hash keyed by
 * case-folded value name, which the RegistryKey owns; regQueryValue reads only that hash, so later
 * changes to the file are not seen through an open key.
 */
#include "platform/Registry.h"

#include "platform/CodePage.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <mutex>

#include <sys/stat.h>

namespace platform {
namespace {

// A registry file of a Wine prefix as read: nothing is parsed until a key is
// opened, and then only the section lines and the opened key's values.
struct Hive {
    QByteArray bytes;
    bool valid = false;  // it begins with the registry files' header
};

// One line of Bytes from Pos, without its line end; Pos moves past it.
QByteArrayView nextLine(const QByteArray& bytes, qsizetype* pos)
{
    const qsizetype start = *pos;
    // With no newline the line runs to the end of the bytes and *pos becomes size + 1, past the
    // end, which stops the callers' pos < size loops.
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0)
        end = bytes.size();
    *pos = end + 1;
    // Trailing carriage returns are dropped so CRLF files give the same lines; stopping at start
    // keeps an empty line empty.
    qsizetype stop = end;
    while (stop > start && bytes[stop - 1] == '\r')
        --stop;
    return QByteArrayView(bytes).sliced(start, stop - start);
}

// Wine writes its files in ASCII with escapes, but older or edited files
// may hold UTF-8 or 8-bit text.
QString decodeLine(QByteArrayView line)
{
    // Bytes all below 0x80 give the same text as Latin-1; otherwise UTF-8 is tried, and any
    // decoding error falls back to the 8-bit code page.
    const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return c >= 0; });
    if (ascii)
        return QString::fromLatin1(line);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    return utf8.hasError() ? fromAnsi(line.data(), line.size()) : text;
}

// The value 0 to 15 of a hex digit of either case, or -1, which callers test before using it.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads an escaped text from Text at *Pos up to Terminator and moves *Pos past
// the terminator. False when the terminator is missing.
bool readEscaped(const QString& text, qsizetype* pos, QChar terminator, QString* out)
{
    qsizetype i = *pos;
    const qsizetype n = text.size();
    out->reserve(out->size() + n - i);
    while (i < n) {
        const QChar c = text[i];
        if (c == terminator) {
            *pos = i + 1;
            return true;
        }
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out->append(c);
            ++i;
            continue;
        }
        const char16_t e = text[i + 1].unicode();
        i += 2;
        switch (e) {
        case 'a': out->append(QChar(0x07)); break;
        case 'b': out->append(QChar(0x08)); break;
        case 'e': out->append(QChar(0x1B)); break;
        case 'f': out->append(QChar(0x0C)); break;
        case 'n': out->append(QChar(0x0A)); break;
        case 'r': out->append(QChar(0x0D)); break;
        case 't': out->append(QChar(0x09)); break;
        case 'v': out->append(QChar(0x0B)); break;
        // Up to four hex digits make one UTF-16 unit: "\x263a" gives U+263A, and "\x" with no
        // digits gives a NUL.
        case 'x': {
            char16_t value = 0;
            for (int k = 0; k < 4 && i < n && hexDigit(text[i]) >= 0; ++k, ++i)
                value = char16_t(value * 16 + hexDigit(text[i]));
            out->append(QChar(value));
            break;
        }
        default:
            // Up to three octal digits in all: "\101" gives 'A' (65), and "\0" a NUL.
            if (e >= '0' && e <= '7') {
                char16_t value = e - '0';
                for (int k = 1; k < 3 && i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('7'); ++k, ++i)
                    value = char16_t(value * 8 + (text[i].unicode() - '0'));
                out->append(QChar(value));
            } else {
                // Any other escaped character stands for itself, so "\\" gives a backslash and
                // "\"" a quote.
                out->append(QChar(e));
            }
        }
    }
    // The text ran out first: *pos is left where it was, and Out keeps what was read so far.
    return false;
}

// "Software\Wine" and "\software\\WINE\" are the same key.
QString foldedKeyPath(const QString& path)
{
    // The fast path applies when no empty part can occur; otherwise the empty parts are dropped,
    // so "\software\\WINE\" becomes "software\wine".
    if (!path.startsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('\\'))
        && !path.contains(QLatin1String("\\\\")))
        return path.toCaseFolded();
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\')).toCaseFolded();
}

// Where a key's sections are in a hive, and whether the key exists at all
// (a key exists too when only keys below it have sections).
struct KeyLines {
    bool exists = false;
    QList<qsizetype> starts;  // the first line after each of its sections
};

enum class KeyMatch { Same, Below, Other, Undecided };

// Compares the key of a section line (the bytes after "[") with Target, a
// case-folded key in ASCII, without decoding: what Wine writes is ASCII with
// the separators doubled. Anything else is left Undecided.
KeyMatch matchAscii(QByteArrayView line, const QByteArray& target)
{
    // J counts how many characters of Target have matched so far.
    qsizetype j = 0;
    for (qsizetype i = 0; i < line.size();) {
        auto c = static_cast<unsigned char>(line[i]);
        // "[Software\\\\Wine]" against "software\wine" is Same; a bracket before the whole target
        // has matched, as in "...\\\\Win]", is Other.
        if (c == ']')
            return j == target.size() ? KeyMatch::Same : KeyMatch::Other;
        if (c >= 0x80)
            return KeyMatch::Undecided;
        if (c == '\\') {
            // In the file a separator is a doubled backslash; a single one starts an escape that
            // only decoding can resolve.
            if (i + 1 >= line.size() || line[i + 1] != '\\')
                return KeyMatch::Undecided;  // an escaped character
            i += 2;
            // A separator straight after a separator means an empty name, which foldedKeyPath
            // would drop, so that line goes to the decoding path.
            if (i + 1 < line.size() && line[i] == '\\' && line[i + 1] == '\\')
                return KeyMatch::Undecided;  // an empty name
        } else {
            if (c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
            ++i;
        }
        // The whole target has matched: a separator next means the section is a key below it, and
        // any other character means a longer name.
        if (j == target.size())
            return c == '\\' ? KeyMatch::Below : KeyMatch::Other;
        if (c != static_cast<unsigned char>(target[j]))
            return KeyMatch::Other;
        ++j;
    }
    return KeyMatch::Other;  // no closing bracket
}

// The decoded path: the name is read up to "]" with its escapes, then folded the same way as the
// asked path before the comparison.
KeyMatch matchDecoded(QByteArrayView line, const QString& target)
{
    const QString text = decodeLine(line);
    qsizetype i = 0;
    QString name;
    if (!readEscaped(text, &i, QLatin1Char(']'), &name))
        return KeyMatch::Other;
    const QString key = foldedKeyPath(name);
    if (key == target)
        return KeyMatch::Same;
    // An empty target is the root, so every section lies below it.
    if (target.isEmpty() || (key.startsWith(target) && key[target.size()] == QLatin1Char('\\')))
        return KeyMatch::Below;
    return KeyMatch::Other;
}

// Target is a case-folded key path ("" for the root).
KeyLines findKey(const Hive& hive, const QString& target)
{
    KeyLines found;
    if (!hive.valid)
        return found;
    // The root exists in any valid hive, even one with no sections.
    found.exists = target.isEmpty();
    // A target with non-ASCII characters cannot be compared bytewise, so every section line of the
    // hive is decoded.
    const bool ascii = std::all_of(target.begin(), target.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QByteArray targetBytes = ascii ? target.toLatin1() : QByteArray();
    const QByteArray& b = hive.bytes;
    qsizetype pos = 0;
    while (pos < b.size()) {
        // Value lines are skipped to the next newline without being decoded.
        if (b[pos] != '[') {
            pos = b.indexOf('\n', pos);
            if (pos < 0)
                break;
            ++pos;
            continue;
        }
        const QByteArrayView line = nextLine(b, &pos).sliced(1);
        KeyMatch match = ascii ? matchAscii(line, targetBytes) : KeyMatch::Undecided;
        if (match == KeyMatch::Undecided)
            match = matchDecoded(line, target);
        // Pos now points at the line after the section header, where that section's values begin.
        if (match == KeyMatch::Same)
            found.starts.append(pos);
        // Below marks the key as existing but adds no starts, so a key that only has keys below it
        // opens with no values.
        if (match != KeyMatch::Other)
            found.exists = true;
    }
    return found;
}

// Pairs of bytes are read as little-endian UTF-16 units, and an odd last byte is dropped: 41 00
// gives "A".
QByteArray utf16ToAnsi(const QByteArray& bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(static_cast<unsigned char>(bytes[2 * i])
                                 | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8)));
    return toAnsi(text);
}

bool isStringType(std::uint32_t type)
{
    return type == RegString || type == RegExpandString || type == RegMultiString;
}

// Parses the hex bytes "01,02,..." of Text from Pos; false on a bad digit.
bool readHexBytes(const QString& text, qsizetype pos, QByteArray* out)
{
    // High is the value of the current group so far; a third digit finds it at 16 or more and
    // fails, so "01,ff" gives 0x01 0xFF while "123" is refused.
    int high = -1;
    for (qsizetype i = pos; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(',') || c.isSpace()) {
            if (high >= 0)
                out->append(char(high));
            high = -1;
            continue;
        }
        const int d = hexDigit(c);
        if (d < 0 || high >= 16)
            return false;
        high = high < 0 ? d : high * 16 + d;
    }
    if (high >= 0)
        out->append(char(high));
    return true;
}

// The value of one line (its hex continuations already joined), or false
// when the line is no value.
bool parseValue(const QString& line, QString* name, RegistryValue* value)
{
    qsizetype i = 0;
    if (line.startsWith(QLatin1Char('@'))) {
        i = 1;
    } else if (line.startsWith(QLatin1Char('"'))) {
        i = 1;
        if (!readEscaped(line, &i, QLatin1Char('"'), name))
            return false;
    } else {
        return false;
    }
    while (i < line.size() && line[i].isSpace())
        ++i;
    if (i >= line.size() || line[i] != QLatin1Char('='))
        return false;
    ++i;
    while (i < line.size() && line[i].isSpace())
        ++i;
    const QStringView data = QStringView(line).mid(i);

    // Reads the hex type between "(" and ")" and returns the index after "):", or -1; for
    // "hex(7):" it sets type 7 and returns i + 7.
    const auto typeIn = [&](qsizetype open, std::uint32_t* type) -> qsizetype {
        const qsizetype close = line.indexOf(QLatin1Char(')'), i + open);
        bool ok = false;
        *type = line.mid(i + open, close - i - open).toUInt(&ok, 16);
        return ok && close >= 0 && close + 1 < line.size() && line[close + 1] == QLatin1Char(':') ? close + 2 : -1;
    };

    if (data.startsWith(QLatin1Char('"')) || data.startsWith(QLatin1String("str("))) {
        value->type = RegString;
        // i + 1 skips the opening quote of a plain "..." string.
        qsizetype at = i + 1;
        if (data.startsWith(QLatin1String("str("))) {
            at = typeIn(4, &value->type);
            if (at < 0 || at >= line.size() || line[at] != QLatin1Char('"'))
                return false;
            ++at;
        }
        QString text;
        if (!readEscaped(line, &at, QLatin1Char('"'), &text))
            return false;
        // The string is stored with the NUL terminator appended, in the 8-bit code page.
        value->data = toAnsi(text);
        value->data.append('\0');
        return true;
    }
    if (data.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        // "dword:00000102" gives the bytes 02 01 00 00, lowest byte first.
        const quint32 number = data.mid(6).trimmed().toUInt(&ok, 16);
        if (!ok)
            return false;
        value->type = RegDword;
        value->data.resize(4);
        for (int k = 0; k < 4; ++k)
            value->data[k] = char((number >> (8 * k)) & 0xFF);
        return true;
    }
    qsizetype at = -1;
    if (data.startsWith(QLatin1String("hex:"))) {
        value->type = RegBinary;
        at = i + 4;
    } else if (data.startsWith(QLatin1String("hex("))) {
        at = typeIn(4, &value->type);
    }
    if (at < 0)
        return false;
    QByteArray bytes;
    if (!readHexBytes(line, at, &bytes))
        return false;
    // Hex string types hold UTF-16 and are turned into the code page, the same as quoted strings.
    value->data = isStringType(value->type) ? utf16ToAnsi(bytes) : bytes;
    return true;
}

QHash<QString, RegistryValue> parseValues(const Hive& hive, const QList<qsizetype>& starts)
{
    QHash<QString, RegistryValue> values;
    const QByteArray& b = hive.bytes;
    for (qsizetype pos : starts) {
        // A section's values run up to the next line that begins with "[".
        while (pos < b.size() && b[pos] != '[') {
            QString line = decodeLine(nextLine(b, &pos));
            if (line.isEmpty() || line[0] == QLatin1Char('#') || line[0] == QLatin1Char(';'))
                continue;
            // Long hex data goes on over lines that end in a backslash.
            while (line.endsWith(QLatin1Char('\\')) && line.contains(QLatin1String("=hex")) && pos < b.size()) {
                line.chop(1);
                // The continuation line is trimmed so its indentation does not become part of the
                // data.
                line += decodeLine(nextLine(b, &pos)).trimmed();
            }
            // A later line with the same folded name, in this section or another section of the
            // same key, replaces the earlier one.
            QString name;
            RegistryValue value;
            if (parseValue(line, &name, &value))
                values.insert(name.toCaseFolded(), value);
        }
    }
    return values;
}

// The hives by file, each kept while its file is unchanged.
class HiveCache {
public:
    std::shared_ptr<const Hive> get(const QString& path)
    {
        struct stat st;
        // A missing file gives null, which regOpenKey reports as RegNotFound.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return nullptr;
        // The nanosecond mtime, size, inode and device together make any rewrite or replacement of
        // the file miss the cache.
        const Stamp stamp{qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size),
                          st.st_ino, st.st_dev};
        // stat runs before the lock is taken; the reading and the cache update run under it.
        std::lock_guard lock(mutex_);
        const auto it = cache_.constFind(path);
        if (it != cache_.constEnd() && it->stamp == stamp)
            return it->hive;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        auto hive = std::make_shared<Hive>();
        hive->bytes = file.readAll();
        qsizetype pos = 0;
        // A file without the header is still cached but marked invalid, so findKey finds nothing
        // in it.
        hive->valid = nextLine(hive->bytes, &pos).startsWith("WINE REGISTRY Version 2");
        // Insert replaces the stale entry; hives already handed out live on through their shared
        // pointers.
        cache_.insert(path, Entry{stamp, hive});
        return hive;
    }

private:
    struct Stamp {
        qint64 mtime;
        qint64 size;
        ino_t ino;
        dev_t dev;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        std::shared_ptr<const Hive> hive;
    };
    std::mutex mutex_;
    QHash<QString, Entry> cache_;
};

HiveCache& hiveCache()
{
    // A function-local static is built once, even when the first calls come from several threads.
    static HiveCache cache;
    return cache;
}

}  // namespace

// An open key: the values it had when it was opened.
class RegistryKey {
public:
    explicit RegistryKey(QHash<QString, RegistryValue> values) : values_(std::move(values)) {}
    const RegistryValue* value(const QString& name) const
    {
        // Folded the same way as the keys parseValues stores.
        const auto it = values_.constFind(name.toCaseFolded());
        return it == values_.constEnd() ? nullptr : &*it;
    }

private:
    QHash<QString, RegistryValue> values_;
};

long regOpenKey(RegistryRoot root, const QString& subKey, RegistryHandle* key)
{
    if (!key)
        return RegInvalidHandle;
    // Key is cleared first, so every failure leaves it null.
    key->reset();
    QString file;
    if (root == HKEY_LOCAL_MACHINE_ROOT)
        file = QStringLiteral("/system.reg");
    else if (root == HKEY_CURRENT_USER_ROOT)
        file = QStringLiteral("/user.reg");
    else
        return RegInvalidHandle;

    const auto hive = hiveCache().get(winePrefix() + file);
    if (!hive)
        return RegNotFound;
    const QString path = foldedKeyPath(subKey);
    KeyLines lines = findKey(*hive, path);
    // 64-bit prefixes keep the keys of 32-bit programs apart.
    static const QString kSoftware = QStringLiteral("software\\");
    static const QString kWow = QStringLiteral("software\\wow6432node");
    // "software\foo" is retried as "software\wow6432node\foo"; paths already under wow6432node are
    // not retried.
    if (!lines.exists && path.startsWith(kSoftware)
        && !(path.startsWith(kWow) && (path.size() == kWow.size() || path[kWow.size()] == QLatin1Char('\\'))))
        lines = findKey(*hive, kWow + QLatin1Char('\\') + path.mid(kSoftware.size()));
    // Neither place has the key, neither as a section of its own nor as a key above one.
    if (!lines.exists)
        return RegNotFound;
    *key = std::make_shared<RegistryKey>(parseValues(*hive, lines.starts));
    return RegSuccess;
}

long regQueryValue(const RegistryHandle& key, const QString& valueName, RegistryValue* value)
{
    if (!key)
        return RegInvalidHandle;
    const RegistryValue* found = key->value(valueName);
    if (!found)
        return RegNotFound;
    // A null Value pointer only tests whether the value exists.
    if (value)
        *value = *found;
    return RegSuccess;
}

long regCloseKey(RegistryHandle& key)
{
    if (!key)
        return RegInvalidHandle;
    // Only this handle's share is dropped; copies of the handle keep the key open.
    key.reset();
    return RegSuccess;
}

}  // namespace platform
