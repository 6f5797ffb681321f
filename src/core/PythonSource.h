#pragma once
// Python files that modders write (ship plugins, ship scripts, hardpoints,
// sound plugins), read the way the game's Python reads them. Every reader of
// such a file finds its keys and values through this one lexer, so that a
// key inside a comment or inside another string is never taken for one; and
// every rewrite replaces only the byte ranges the lexer reports, so that a
// file keeps every other byte.
//
// What it knows: "#" comments; strings in either quote, with escapes, triple
// quotes and the prefixes r, u, b (any case, "ur", "br", "rb"); line ends
// CR LF, LF or a lone CR; lines continued inside brackets or by a backslash.
// The text is the file's bytes (Windows-1252); offsets are byte offsets.
//
// Malformed input never stops it: an unclosed string ends at its line end
// (a triple-quoted one at the end of the file) and is marked unclosed, a
// closing bracket too many is taken as an operator, any other byte that
// Python would refuse (a NUL, a byte above 127 outside a string) is a token
// of its own. Each call moves forward by at least one byte, so a walk ends.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace core {

enum class PyKind : quint8 {
    Name,     // an identifier or keyword
    Number,
    String,   // one literal with its prefix and quotes
    Op,       // an operator or delimiter ("=", "==", "(", ".", ...)
    Comment,  // "#" up to the line end (the line end not included)
    Error,    // one byte Python would refuse here
    NewLine,  // the end of a logical line that holds code: its line end, or empty at the end of the text
    End,      // the end of the text
};

struct PyToken {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype lineBegin = 0;  // where the physical line that holds `begin` starts
    PyKind kind = PyKind::End;
    // Strings only:
    quint8 prefix = 0;        // letters before the opening quote
    quint8 quotes = 0;        // 1, or 3 for a triple-quoted literal
    bool raw = false;
    bool unicode = false;
    bool closed = true;       // false: the literal runs to its line end (or the text's end) unclosed
};

// Token after token, comments and NewLines included.
class PyLexer {
public:
    explicit PyLexer(QByteArrayView text) : m_text(text) {}
    // The next token; End (again and again) once the text is used up.
    PyToken next();

private:
    void lineEndAt(qsizetype& i) const;
    PyToken string(qsizetype begin, qsizetype quote);

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    qsizetype m_lineBegin = 0;
    int m_depth = 0;
    bool m_code = false;  // the logical line in progress holds code
};

// A logical line with its code, or a comment line standing alone.
struct PyLine {
    std::vector<PyToken> code;      // the code tokens, without the NewLine that ends them
    std::vector<PyToken> comments;  // comments inside the logical line; for a comment line its one comment
    qsizetype end = 0;              // past the line end that closes it (a comment line: past the comment)

    bool isComment() const { return code.empty(); }
    // The blanks in front of the line's first token (or of its comment).
    QByteArrayView indent(QByteArrayView text) const;
};

// The file's logical lines and comment lines in order; blank lines are skipped.
class PyLines {
public:
    explicit PyLines(QByteArrayView text) : m_text(text), m_lexer(text) {}
    // Fills Line with the next one; false at the end.
    bool next(PyLine& line);
    QByteArrayView text() const { return m_text; }

private:
    QByteArrayView m_text;
    PyLexer m_lexer;
};

// The bytes of a token.
inline QByteArrayView tokenText(QByteArrayView text, const PyToken& t)
{
    return text.sliced(t.begin, t.end - t.begin);
}
// Whether a token is that operator, or that name.
inline bool isOp(QByteArrayView text, const PyToken& t, QByteArrayView op)
{
    if (t.kind != PyKind::Op || t.end - t.begin != op.size())
        return false;
    return op.size() == 1 ? text[t.begin] == op[0] : tokenText(text, t) == op;
}
inline bool isName(QByteArrayView text, const PyToken& t, QByteArrayView name)
{
    return t.kind == PyKind::Name && t.end - t.begin == name.size() && tokenText(text, t) == name;
}

// The value of one string literal, escapes undone as Python undoes them
// (bytes in the game's code page); none for an unclosed literal or an
// escape Python refuses (a short "\x").
std::optional<QString> stringValue(QByteArrayView text, const PyToken& literal);

// A string value as the file spells it: adjacent literals are one value
// ('a' "b" is "ab"); [begin, end) covers all of them.
struct PyString {
    QString value;
    qsizetype begin = 0;
    qsizetype end = 0;
    char quote = '\'';  // the quote of the first literal
};

// The string value that starts at code[i], and in *next the index after it;
// none when code[i] is no closed literal.
std::optional<PyString> stringAt(QByteArrayView text, const std::vector<PyToken>& code, size_t i,
                                 size_t* next = nullptr);

// The literal's inside for a value, as a literal in Quote writes it: the
// backslash, that quote, CR, LF, TAB and the other control characters escaped.
QString literalBody(const QString& value, char quote);
// The whole literal, quotes included, in the game's code page.
QByteArray literal(const QString& value, char quote);

// The value a logical line assigns to a plain name, for each line
// "<name> = <string>" (the name first on its line after blanks, the string
// the whole right side), in file order.
std::vector<PyString> assignedStrings(QByteArrayView text, QByteArrayView name);

// Every dictionary entry "<key>: <value>" whose key is a string, in file
// order: the key, and the value when it is a string
// followed by "," or a closing bracket. With firstOfList a value may also be
// a list, and its first item is taken ('sources': [ 'a', 'b' ] gives "a").
struct PyDictEntry {
    QString key;
    std::optional<PyString> value;
};
void forEachDictEntry(QByteArrayView text, const std::function<void(const PyDictEntry&)>& visit,
                      bool firstOfList = false);
// The string values of the entries whose key is Key.
std::vector<PyString> dictStrings(QByteArrayView text, const QString& key, bool firstOfList = false);

// A dotted name "a.b.c" starting at code[i]: its parts, and in *next the
// index after it; empty when code[i] is no name.
std::vector<QByteArrayView> dottedName(QByteArrayView text, const std::vector<PyToken>& code, size_t i,
                                       size_t* next = nullptr);

// A text as a Python name: every character that is not an ASCII letter,
// digit or "_" dropped, "_" put in front when it would start with a digit;
// empty when nothing is left.
QString pythonName(const QString& text);

// The file's first line end ("\r\n" when it has none).
QByteArray lineEndOf(QByteArrayView text);

}  // namespace core
