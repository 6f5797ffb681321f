#include "core/ShipPluginSource.h"

#include "core/PathSafety.h"

#include <QHash>

#include <algorithm>

namespace core {

namespace {

// The last line "<name> = ..." of each plain name so far: its string value
// (none when the right side is anything else) and its indent.
struct Assigned {
    std::optional<QString> value;
    QByteArray indent;
};

// The value of the call's entry 'shipFile': <string> or <name>, from the
// tokens after its "(".
std::optional<QString> shipFileOf(QByteArrayView text, const std::vector<PyToken>& code, size_t from,
                                  const QByteArray& indent, const QHash<QByteArray, Assigned>& assigned)
{
    for (size_t i = from; i + 2 < code.size(); ++i) {
        if (code[i].kind != PyKind::String)
            continue;
        size_t colon = 0;
        const std::optional<PyString> key = stringAt(text, code, i, &colon);
        if (!key || key->value != QLatin1String("shipFile") || colon + 1 >= code.size()
            || !isOp(text, code[colon], ":"))
            continue;
        size_t after = colon + 2;
        std::optional<QString> value;
        if (code[colon + 1].kind == PyKind::String) {
            const std::optional<PyString> literal = stringAt(text, code, colon + 1, &after);
            if (literal)
                value = literal->value;
        } else if (code[colon + 1].kind == PyKind::Name) {
            const auto it = assigned.constFind(tokenText(text, code[colon + 1]).toByteArray());
            // Set at the top, or in the block the call stands in: it ran before.
            if (it != assigned.cend() && (it->indent.isEmpty() || it->indent == indent))
                value = it->value;
        }
        if (after < code.size() && (isOp(text, code[after], ",") || isOp(text, code[after], "}")))
            return value;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::vector<ShipDefLine> shipDefLines(QByteArrayView text)
{
    std::vector<ShipDefLine> found;
    QHash<QByteArray, Assigned> assigned;
    PyLines lines(text);
    PyLine line;
    while (lines.next(line)) {
        const std::vector<PyToken>& code = line.code;
        if (code.size() >= 3 && code[0].kind == PyKind::Name && isOp(text, code[1], "=")) {
            size_t after = 0;
            const std::optional<PyString> value = stringAt(text, code, 2, &after);
            Assigned& a = assigned[tokenText(text, code[0]).toByteArray()];
            a.value = value && after == code.size() ? std::optional<QString>(value->value) : std::nullopt;
            a.indent = line.indent(text).toByteArray();
            continue;
        }
        size_t i = 0;
        const std::vector<QByteArrayView> target = dottedName(text, code, 0, &i);
        if (target.size() != 3 || target[0] != "Foundation" || target[1] != "ShipDef" || i >= code.size()
            || !isOp(text, code[i], "="))
            continue;
        ShipDefLine def;
        def.id = QString::fromLatin1(target[2]);
        def.begin = code.front().begin;
        def.indent = line.indent(text).toByteArray();
        const size_t valueAt = i + 1;
        const std::vector<QByteArrayView> call = dottedName(text, code, valueAt, &i);
        if (call.size() == 2 && call[0] == "Foundation" && i < code.size() && isOp(text, code[i], "(")) {
            const PyToken& cls = code[i - 1];
            def.className = tokenText(text, cls).toByteArray();
            def.classBegin = cls.begin;
            def.classEnd = cls.end;
            def.shipFile = shipFileOf(text, code, i + 1, def.indent, assigned);
        }
        found.push_back(std::move(def));
    }
    return found;
}

bool isMakersPlugin(QByteArrayView plugin)
{
    // The maker's box: a rule, "#  Custom Ship Plugin", "#  Created by Vantrel" padded to the rule's width.
    QByteArrayView rest = plugin;
    for (const QByteArrayView line : {QByteArrayView("#####"), QByteArrayView("#  Custom Ship Plugin "),
                                      QByteArrayView("#  Created by Vantrel ")}) {
        if (!rest.startsWith(line))
            return false;
        const qsizetype end = rest.indexOf('\n');
        if (end < 0)
            return false;
        rest = rest.sliced(end + 1);
    }
    return true;
}

QStringList shipScriptsOfPlugin(QByteArrayView plugin)
{
    if (isMakersPlugin(plugin))
        return {};
    QStringList scripts;
    for (const ShipDefLine& def : shipDefLines(plugin)) {
        if (!def.defines())
            continue;
        // The game imports "ships.<shipFile>": a name with a point or a
        // separator would be a script somewhere else, and is not followed.
        if (!def.shipFile || !plainFileNameProblem(*def.shipFile).isEmpty() || def.shipFile->contains(QLatin1Char('.')))
            return {};
        if (!scripts.contains(*def.shipFile))
            scripts << *def.shipFile;
    }
    return scripts;
}

std::vector<MenuMention> menuMentions(QByteArrayView text)
{
    using Kind = MenuMention::Kind;
    std::vector<MenuMention> found;
    PyLines lines(text);
    PyLine line;
    while (lines.next(line)) {
        const std::vector<PyToken>& code = line.code;
        // A line of its own: the variable and nothing but a string after "=".
        if (code.size() >= 3 && isOp(text, code[1], "=")) {
            const bool group = isName(text, code[0], "menuGroup");
            if (group || isName(text, code[0], "playerMenuGroup")) {
                size_t after = 0;
                std::optional<PyString> value = stringAt(text, code, 2, &after);
                if (value && (after == code.size() || isOp(text, code[after], ";")))
                    found.push_back({group ? Kind::Group : Kind::PlayerGroup, std::move(*value)});
            }
        }
        // Calls that name the menu themselves: ".Register...Menu(<string>)".
        for (size_t i = 1; i + 3 < code.size(); ++i) {
            const bool ship = isName(text, code[i], "RegisterQBShipMenu");
            if ((!ship && !isName(text, code[i], "RegisterQBPlayerShipMenu")) || !isOp(text, code[i - 1], ".")
                || !isOp(text, code[i + 1], "("))
                continue;
            size_t after = 0;
            std::optional<PyString> value = stringAt(text, code, i + 2, &after);
            if (value && after < code.size() && isOp(text, code[after], ")"))
                found.push_back({ship ? Kind::ShipMenuCall : Kind::PlayerShipMenuCall, std::move(*value)});
        }
    }
    return found;
}

}  // namespace core
