// The lexer that every reader of modders' Python goes through.

#include "core/PythonSource.h"

#include "core/PythonCheck.h"

#include <QRandomGenerator>

using namespace core;

namespace {

// The tokens of a text as "kind:text", NewLines as "NL", the End left out.
QStringList tokens(const QByteArray& text)
{
    // Indexed by int(t.kind), so this table has to follow the order in which PyKind lists its
    // kinds. If that enum is reordered, every token gets the wrong label.
    static const char* kinds[] = {"Name", "Num", "Str", "Op", "Com", "Err", "NL", "End"};
    QStringList out;
    PyLexer lexer(text);
    // The End token stops the loop and is never printed. Each token's text is cut from the same
    // bytes the lexer was built over.
    for (PyToken t = lexer.next(); t.kind != PyKind::End; t = lexer.next()) {
        // NewLine tokens print as a bare NL, so the expected lists never spell out line-end bytes.
        // A text with no final line end still gets one, as in the prefix case below.
        if (t.kind == PyKind::NewLine)
            out << QStringLiteral("NL");
        else
            out << QString::fromLatin1(kinds[int(t.kind)]) + QLatin1Char(':')
                       + QString::fromLatin1(tokenText(text, t).toByteArray());
    }
    return out;
}

// The logical lines as their code tokens joined by one blank; comment lines as "#".
QStringList logicalLines(const QByteArray& text)
{
    // Builds one entry per logical line. A line that holds only a comment becomes "#", and none of
    // its tokens are printed.
    QStringList out;
    PyLines lines(text);
    PyLine line;
    while (lines.next(line)) {
        if (line.isComment()) {
            out << QStringLiteral("#");
            continue;
        }
        QStringList parts;
        // Tokens are joined by single blanks whatever the source spacing was. So a bracket open
        // over three lines reads "b = { 'k' : 'v' , }", and the comment inside it is not part of
        // line.code.
        for (const PyToken& t : line.code)
            parts << QString::fromLatin1(tokenText(text, t).toByteArray());
        out << parts.join(QLatin1Char(' '));
    }
    return out;
}

TEST(PythonSourceTest, CommentsAndStringsHideWhatIsInsideThem)
{
    // A # inside a string starts no comment, and quotes inside a comment start no string. The
    // other quote kind, an escaped quote and a triple-quoted body all stay inside one Str token.
    EXPECT_EQ(tokens("menuGroup = 'Fed # Ships' # menuGroup = 'x'\n"),
              (QStringList{"Name:menuGroup", "Op:=", "Str:'Fed # Ships'", "Com:# menuGroup = 'x'", "NL"}));
    EXPECT_EQ(tokens("s = \"it's\" + 'say \"hi\"' + 'a\\'b' + \"\"\"x'''\"y\"\"\"\n"),
              (QStringList{"Name:s", "Op:=", "Str:\"it's\"", "Op:+", "Str:'say \"hi\"'", "Op:+", "Str:'a\\'b'",
                           "Op:+", "Str:\"\"\"x'''\"y\"\"\"", "NL"}));
    // Prefixes belong to the literal; a name that only looks like one does not.
    EXPECT_EQ(tokens("r'\\d' U\"u\" uR'x' Br'b' rb'c' ru'no' rx'no'"),
              (QStringList{"Str:r'\\d'", "Str:U\"u\"", "Str:uR'x'", "Str:Br'b'", "Str:rb'c'", "Name:ru",
                           "Str:'no'", "Name:rx", "Str:'no'", "NL"}));
    // Operators are taken longest first, so "**=" is one token and "<>" is kept. In "0x1e+5" the e
    // is a hex digit, so the number ends there and "+" is an operator. In "1e-5" the e is an
    // exponent, so the sign stays with it.
    EXPECT_EQ(tokens("a==b!=c<>d<=e>=f**=g//h.5 1e-5 0x1e+5"),
              (QStringList{"Name:a", "Op:==", "Name:b", "Op:!=", "Name:c", "Op:<>", "Name:d", "Op:<=", "Name:e",
                           "Op:>=", "Name:f", "Op:**=", "Name:g", "Op://", "Name:h", "Num:.5", "Num:1e-5",
                           "Num:0x1e", "Op:+", "Num:5", "NL"}));
}

TEST(PythonSourceTest, LogicalLinesFollowLineEndsBracketsAndBackslashes)
{
    // All three line-end kinds are mixed in one text, giving six logical lines. The blank-only
    // lines yield nothing, "# alone" yields "#", and the triple-quoted string keeps its CR LF and
    // its "#" as part of the string.
    const QByteArray text = "a = 1\r\n"          // CR LF
                            "b = {\n"            // LF, a bracket open over three lines
                            "  'k': 'v', # c\r"  // a lone CR, a comment inside
                            "}\r\n"
                            "   # alone\n"
                            "\n\t\n"
                            "c = 1 + \\\r\n"     // a backslash joins the next line
                            "  2\r"
                            "d = '''x\r\n# not a comment\r\ny'''\n"
                            "e";                 // no line end at the end
    EXPECT_EQ(logicalLines(text), (QStringList{"a = 1", "b = { 'k' : 'v' , }", "#", "c = 1 + 2",
                                               "d = '''x\r\n# not a comment\r\ny'''", "e"}));
    // indent is the leading whitespace of each logical line. Only the comment line has one (three
    // blanks); the bracket and backslash continuations give "b" and "c" no indent.
    PyLines lines(text);
    PyLine line;
    QStringList indents;
    while (lines.next(line))
        indents << QString::fromLatin1(line.indent(text).toByteArray());
    EXPECT_EQ(indents, (QStringList{"", "", "   ", "", "", ""}));
}

TEST(PythonSourceTest, MalformedTextNeverStopsTheWalk)
{
    // An unclosed literal ends at its line end: the next line is read as usual.
    EXPECT_EQ(logicalLines("a = 'open\r\nmenuGroup = 'B'\r\n"), (QStringList{"a = 'open", "menuGroup = 'B'"}));
    // A lone CR ends an unclosed literal just as CR LF does.
    EXPECT_EQ(logicalLines("a = 'open\rb = 1\r"), (QStringList{"a = 'open", "b = 1"}));
    // An unclosed triple quote is the exception: it runs to the end of the text, line ends
    // included, so the rest becomes one logical line.
    EXPECT_EQ(logicalLines("a = \"\"\"never closed\nb = 1\n"), (QStringList{"a = \"\"\"never closed\nb = 1\n"}));
    // Closing brackets too many, bytes Python refuses, a backslash at the end.
    EXPECT_EQ(tokens(QByteArray("x)]\0\xe9$ \\", 8)),
              (QStringList{"Name:x", "Op:)", "Op:]", QString("Err:") + QChar(0), QString::fromLatin1("Err:\xe9"), "Err:$", "Err:\\", "NL"}));
    // Empty text yields only End, so it has no NL, unlike the nonempty texts above.
    EXPECT_TRUE(tokens("").isEmpty());
    // A comment on the last line with no line end is still its own logical line.
    EXPECT_EQ(logicalLines("# only\r\n#"), (QStringList{"#", "#"}));

    // Random bytes: every token lies after the one before it and inside the
    // text, and the walk ends.
    QRandomGenerator random(15);
    // The explicit length 26 keeps the NUL and the 0xff byte after it; from a plain C string the
    // copy would stop at the NUL.
    const QByteArray alphabet("ab_1 \t\r\n\r\n'\"\\#()[]{}:=,.\0\xff", 26);
    for (int round = 0; round < 3000; ++round) {
        // With seed 15 every round is repeatable. bounded(1, 120) excludes its upper end, so
        // lengths run from 1 to 119 bytes.
        QByteArray text(qsizetype(random.bounded(1, 120)), 'x');
        for (char& c : text)
            c = alphabet[random.bounded(int(alphabet.size()))];
        PyLexer lexer(text);
        qsizetype last = 0;
        int count = 0;
        for (PyToken t = lexer.next(); t.kind != PyKind::End; t = lexer.next()) {
            // Tokens may touch but must never overlap or go back. The hex dump names the text that
            // failed, so the case can be replayed.
            ASSERT_GE(t.begin, last) << text.toHex().constData();
            ASSERT_LE(t.end, text.size());
            ASSERT_LE(t.lineBegin, t.begin);
            // size+1 allows one token per byte plus a final NewLine. A lexer that stopped
            // advancing would cross this bound and fail the test instead of looping forever.
            ASSERT_LE(++count, text.size() + 1);
            last = t.end;
            // The decoded value is thrown away. Decoding here only checks that malformed literals
            // return at all.
            if (t.kind == PyKind::String)
                (void)stringValue(text, t);
        }
        // A walk over logical lines may not yield more lines than the text has bytes.
        PyLines lines(text);
        PyLine line;
        int n = 0;
        while (lines.next(line))
            ASSERT_LE(++n, text.size());
        (void)dictStrings(text, QStringLiteral("a"), true);
        (void)assignedStrings(text, "a");
    }
}

TEST(PythonSourceTest, StringValuesAsPythonReadsThem)
{
    const struct {
        QByteArray literal;
        // nullopt marks a literal that stringValue refuses: a \x with a single hex digit, and an
        // unclosed literal.
        std::optional<QString> value;
    } cases[] = {
        {"'plain'", QString("plain")},
        {"\"O'Neil\"", QString("O'Neil")},
        {"'a\\'b\\\"c\\\\d'", QString("a'b\"c\\d")},
        {"'\\n\\r\\t\\a\\b\\f\\v'", QString("\n\r\t\a\b\f\v")},
        {"'\\x41\\102\\0\\q'", QString("AB") + QChar(0) + QString("\\q")},
        {"'\\x4'", std::nullopt},                       // Python refuses a short \x
        {"'data\\Models/Ships\\X.nif'", QString("data\\Models/Ships\\X.nif")},
        {"r'\\d\\''", QString("\\d\\'")},                // raw: the backslashes stay
        {"'\\u00e9'", QString("\\u00e9")},               // only a unicode literal knows \u
        {"u'\\u00e9\\x41'", QString::fromUtf8("\u00e9A")},
        {"'caf\xe9 \x80'", QString::fromUtf8("caf\u00e9 \u20ac")},  // bytes of the game's code page
        {"'''two\r\nlines'''", QString("two\nlines")},
        {"'joined\\\r\nline'", QString("joinedline")},
        {"''", QString()},
        {"'open", std::nullopt},
    };
    for (const auto& c : cases) {
        PyLexer lexer(c.literal);
        const PyToken t = lexer.next();
        // Each literal must first lex as one String token, so a failure here points at the lexer
        // rather than at decoding.
        ASSERT_EQ(t.kind, PyKind::String) << c.literal.constData();
        EXPECT_EQ(stringValue(c.literal, t), c.value) << c.literal.constData();
    }

    // Adjacent literals are one value.
    const QByteArray text = "x = 'Borg' \" Ships\" # c\n";
    PyLines lines(text);
    PyLine line;
    // The token indexes are 0 for x, 1 for = and 2 for the first literal; the comment is not in
    // line.code.
    ASSERT_TRUE(lines.next(line));
    size_t after = 0;
    // stringAt joins adjacent literals into one value and spans from the first quote to the last.
    // It sets after to the first code token past them, which here is the token count, since
    // nothing follows.
    const std::optional<PyString> joined = stringAt(text, line.code, 2, &after);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->value, "Borg Ships");
    EXPECT_EQ(text.mid(joined->begin, joined->end - joined->begin), "'Borg' \" Ships\"");
    EXPECT_EQ(after, line.code.size());
}

