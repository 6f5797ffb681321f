#include "gametools/PluginRefile.h"

#include "app/LIB_Vantrel.h"
#include "gametools/PluginFolder.h"
#include "gametools/ShipDefIdentifier.h"
#include "gametools/ShipPlugin.h"
#include "platform/CodePage.h"
#include "platform/WinPath.h"


namespace gametools {

namespace {

const QByteArray kOtherShips = QByteArrayLiteral("Other Ships");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One line of the text: [begin, end) without its line end.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
};

QList<Line> splitLines(const QByteArray& text)
{
    QList<Line> lines;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype lf = text.indexOf('\n', from);
        const qsizetype next = lf < 0 ? text.size() : lf + 1;
        qsizetype end = lf < 0 ? text.size() : lf;
        if (end > from && text[end - 1] == '\r')
            --end;
        lines.append({from, end});
        from = next;
    }
    return lines;
}

// The value range of a line "<key> = '<value>'" (blanks around "=" free, the
// key indented or not, either quote, backslash escapes inside); none when
// the line is not such an assignment of Key.
struct Range {
    qsizetype begin = -1;
    qsizetype end = -1;
    bool valid() const { return begin >= 0; }
};

bool startsAssignment(QByteArrayView line, QByteArrayView key, qsizetype* after)
{
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (!line.sliced(i).startsWith(key))
        return false;
    i += key.size();
    if (i < line.size() && isIdentifierChar(line[i]))
        return false;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i >= line.size() || line[i] != '=' || (i + 1 < line.size() && line[i + 1] == '='))
        return false;
    *after = i + 1;
    return true;
}

Range literalValue(QByteArrayView line, qsizetype from)
{
    qsizetype i = from;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i >= line.size() || (line[i] != '\'' && line[i] != '"'))
        return {};
    const char quote = line[i];
    const qsizetype begin = i + 1;
    for (qsizetype j = begin; j < line.size(); ++j) {
        if (line[j] == '\\')
            ++j;
        else if (line[j] == quote)
            return {begin, j};
    }
    return {};
}

// The first line that assigns Key, and the range of its quoted value (made
// absolute in Text); invalid range when that line's value is no plain string.
bool findAssignment(const QByteArray& text, const QList<Line>& lines, QByteArrayView key, Range* value)
{
    for (const Line& l : lines) {
        const QByteArrayView line(text.constData() + l.begin, l.end - l.begin);
        qsizetype after = 0;
        if (!startsAssignment(line, key, &after))
            continue;
        const Range r = literalValue(line, after);
        *value = r.valid() ? Range{l.begin + r.begin, l.begin + r.end} : Range{};
        return true;
    }
    return false;
}

// The race class token of the ShipDef line ("FedShipDef" in
// "Foundation.ShipDef.X = Foundation.FedShipDef(abbrev, ..."), absolute.
Range raceClassToken(const QByteArray& text, const QList<Line>& lines)
{
    const QString id = ShipDefIdentifierOfPlugin(text);
    if (id.isEmpty())
        return {};
    const QByteArray head = QByteArrayLiteral("Foundation.ShipDef.") + id.toLatin1() + QByteArrayLiteral(" =");
    for (const Line& l : lines) {
        const QByteArrayView line(text.constData() + l.begin, l.end - l.begin);
        if (!line.startsWith(head))
            continue;
        qsizetype i = head.size();
        while (i < line.size() && isBlank(line[i]))
            ++i;
        static const QByteArrayView foundation("Foundation.");
        if (!line.sliced(i).startsWith(foundation))
            return {};
        const qsizetype begin = i + foundation.size();
        qsizetype end = begin;
        while (end < line.size() && isIdentifierChar(line[end]))
            ++end;
        qsizetype open = end;
        while (open < line.size() && isBlank(line[open]))
            ++open;
        if (open >= line.size() || line[open] != '(' || !line.sliced(begin, end - begin).endsWith("Def"))
            return {};
        return {l.begin + begin, l.begin + end};
    }
    return {};
}

}  // namespace

