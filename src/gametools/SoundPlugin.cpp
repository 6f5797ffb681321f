#include "gametools/SoundPlugin.h"

#include "core/LIB_Vantrel.h"
#include "core/PythonSource.h"
#include "gametools/PluginFolder.h"
#include "core/PathSafety.h"
#include "platform/CodePage.h"
#include "platform/ProbedPlaces.h"

#include <QHash>

#include <algorithm>

namespace gametools {

namespace {

constexpr int kWidth = 87;
const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArrayView kDefinition("Foundation.SoundDef(\"sfx/Weapons/");

QByteArray rule()
{
    return QByteArray(kWidth, '#');
}

QByteArray side()
{
    return '#' + QByteArray(kWidth - 2, ' ') + '#';
}

QByteArray boxed(const QByteArray& text)
{
    return text + QByteArray(kWidth - 1 - text.size(), ' ') + '#';
}

}  // namespace

QString volumeText(int percent)
{
    return QString::number(percent * 0.01, 'g', 15);
}

QString soundItemText(const QString& wave, const QString& weaponWithSuffix, const QString& volume)
{
    return wave + QStringLiteral("\", \"") + weaponWithSuffix + QStringLiteral("\", ") + volume;
}

QString soundItem(const QString& wave, const QString& weaponWithSuffix, int volumePercent)
{
    return soundItemText(wave, weaponWithSuffix, volumeText(volumePercent));
}

QByteArray soundPluginText(const QStringList& items, const QString& date)
{
    QByteArrayList lines{rule(),
                         boxed("#  Custom Weapon Sound Plugin"),
                         boxed("#  Created by Vantrel"),
                         "#  Date: " + platform::toAnsi(date) + QByteArray(68, ' ') + '#',
                         rule(),
                         side(),
                         "import Foundation",
                         "import App",
                         side(),
                         rule(),
                         side()};
    for (const QString& item : items)
        lines << kDefinition.toByteArray() + platform::toAnsi(item) + ')';
    lines << side() << rule();
    return lines.join(kCrLf) + kCrLf;
}

namespace {

// One weapon sound definition the page can show and change: a line of its
// own, not indented, that is exactly
// Foundation.SoundDef("sfx/Weapons/<wave>", "<weapon>", <volume>) with plain
// texts (either quote); its item and the bytes of its line, line end included.
struct ItemLine {
    QString item;
    qsizetype begin = 0;
    qsizetype end = 0;
};

std::vector<ItemLine> itemLines(const QByteArray& text)
{
    static const QString kFolder = QStringLiteral("sfx/Weapons/");
    std::vector<ItemLine> found;
    core::PyLines lines(text);
    core::PyLine line;
    while (lines.next(line)) {
        const std::vector<core::PyToken>& code = line.code;
        size_t i = 0;
        const std::vector<QByteArrayView> call = core::dottedName(text, code, 0, &i);
        if (call.size() != 2 || call[0] != "Foundation" || call[1] != "SoundDef" || !line.indent(text).isEmpty()
            || i >= code.size() || !core::isOp(text, code[i], "("))
            continue;
        const std::optional<core::PyString> wave = core::stringAt(text, code, i + 1, &i);
        if (!wave || i >= code.size() || !core::isOp(text, code[i], ","))
            continue;
        const std::optional<core::PyString> weapon = core::stringAt(text, code, i + 1, &i);
        if (!weapon || i + 2 >= code.size() || !core::isOp(text, code[i], ",")
            || code[i + 1].kind != core::PyKind::Number || !core::isOp(text, code[i + 2], ")") || i + 3 != code.size())
            continue;
        if (!wave->value.startsWith(kFolder) || !isPlainPythonText(wave->value) || !isPlainPythonText(weapon->value))
            continue;
        const qsizetype from = code.front().begin;
        const QByteArrayView span(text.constData() + from, code.back().end - from);
        if (span.contains('\r') || span.contains('\n'))
            continue;  // spread over several lines: kept as it is
        const QString volume = QString::fromLatin1(core::tokenText(text, code[i + 1]));
        found.push_back({soundItemText(wave->value.mid(kFolder.size()), weapon->value, volume),
                         code.front().lineBegin, line.end});
    }
    return found;
}

}  // namespace

QStringList soundPluginItems(const QByteArray& text)
{
    QStringList items;
    for (const ItemLine& line : itemLines(text))
        items << line.item;
    return items;
}

QByteArray soundPluginRewritten(const QByteArray& text, const QStringList& items)
{
    const std::vector<ItemLine> lines = itemLines(text);
    const QByteArray lineEnd = core::lineEndOf(text);
    QStringList added = items;  // what no line of the plugin holds yet
    QByteArray out;
    out.reserve(text.size() + items.size() * 80);
    qsizetype done = 0;
    for (const ItemLine& line : lines) {
        out += text.mid(done, line.begin - done);
        done = line.end;
        // A line whose item stays is kept as it is, comment and all; the
        // line of an item taken out goes.
        if (added.removeOne(line.item))
            out += text.mid(line.begin, line.end - line.begin);
    }
    // The items added go after the last weapon line; without one, before
    // the closing box of a plugin of this program, else at the end.
    qsizetype at = lines.empty() ? text.size() : out.size();
    out += text.mid(done);
    if (lines.empty()) {
        const QByteArray foot = side() + lineEnd + rule() + lineEnd;
        if (text.endsWith(foot) && (text.size() == foot.size() || text[text.size() - foot.size() - 1] == '\n'
                                    || text[text.size() - foot.size() - 1] == '\r'))
            at = text.size() - foot.size();
    }
    if (added.isEmpty())
        return out;
    QByteArray inserted;
    if (at > 0 && out[at - 1] != '\n' && out[at - 1] != '\r')
        inserted += lineEnd;  // the last line had no line end
    for (const QString& item : added)
        inserted += kDefinition.toByteArray() + platform::toAnsi(item) + ')' + lineEnd;
    out.insert(at, inserted);
    return out;
}

bool isPlainPythonText(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\' || u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return false;
    }
    return true;
}