TEST(PythonSourceTest, LiteralsWrittenReadBackAndParse)
{
    const QString values[] = {"plain", "O'Neil", "say \"hi\"", "C:\\Mods\\", "tab\tcr\rlf\n", QString(QChar(1)) + "\x7f",
                              QString::fromUtf8("caf\u00e9 \u20ac"), ""};
    QList<QByteArray> files;
    for (const QString& value : values) {
        for (const char quote : {'\'', '"'}) {
            // Each value is written with both quote kinds. It must lex as a single token, decode
            // back to itself and, in a file of its own, parse as Python.
            const QByteArray lit = literal(value, quote);
            PyLexer lexer(lit);
            const PyToken t = lexer.next();
            // t.end equal to the literal's size shows that no escaped quote ended the literal
            // early.
            ASSERT_EQ(t.end, lit.size()) << lit.constData();
            EXPECT_EQ(stringValue(lit, t), value) << lit.constData();
            files << "x = " + lit + "\r\n";
        }
    }
    // literalBody escapes only the quote it is written inside: the apostrophe gets a backslash,
    // while the double quotes stay as they are.
    EXPECT_EQ(literalBody("it's \"so\"", '\''), "it\\'s \"so\"");
    EXPECT_PARSES_AS_PYTHON(files);
}