std::optional<QString> firstMenuGroupItem(const QByteArray& text)
{
    static const QByteArrayView key("menuGroup");
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        while (pos < n && isBlank(text[pos]))
            ++pos;
        QByteArrayView item;
        qsizetype stop;  // where the item's delimiter search starts
        if (pos < n && text[pos] == '"') {
            qsizetype close = text.indexOf('"', pos + 1);
            if (close < 0)
                close = n;
            item = QByteArrayView(text.constData() + pos + 1, close - pos - 1);
            stop = std::min(close + 1, n);
        } else {
            qsizetype end = pos;
            while (end < n && text[end] != ',' && !isLineEnd(text[end]))
                ++end;
            item = QByteArrayView(text.constData() + pos, end - pos);
            stop = end;
        }
        if (item.startsWith(key))
            return platform::fromAnsi(item.data(), item.size());
        // On to the next item: past the comma or the line end that ends this one.
        pos = stop;
        while (pos < n && text[pos] != ',' && !isLineEnd(text[pos]))
            ++pos;
        if (pos < n && text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n')
            ++pos;
        ++pos;
    }
    return std::nullopt;
}

bool pluginInMenu(const QByteArray& pluginText, const QString& menuName)
{
    const std::optional<QString> item = firstMenuGroupItem(pluginText);
    return item && item->contains(menuName, Qt::CaseSensitive);
}

std::optional<QByteArray> refiledToOtherShips(const QByteArray& text, QString* missing)
{
    const QList<Line> lines = splitLines(text);
    Range group, player;
    QStringList absent;
    if (!findAssignment(text, lines, "menuGroup", &group) || !group.valid())
        absent << QStringLiteral("menu group line");
    if (!findAssignment(text, lines, "playerMenuGroup", &player) || !player.valid())
        absent << QStringLiteral("player menu group line");
    const Range race = raceClassToken(text, lines);
    if (!race.valid())
        absent << QStringLiteral("ShipDef line");
    if (!absent.isEmpty()) {
        if (missing)
            *missing = QStringLiteral("no ") + absent.join(QStringLiteral(", no "));
        return std::nullopt;
    }

    // Replaced from the back, so the earlier ranges stay where they are.
    QList<std::pair<Range, QByteArray>> edits{{group, kOtherShips}, {player, kOtherShips}, {race, "ShipDef"}};
    std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first.begin > b.first.begin; });
    QByteArray out = text;
    for (const auto& [range, value] : edits)
        out.replace(range.begin, range.end - range.begin, value);
    return out;
}

RefileReport MoveMenuShipsToOther(const QString& menuName)
{
    static const QStringList kSkipped{QStringLiteral("Custom.py"), QStringLiteral("FTBLoader.py"),
                                      QStringLiteral("__init__.py"), QStringLiteral("DamoclesModPack.py")};
    RefileReport report;
    // Many plugins of one folder are rewritten: its listing is read once.
    const platform::CommandScope scope;
    QStringList files = pluginFolderFiles(QStringLiteral(".py"));
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        const QString& file = *it;
        if (kSkipped.contains(file))
            continue;
        const QString path = ShipPluginFolder() + file;
        bool read = false;
        QString why;
        const QByteArray text = ReadTextFile(path, &read, &why);
        if (!read) {
            report.failed << file + QStringLiteral(" (it could not be read: ") + why + QLatin1Char(')');
            continue;
        }
        if (!pluginInMenu(text, menuName))
            continue;
        QString missing;
        const std::optional<QByteArray> refiled = refiledToOtherShips(text, &missing);
        if (!refiled) {
            report.leftAlone << file + QStringLiteral(" (") + missing + QLatin1Char(')');
            continue;
        }
        if (*refiled == text) {
            report.moved << file;
            continue;
        }
        // Replaced whole or not at all; a read-only plugin is refused, as
        // Windows refuses it.
        QString reason;
        if (ReplaceFileBytes(path, *refiled, &reason))
            report.moved << file;
        else
            report.failed << file + QStringLiteral(" (") + reason + QLatin1Char(')');
    }
    return report;
}

}  // namespace gametools