QString soundPluginFileName(const QString& name)
{
    return name + QStringLiteral("_SoundPak.py");
}

QString soundPluginNameProblem(const QString& name)
{
    return core::plainFileNameProblem(soundPluginFileName(name));
}

QString soundPluginPath(const QString& name)
{
    return LIB().GamePath + QStringLiteral("\\scripts\\Custom\\Autoload\\") + soundPluginFileName(name);
}

void WeaponNames::addFrom(const QByteArray& text)
{
    static const QString kProjectiles = QStringLiteral("Tactical.Projectiles.");
    // Thousands of large files are scanned: straight through the tokens,
    // looking for a string that is a whole argument of a call: after "(",
    // "," or a keyword's "=", and before ")" or ",".
    core::PyLexer lexer(text);
    std::vector<core::PyToken> run;  // the literals of one argument
    bool argument = false;           // the token before opens or separates a call's arguments
    bool fireSound = false;          // that token is the "(" of a SetFireSound call
    bool setFireSound = false;       // the token before is the name SetFireSound
    int depth = 0;                   // brackets open
    for (core::PyToken t = lexer.next(); t.kind != core::PyKind::End; t = lexer.next()) {
        if (t.kind == core::PyKind::Comment)
            continue;
        if (t.kind == core::PyKind::String && argument) {
            run.push_back(t);
            setFireSound = false;
            continue;
        }
        // The one-character operators that matter here; 0 for any other token.
        const char op = t.kind == core::PyKind::Op && t.end - t.begin == 1 ? text[t.begin] : 0;
        if (op == 0) {
            // A name, a number, a string that is no argument, a line's end:
            // what stands before it is no whole argument.
            run.clear();
            argument = false;
            setFireSound = core::isName(text, t, "SetFireSound");
            continue;
        }
        const bool closes = op == ')';
        // Only the strings that can name a weapon are decoded: the one
        // argument of SetFireSound, and a projectile in any place.
        if (argument && !run.empty() && depth > 0 && (closes || op == ',')) {
            const bool fire = fireSound && closes;
            const core::PyToken& first = run.front();
            const qsizetype body = first.begin + first.prefix + first.quotes;
            if (fire || QByteArrayView(text).sliced(body, first.end - body).startsWith("Tactical.Projectiles.")) {
                if (const std::optional<core::PyString> value = core::stringAt(text, run, 0)) {
                    if (value->value.startsWith(kProjectiles))
                        addName(value->value.mid(kProjectiles.size()));
                    else if (fire)
                        addName(value->value);
                }
            }
        }
        const bool opens = op == '(';
        if (opens || op == '[' || op == '{')
            ++depth;
        else if (depth > 0 && (closes || op == ']' || op == '}'))
            --depth;
        argument = opens || (depth > 0 && (op == ',' || op == '='));
        fireSound = opens && setFireSound;
        setFireSound = false;
        run.clear();
    }
}

void WeaponNames::addName(const QString& name)
{
    if (name.isEmpty() || !isPlainPythonText(name))
        return;
    const quint32 hash = quint32(qHash(name));
    if (!m_places.empty()) {
        const size_t mask = m_places.size() - 1;
        for (size_t at = hash & mask; m_places[at] != 0; at = (at + 1) & mask)
            if (quint32(m_places[at] >> 32) == hash && nameAt(quint32(m_places[at]) - 1) == name)
                return;
    }
    if ((m_spans.size() + 1) * 2 > m_places.size()) {
        std::vector<quint64> old(std::max<size_t>(64, m_places.size() * 2), 0);
        old.swap(m_places);
        for (const quint64 entry : old)
            if (entry != 0)
                platform::putInPlace(m_places, entry);
    }
    m_spans.emplace_back(quint32(m_text.size()), quint32(name.size()));
    m_text += name;
    platform::putInPlace(m_places, quint64(hash) << 32 | quint64(m_spans.size()));
}

QStringView WeaponNames::nameAt(quint32 index) const
{
    return QStringView(m_text).sliced(m_spans[index].first, m_spans[index].second);
}

QStringList WeaponNames::sorted() const
{
    QStringList names;
    names.reserve(qsizetype(m_spans.size()));
    for (quint32 i = 0; i < m_spans.size(); ++i)
        names << nameAt(i).toString();
    sortListOrder(names);
    return names;
}

}  // namespace gametools
