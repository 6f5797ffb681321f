// Feeds arbitrary bytes to the Python lexer that reads modders' files, and
// to the finders built on it. Nothing may crash or hang; every token lies
// inside the text, after the one before it; every string value it decodes
// reads back the same from the literal the program would write for it.
#include "core/PythonSource.h"
#include "core/ShipPluginSource.h"
#include "platform/CodePage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "fuzz_python_read: %s\n", what);
    std::abort();
}

void checkLiteral(const QString& value)
{
    if (!platform::ansiCanHold(value))
        return;
    for (const char quote : {'\'', '"'}) {
        const QByteArray lit = core::literal(value, quote);
        core::PyLexer lexer(lit);
        const core::PyToken t = lexer.next();
        if (t.kind != core::PyKind::String || t.end != lit.size() || core::stringValue(lit, t) != value)
            broken("a written literal does not read back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    core::PyLexer lexer(text);
    qsizetype last = 0;
    qsizetype count = 0;
    for (core::PyToken t = lexer.next(); t.kind != core::PyKind::End; t = lexer.next()) {
        if (t.begin < last || t.end > text.size() || t.begin > t.end || t.lineBegin > t.begin)
            broken("a token out of place");
        if (++count > text.size() + 1)
            broken("more tokens than bytes");
        last = t.end;
        if (t.kind == core::PyKind::String)
            if (const std::optional<QString> value = core::stringValue(text, t))
                checkLiteral(*value);
    }
    core::PyLines lines(text);
    core::PyLine line;
    qsizetype lineCount = 0;
    while (lines.next(line))
        if (++lineCount > text.size())
            broken("more lines than bytes");
    core::forEachDictEntry(text, [](const core::PyDictEntry&) {}, true);
    (void)core::assignedStrings(text, "menuGroup");
    (void)core::shipDefLines(text);
    for (const core::MenuMention& m : core::menuMentions(text))
        if (m.value.begin < 0 || m.value.end > text.size() || m.value.begin >= m.value.end)
            broken("a menu value out of place");
    return 0;
}
