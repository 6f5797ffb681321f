#include "core/ShipPluginSource.h"

namespace core {

std::vector<ShipDefLine> shipDefLines(QByteArrayView text)
{
    std::vector<ShipDefLine> found;
    PyLines lines(text);
    PyLine line;
    while (lines.next(line)) {
        const std::vector<PyToken>& code = line.code;
        size_t i = 0;
        const std::vector<QByteArrayView> target = dottedName(text, code, 0, &i);
        if (target.size() != 3 || target[0] != "Foundation" || target[1] != "ShipDef" || i >= code.size()
            || !isOp(text, code[i], "="))
            continue;
        ShipDefLine def;
        def.id = QString::fromLatin1(target[2]);
        const size_t valueAt = i + 1;
        const std::vector<QByteArrayView> call = dottedName(text, code, valueAt, &i);
        if (call.size() == 2 && call[0] == "Foundation" && i < code.size() && isOp(text, code[i], "(")) {
            const PyToken& cls = code[i - 1];
            def.className = tokenText(text, cls).toByteArray();
            def.classBegin = cls.begin;
            def.classEnd = cls.end;
        }
        found.push_back(std::move(def));
    }
    return found;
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