TEST(PythonSourceTest, KeysAreFoundWhereTheCodeSetsThemOnly)
{
    const QByteArray text = "# iconName = 'Commented'\r\n"
                            "desc = \"iconName = 'InAString'\"\r\n"
                            "  iconName = 'Indented' # a comment after it\r\n"
                            "iconName = GetIcon()\r\n"
                            "iconName = 'Joined' 'Up'\r\n"
                            "iconName = 'Then' + x\r\n"
                            "x.iconName = 'Attribute'\r\n"
                            "iconName == 'Compared'\r\n";
    // Only a bare name at the start of a logical line, followed by one "=" and strings alone,
    // counts; adjacent literals join. The commented line, the one inside a string, the call, the
    // "+" expression, the attribute and the comparison are all passed over.
    QStringList values;
    for (const PyString& s : assignedStrings(text, "iconName"))
        values << s.value;
    EXPECT_EQ(values, (QStringList{"Indented", "JoinedUp"}));

    const QByteArray dict = "# \"Name\": \"Commented\",\r\n"
                            "stats = {\r\n"
                            "\t'Name': 'First', \"Other\": \"Name\",\r\n"
                            "\t\"Name\" : \"Second\" }\r\n"
                            "call(\"Name\": \"Paren\")\r\n"
                            "d = {'Name': 'a' + b, 'sources': ['s1', 's2'], 'Name': r'Raw\\\\'}\r\n";
    // A value is taken after a key string and a colon, inside braces or parentheses. "Other":
    // "Name" gives nothing because "Name" there is a value, and 'a' + b gives nothing because it
    // is not a plain string.
    QStringList names;
    for (const PyString& s : dictStrings(dict, "Name"))
        names << s.value;
    EXPECT_EQ(names, (QStringList{"First", "Second", "Paren", "Raw\\\\"}));
    // With the third argument true, a key whose value is a list yields that list's first string
    // only. Without it, the list yields nothing.
    ASSERT_EQ(dictStrings(dict, "sources", true).size(), 1u);
    EXPECT_EQ(dictStrings(dict, "sources", true)[0].value, "s1");
    EXPECT_TRUE(dictStrings(dict, "sources").empty());
}

TEST(PythonSourceTest, NamesAndLineEnds)
{
    const struct {
        QString text, name;
    } cases[] = {{"Galaxy", "Galaxy"}, {"Reman Scimitar", "RemanScimitar"}, {"2nd Fleet", "_2ndFleet"},
                 {QString::fromUtf8("Kl\u00e9ber"), "Klber"}, {"---", ""}};
    // Per these cases, blanks and characters outside ASCII letters, digits and underscore are
    // dropped, and a leading digit gets an underscore. Nothing left gives an empty name.
    for (const auto& c : cases)
        EXPECT_EQ(pythonName(c.text), c.name);
    // The first line end found decides, so a mixed file follows its first line. A text with no
    // line end gets CR LF.
    EXPECT_EQ(lineEndOf("a\r\nb\n"), "\r\n");
    EXPECT_EQ(lineEndOf("a\nb\r\n"), "\n");
    EXPECT_EQ(lineEndOf("a\rb"), "\r");
    EXPECT_EQ(lineEndOf("a"), "\r\n");
}

}  // namespace
