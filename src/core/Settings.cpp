#include "core/Settings.h"

#include "platform/FileOps.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstring>
#include <optional>

namespace {

// Organisation and application are both "Vantrel": on Linux the store is
// ~/.config/Vantrel/Vantrel.conf, in the INI form of QSettings.
const QString kSection = QStringLiteral("Settings");

QString storeFile()
{
    static const QString path = QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).fileName();
    return path;
}

// The store's bytes as they are on the disk: empty for a missing store,
// nothing for one that cannot be read (with *Reason).
std::optional<QByteArray> storedBytes(const QString& path, QString* reason)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return bytes;
    } else if (!file.exists()) {
        return QByteArray();
    }
    *reason = file.errorString();
    return std::nullopt;
}

// The store is read and changed here, straight from and into its own bytes,
// in the INI form QSettings reads and writes: no copy anywhere else (a full
// temporary folder changes nothing), nothing cached between two reads, and
// every line the program does not change kept as it is.

// One logical line of the INI text, as QSettings splits it: a value in
// double quotes, or one continued by a backslash, may run over line ends;
// a ";" outside quotes starts a comment.
struct IniLine {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;  // the "=" outside quotes, or -1
};

bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v'; }

bool nextLine(const QByteArray& data, qsizetype& pos, IniLine* line)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    line->equals = -1;
    qsizetype start = pos;
    while (start < size && isBlank(data.at(start)))
        ++start;
    qsizetype i = start;
    while (i < size) {
        const char ch = data.at(i++);
        if (ch == '=') {
            if (!inQuotes && line->equals < 0)
                line->equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char next = data.at(i++);
                if (i < size) {
                    const char after = data.at(i);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            if (i == start + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && isBlank(data.at(i)))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line->start = start;
    line->length = i - start;
    return line->length > 0;
}

// A key or section name: "\" stands for "/", %XX and %UXXXX for other characters.
QString unescapedKey(QByteArrayView bytes)
{
    const QString decoded = QString::fromUtf8(bytes);
    QString result;
    for (qsizetype i = 0; i < decoded.size();) {
        const QChar ch = decoded.at(i);
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (ch != u'%' || i == decoded.size() - 1) {
            result += ch;
            ++i;
            continue;
        }
        const bool wide = decoded.at(i + 1) == u'U';
        const qsizetype first = i + 1 + (wide ? 1 : 0);
        const int digits = wide ? 4 : 2;
        bool ok = false;
        const ushort code = first + digits <= decoded.size()
                                ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16)
                                : 0;
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

QByteArray escapedKey(const QString& key)
{
    QByteArray result;
    for (const QChar qch : key) {
        const char16_t ch = qch.unicode();
        if (ch == u'/')
            result += '\\';
        else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_'
                 || ch == u'-' || ch == u'.')
            result += char(ch);
        else if (ch <= 0xFF)
            result += '%' + QByteArray::number(ch, 16).rightJustified(2, '0').toUpper();
        else
            result += "%U" + QByteArray::number(ch, 16).rightJustified(4, '0').toUpper();
    }
    return result;
}

int hexValue(char ch)
{
    static const char kDigits[] = "0123456789abcdef";
    const char* at = ch ? std::strchr(kDigits, ch | 0x20) : nullptr;
    return at ? int(at - kDigits) : -1;
}

// The character a backslash and Code stand for, of those that stand for one.
char simpleEscape(char code)
{
    static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                       {'v', '\v'}, {'"', '"'},   {'?', '?'},   {'\'', '\''}, {'\\', '\\'}};
    for (const auto& e : kEscapes)
        if (code == e[0])
            return e[1];
    return 0;
}

// A value's text: escapes, quotes and, outside quotes, commas that make a
// list (*IsList; a list is no text value).
QString unescapedValue(QByteArrayView bytes, bool* isList)
{
    *isList = false;
    QString text;
    QByteArray run;  // UTF-8 bytes not yet decoded
    const auto flush = [&] {
        text += QString::fromUtf8(run);
        run.clear();
    };
    bool inQuotes = false;
    bool quoted = false;
    qsizetype chopLimit = 0;
    const auto chopTrailingBlanks = [&] {
        flush();
        qsizetype end = text.size();
        while (end > chopLimit && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
            --end;
        text.truncate(end);
    };
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    const auto skipBlanks = [&] {
        while (i < size && (bytes[i] == ' ' || bytes[i] == '\t'))
            ++i;
    };
    skipBlanks();
    while (i < size) {
        const char ch = bytes[i];
        if (ch == '\\') {
            ++i;
            if (i >= size)
                break;
            const char code = bytes[i++];
            flush();
            if (const char plain = simpleEscape(code)) {
                text += QLatin1Char(plain);
            } else if (code == 'x') {
                const bool digits = i < size && hexValue(bytes[i]) >= 0;
                uint value = 0;
                while (i < size && hexValue(bytes[i]) >= 0) {
                    value = (value << 4) | uint(hexValue(bytes[i]));
                    ++i;
                }
                if (digits)
                    text += QChar(char16_t(value));
            } else if (code >= '0' && code <= '7') {
                uint value = uint(code - '0');
                while (i < size && bytes[i] >= '0' && bytes[i] <= '7') {
                    value = (value << 3) | uint(bytes[i] - '0');
                    ++i;
                }
                text += QChar(char16_t(value));
            } else if (code == '\n' || code == '\r') {
                if (i < size && (bytes[i] == '\n' || bytes[i] == '\r') && bytes[i] != code)
                    ++i;
            }
            chopLimit = text.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (ch == ',' && !inQuotes) {
            *isList = true;
            ++i;
            text.clear();
            run.clear();
            quoted = false;
            chopLimit = 0;
            skipBlanks();
        } else {
            run += ch;
            ++i;
        }
    }
    if (!quoted)
        chopTrailingBlanks();
    flush();
    return text;
}

// The stored text as the settings store gives it back: "@@" stands for a
// leading "@", a few "@...(...)" forms for values of other kinds.
std::optional<QString> storedText(const QString& s)
{
    if (!s.startsWith(u'@'))
        return s;
    if (s.endsWith(u')')) {
        if (s == QLatin1String("@Invalid()"))
            return std::nullopt;
        if (s.startsWith(QLatin1String("@ByteArray(")))
            return QString::fromUtf8(QStringView(s).sliced(11).chopped(1).toLatin1());
        if (s.startsWith(QLatin1String("@String(")))
            return s.sliced(8).chopped(1);
    }
    if (s.startsWith(QLatin1String("@@")))
        return s.sliced(1);
    return s;
}

QByteArray escapedValue(const QString& value)
{
    QString s = value;
    if (s.contains(QChar::Null))
        s = QStringLiteral("@String(") + s + u')';
    else if (s.startsWith(u'@'))
        s.prepend(u'@');
    QByteArray result;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (const QChar qch : s) {
        const char16_t ch = qch.unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        if (escapeNextIfDigit && hexValue(char(ch)) >= 0 && ch < 0x80) {
            result += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case u'\0': result += "\\0"; escapeNextIfDigit = true; break;
        case u'\a': result += "\\a"; break;
        case u'\b': result += "\\b"; break;
        case u'\f': result += "\\f"; break;
        case u'\n': result += "\\n"; break;
        case u'\r': result += "\\r"; break;
        case u'\t': result += "\\t"; break;
        case u'\v': result += "\\v"; break;
        case u'"':
        case u'\\':
            result += '\\';
            result += char(ch);
            break;
        default:
            if (ch <= 0x1F) {
                result += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else {
                result += QString(qch).toUtf8();
            }
        }
    }
    if (needsQuotes || result.startsWith(' ') || result.endsWith(' '))
        result = '"' + result + '"';
    return result;
}

// Where a key of the store stands in its text.
struct KeyPlace {
    std::optional<IniLine> line;  // the key's last line
    qsizetype sectionEnd = -1;    // the end of the last line of the last [Settings] section
};

KeyPlace findKey(const QByteArray& data, const QString& key)
{
    KeyPlace place;
    const QString full = kSection + u'/' + key;
    QString section;
    bool inSettings = false;
    qsizetype pos = 0;
    // A byte-order mark before the first line is no part of it.
    if (data.startsWith("\xEF\xBB\xBF"))
        pos = 3;
    IniLine line;
    while (nextLine(data, pos, &line)) {
        const QByteArrayView text = QByteArrayView(data).sliced(line.start, line.length);
        if (text.startsWith('[')) {
            const qsizetype close = text.indexOf(']');
            const QByteArrayView name = close < 0 ? text.sliced(1) : text.sliced(1, close - 1);
            section = name.compare("general", Qt::CaseInsensitive) == 0 ? QString() : unescapedKey(name) + u'/';
            inSettings = section == kSection + u'/';
            if (inSettings)
                place.sectionEnd = line.start + line.length;
            continue;
        }
        if (inSettings)
            place.sectionEnd = line.start + line.length;
        if (line.equals < 0)
            continue;
        qsizetype keyEnd = line.equals;
        while (keyEnd > line.start && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
            --keyEnd;
        if (section + unescapedKey(QByteArrayView(data).sliced(line.start, keyEnd - line.start)) == full)
            place.line = line;
    }
    return place;
}

// The text of the store with the key set to the value: its line changed
// where it has one, else added to the [Settings] section (made at the end
// when there is none), in the text's own line ends.
QByteArray withValue(QByteArray data, const QString& key, const QString& value)
{
    const KeyPlace place = findKey(data, key);
    const QByteArray escaped = escapedValue(value);
    if (place.line) {
        const qsizetype from = place.line->equals + 1;
        data.replace(from, place.line->start + place.line->length - from, escaped);
        return data;
    }
    const QByteArray eol = data.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    const QByteArray entry = escapedKey(key) + '=' + escaped;
    if (place.sectionEnd >= 0) {
        data.insert(place.sectionEnd, eol + entry);
        return data;
    }
    if (!data.isEmpty() && !data.endsWith('\n') && !data.endsWith('\r'))
        data += eol;
    if (!data.isEmpty())
        data += eol;
    return data + '[' + escapedKey(kSection) + ']' + eol + entry + eol;
}

}  // namespace

QString GetSetting(const QString& key, const QString& defaultValue)
{
    QString reason;
    const std::optional<QByteArray> bytes = storedBytes(storeFile(), &reason);
    if (!bytes)
        return defaultValue;
    const KeyPlace place = findKey(*bytes, key);
    if (!place.line)
        return defaultValue;
    const IniLine& line = *place.line;
    bool isList = false;
    const QString text = unescapedValue(
        QByteArrayView(*bytes).sliced(line.equals + 1, line.start + line.length - line.equals - 1), &isList);
    // A list is no text value; the store's own reader makes nothing of it either.
    if (isList)
        return QString();
    return storedText(text).value_or(defaultValue);
}

bool SaveSettings(const QList<QPair<QString, QString>>& values, QString* why)
{
    const QString path = storeFile();
    const auto failed = [&](const QString& reason) {
        if (why)
            *why = QStringLiteral("%1 can't be written: %2").arg(platform::shownPath(path), reason.trimmed());
        return false;
    };
    QString reason;
    const std::optional<QByteArray> bytes = storedBytes(path, &reason);
    if (!bytes)
        return failed(reason);
    QByteArray text = *bytes;
    for (const auto& [key, value] : values)
        text = withValue(text, key, value);
    // Replaced whole like every other file the program writes: a read-only
    // store is refused (whoever asks), and the new one is on the disk before
    // it takes the old one's place.
    if (const int code = platform::createFolders(QFileInfo(path).path()); code != 0)
        return failed(platform::errorText(code));
    platform::ReplacingFile out(path);
    if (out.open() && out.write(text.constData(), text.size()) && out.commit())
        return true;
    return failed(out.errorString());
}

bool SaveSetting(const QString& key, const QString& value, QString* why)
{
    return SaveSettings({{key, value}}, why);
}

bool ParseSwitch(const QString& text, bool* value)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        *value = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        *value = false;
        return true;
    }
    bool isNumber = false;
    const double number = t.toDouble(&isNumber);
    if (!isNumber)
        return false;
    *value = number != 0;
    return true;
}
