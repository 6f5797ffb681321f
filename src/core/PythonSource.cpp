/*
 * Reads Python plugin sources byte by byte and writes string values back into them. PyLexer::next
 * turns the text into tokens, keeping the read position, the start of the current physical line,
 * the bracket depth and whether the logical line holds code yet. PyLines gathers those tokens into
 * logical lines with their comments. stringValue and stringAt decode literals through the 8-bit
 * code page, and assignedStrings, forEachDictEntry and dictStrings look for name = "..." and
 * "key": "..." on each line. literalBody and literal go the other way, from a value to literal
 * bytes.
 */
#include "core/PythonSource.h"

#include "platform/CodePage.h"

#include <array>
#include <cstring>
#include <string_view>

namespace core {

namespace {

// What each byte can begin or continue; one look-up per byte, as thousands
// of large hardpoint files are read at once.
enum ByteClass : quint8 { Other, NameStart, Digit, Operator };

// Every byte not set below stays Other, bytes 128 to 255 included, so a non-ASCII byte never
// begins or continues a name.
constexpr std::array<ByteClass, 256> byteClasses()
{
    std::array<ByteClass, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c)
        classes[size_t(c)] = NameStart;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[size_t(c)] = NameStart;
    classes[size_t('_')] = NameStart;
    for (int c = '0'; c <= '9'; ++c)
        classes[size_t(c)] = Digit;
    for (const char c : std::string_view("()[]{}:,;.=+-*/%&|^~<>@`!"))
        classes[size_t(c)] = Operator;
    return classes;
}

constexpr std::array<ByteClass, 256> kByteClass = byteClasses();

// The cast to unsigned char makes bytes above 127 index 128 to 255 instead of a negative place.
ByteClass byteClass(char c)
{
    return kByteClass[static_cast<unsigned char>(c)];
}

bool isNameStart(char c)
{
    return byteClass(c) == NameStart;
}

bool isDigit(char c)
{
    return byteClass(c) == Digit;
}

bool isNameChar(char c)
{
    const ByteClass k = byteClass(c);
    return k == NameStart || k == Digit;
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Returns -1 for a byte that is no hex digit; the callers refuse the escape on any negative value.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether a name is a string prefix: r, u, b, ur, br, rb in any case.
bool stringPrefix(QByteArrayView name, bool* raw, bool* unicode)
{
    // A prefix has at most two letters, so a longer name is never one.
    if (name.size() > 2)
        return false;
    bool r = false, u = false, b = false;
    for (const char c : name) {
        // OR with 0x20 turns an ASCII capital into its small letter, so "R" and "r" take the same
        // case; other bytes fall to default.
        switch (c | 0x20) {
        case 'r':
            if (r)
                return false;
            r = true;
            break;
        case 'u':
            if (u || r)  // "ru" is no prefix
                return false;
            u = true;
            break;
        case 'b':
            if (b)
                return false;
            b = true;
            break;
        default:
            return false;
        }
    }
    // "ub" and "bu" are refused. "br" and "rb" give raw, "u" gives unicode and "ur" both. Raw and
    // Unicode are written only when the name is a prefix.
    if (u && b)
        return false;
    *raw = r;
    *unicode = u;
    return true;
}

// The length of the operator at the start of Rest: three characters for
// "**=", "//=", ">>=", "<<="; two for "**", "//", "<<", ">>", "<>", "->" and
// an operator followed by "="; else one.
qsizetype operatorLength(QByteArrayView rest)
{
    // Rest is never empty, as next() calls this only while the position is inside the text. For
    // ">>=" the doubled test gives 3, for "!=" the "=" test gives 2, for "->" the last test gives
    // 2.
    const char c = rest[0];
    const char c1 = rest.size() > 1 ? rest[1] : '\0';
    const char c2 = rest.size() > 2 ? rest[2] : '\0';
    const bool doubled = c1 == c && (c == '*' || c == '/' || c == '<' || c == '>');
    if (doubled)
        return c2 == '=' ? 3 : 2;
    if (c1 == '=' && QByteArrayView("=!<>+-*/%&|^").contains(c))
        return 2;
    if ((c == '<' && c1 == '>') || (c == '-' && c1 == '>'))
        return 2;
    return 1;
}

}  // namespace

// Moves i past exactly one line end, so CR LF, a lone CR and a lone LF each count as one line.
void PyLexer::lineEndAt(qsizetype& i) const
{
    // i is on a CR or an LF; CR LF counts as one line end.
    if (m_text[i] == '\r' && i + 1 < m_text.size() && m_text[i + 1] == '\n')
        ++i;
    ++i;
}

// Begin is where the prefix starts and Quote where the opening quote is, so prefix is 0 to 2; for
// r'a' it is 1. The token always goes up to its closing quotes, or to the line end or text end
// when unclosed.
PyToken PyLexer::string(qsizetype begin, qsizetype quote)
{
    const qsizetype n = m_text.size();
    PyToken t;
    t.kind = PyKind::String;
    t.begin = begin;
    t.lineBegin = m_lineBegin;
    t.prefix = quint8(quote - begin);
    const char q = m_text[quote];
    // Three equal quotes open a triple-quoted literal; '' followed by another byte is an empty
    // single-quoted one.
    const bool triple = quote + 2 < n && m_text[quote + 1] == q && m_text[quote + 2] == q;
    t.quotes = triple ? 3 : 1;
    qsizetype i = quote + t.quotes;
    while (true) {
        if (i >= n) {
            t.closed = false;
            t.end = n;
            break;
        }
        const char c = m_text[i];
        // A backslash takes the byte after it, so an escaped quote never closes the literal; an
        // escaped line end goes on on the next line even in a single-quoted one, and the line
        // start moves with it.
        if (c == '\\') {
            ++i;
            if (i < n && isLineEnd(m_text[i])) {
                lineEndAt(i);
                m_lineBegin = i;
            } else if (i < n) {
                ++i;
            }
            continue;
        }
        if (isLineEnd(c)) {
            if (!triple) {
                // Unclosed on its line: it ends there, the line end stays.
                t.closed = false;
                t.end = i;
                break;
            }
            lineEndAt(i);
            m_lineBegin = i;
            continue;
        }
        if (c == q && (!triple || (i + 2 < n && m_text[i + 1] == q && m_text[i + 2] == q))) {
            t.end = i + t.quotes;
            break;
        }
        ++i;
    }
    // An unclosed single-quoted literal ends before its line end, so the next call still sees that
    // line end and can end the logical line.
    m_pos = t.end;
    return t;
}

PyToken PyLexer::next()
{
    const qsizetype n = m_text.size();
    while (true) {
        // At the text's end one NewLine is given if the last line held code; after that every call
        // gives a token at the end with the token's default kind.
        if (m_pos >= n) {
            PyToken t;
            t.begin = t.end = n;
            t.lineBegin = m_lineBegin;
            if (m_code) {
                // The last logical line ends with the text.
                m_code = false;
                t.kind = PyKind::NewLine;
            }
            return t;
        }
        const char c = m_text[m_pos];
        if (c == ' ' || c == '\t' || c == '\f') {
            ++m_pos;
            continue;
        }
        // Line ends inside brackets, or after a line with no code, end no logical line. For "x =
        // (1,\n 2)\n" only the second LF gives a NewLine.
        if (isLineEnd(c)) {
            const qsizetype begin = m_pos;
            lineEndAt(m_pos);
            // The NewLine keeps the start of the line it ends, while the lexer moves on to the
            // next line's start.
            const qsizetype lineBegin = m_lineBegin;
            m_lineBegin = m_pos;
            if (m_depth == 0 && m_code) {
                m_code = false;
                PyToken t;
                t.kind = PyKind::NewLine;
                t.begin = begin;
                t.end = m_pos;
                t.lineBegin = lineBegin;
                return t;
            }
            continue;
        }
        PyToken t;
        t.begin = m_pos;
        t.lineBegin = m_lineBegin;
        // The comment stops before its CR or LF, so the line end is read on the next turn. The CR
        // search goes no further than the first LF.
        if (c == '#') {
            // Plugins are mostly comment boxes: their line ends are found by memchr.
            const char* from = m_text.data() + m_pos;
            const char* end = m_text.data() + n;
            const void* lf = std::memchr(from, '\n', size_t(end - from));
            const char* stop = lf ? static_cast<const char*>(lf) : end;
            if (const void* cr = std::memchr(from, '\r', size_t(stop - from)))
                stop = static_cast<const char*>(cr);
            t.kind = PyKind::Comment;
            t.end = m_pos = stop - m_text.data();
            return t;
        }
        // A continuation backslash marks no code, so a line holding only it and blanks gives no
        // NewLine.
        if (c == '\\' && m_pos + 1 < n && isLineEnd(m_text[m_pos + 1])) {
            // The logical line goes on on the next physical line.
            ++m_pos;
            lineEndAt(m_pos);
            m_lineBegin = m_pos;
            continue;
        }
        // Every token below is code, so the logical line now needs a NewLine at its end.
        m_code = true;
        if (isNameStart(c)) {
            qsizetype i = m_pos + 1;
            while (i < n && isNameChar(m_text[i]))
                ++i;
            bool raw = false, unicode = false;
            // A name right before a quote is a prefix only when stringPrefix takes it: rb"x" is
            // one string, while x"y" is a name and then a string.
            if (i < n && (m_text[i] == '\'' || m_text[i] == '"')
                && stringPrefix(m_text.sliced(m_pos, i - m_pos), &raw, &unicode)) {
                PyToken s = string(m_pos, i);
                s.raw = raw;
                s.unicode = unicode;
                return s;
            }
            t.kind = PyKind::Name;
            t.end = m_pos = i;
            return t;
        }
        if (c == '\'' || c == '"')
            return string(m_pos, m_pos);
        // A number also begins with ".5". It takes name bytes and dots, and a sign after e or E,
        // except in a 0x number: "1e-5" is one token, while "0x1e+2" stops before "+".
        if (isDigit(c) || (c == '.' && m_pos + 1 < n && isDigit(m_text[m_pos + 1]))) {
            qsizetype i = m_pos + 1;
            while (i < n) {
                const char d = m_text[i];
                const bool sign = (d == '+' || d == '-') && (m_text[i - 1] | 0x20) == 'e' && !(c == '0' && i > m_pos + 1
                                  && (m_text[m_pos + 1] | 0x20) == 'x');
                if (!isNameChar(d) && d != '.' && !sign)
                    break;
                ++i;
            }
            t.kind = PyKind::Number;
            t.end = m_pos = i;
            return t;
        }
        t.kind = PyKind::Op;
        // Brackets are never part of a longer operator, so the depth changes only on the one-byte
        // path below.
        if (const qsizetype length = operatorLength(m_text.sliced(m_pos)); length > 1) {
            t.end = m_pos = m_pos + length;
            return t;
        }
        // A byte that belongs to no class, such as "$" or any non-ASCII byte, becomes a one-byte
        // Error token.
        if (byteClass(c) != Operator) {
            t.kind = PyKind::Error;
        } else if (c == '(' || c == '[' || c == '{') {
            ++m_depth;
        } else if ((c == ')' || c == ']' || c == '}') && m_depth > 0) {
            --m_depth;
        }
        t.end = ++m_pos;
        return t;
    }
}

// The blanks between the line's start and its first token. The line must hold a token, which every
// line PyLines::next returns does.
QByteArrayView PyLine::indent(QByteArrayView text) const
{
    const PyToken& first = code.empty() ? comments.front() : code.front();
    return text.sliced(first.lineBegin, first.begin - first.lineBegin);
}

// A comment on a line of its own comes back as a line with no code; a comment after code joins
// that line, which ends at its NewLine. Each line returned holds at least one token.
bool PyLines::next(PyLine& line)
{
    line.code.clear();
    line.comments.clear();
    while (true) {
        const PyToken t = m_lexer.next();
        switch (t.kind) {
        case PyKind::Comment:
            line.comments.push_back(t);
            if (line.code.empty()) {
                line.end = t.end;
                return true;
            }
            break;
        case PyKind::NewLine:
            line.end = t.end;
            return true;
        case PyKind::End:
            return false;  // a NewLine ended any code before it
        default:
            line.code.push_back(t);
        }
    }
}

std::optional<QString> stringValue(QByteArrayView text, const PyToken& t)
{
    if (t.kind != PyKind::String || !t.closed)
        return std::nullopt;
    const qsizetype from = t.begin + t.prefix + t.quotes;
    const qsizetype to = t.end - t.quotes;
    const QByteArrayView body = text.sliced(from, to - from);
    // Most literals hold neither an escape nor a line end: their bytes are the value.
    if (!body.contains('\\') && !body.contains('\r') && !body.contains('\n'))
        return platform::fromAnsi(body.data(), body.size());
    QString value;
    QByteArray bytes;  // bytes of the code page not yet added to value
    const auto flush = [&] {
        value += platform::fromAnsi(bytes);
        bytes.clear();
    };
    for (qsizetype i = from; i < to; ++i) {
        const char c = text[i];
        if (isLineEnd(c)) {
            // Python reads every line end of a source file as LF.
            if (c == '\r' && i + 1 < to && text[i + 1] == '\n')
                ++i;
            bytes += '\n';
            continue;
        }
        // A backslash as the body's last byte is kept as it stands.
        if (c != '\\' || i + 1 >= to) {
            bytes += c;
            continue;
        }
        const char e = text[++i];
        // Stepping back makes the escaped byte be read again as an ordinary byte on the next turn:
        // r"\n" gives a backslash and an n.
        if (t.raw) {
            // A raw literal keeps the backslash and what it escapes.
            bytes += '\\';
            --i;
            continue;
        }
        switch (e) {
        case '\\':
        case '\'':
        case '"':
            bytes += e;
            break;
        case 'a':
            bytes += '\a';
            break;
        case 'b':
            bytes += '\b';
            break;
        case 'f':
            bytes += '\f';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'v':
            bytes += '\v';
            break;
        case '\r':
            // A backslash at a line's end joins the next line.
            if (i + 1 < to && text[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            break;
        case 'x': {
            const int hi = i + 1 < to ? hexValue(text[i + 1]) : -1;
            const int lo = i + 2 < to ? hexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return std::nullopt;  // Python refuses a short \x
            i += 2;
            // In a unicode literal \xe9 is the code point U+00E9; elsewhere it is the byte 0xE9,
            // read through the code page.
            if (t.unicode) {
                flush();
                value += QChar(char16_t(hi * 16 + lo));
            } else {
                bytes += char(hi * 16 + lo);
            }
            break;
        }
        case 'u':
        case 'U': {
            const int digits = e == 'u' ? 4 : 8;
            if (!t.unicode) {
                bytes += '\\';
                bytes += e;
                break;
            }
            char32_t code = 0;
            for (int k = 1; k <= digits; ++k) {
                const int h = i + k < to ? hexValue(text[i + k]) : -1;
                if (h < 0)
                    return std::nullopt;
                code = code * 16 + char32_t(h);
            }
            // Above U+10FFFF no code point exists; \U0001F600 becomes one code point, two UTF-16
            // units in the QString.
            if (code > 0x10FFFF)
                return std::nullopt;
            i += digits;
            flush();
            value += QString::fromUcs4(&code, 1);
            break;
        }
        default:
            // Up to three octal digits from the first one; the for loop's step comes after, hence
            // the step back. "\101" gives "A"; "\400" gives byte 0 in a plain literal but U+0100
            // in a unicode one.
            if (e >= '0' && e <= '7') {
                int code = 0;
                int digits = 0;
                while (digits < 3 && i < to && text[i] >= '0' && text[i] <= '7') {
                    code = code * 8 + (text[i] - '0');
                    ++i;
                    ++digits;
                }
                --i;
                if (t.unicode) {
                    flush();
                    value += QChar(char16_t(code));
                } else {
                    bytes += char(code & 0xFF);
                }
            } else {
                // An escape Python does not know keeps its backslash.
                bytes += '\\';
                bytes += e;
            }
        }
    }
    flush();
    return value;
}

// Neighbouring literals join as in Python: "A" "B" gives "AB", spanning from the first literal's
// begin to the last one's end, with the first one's quote. If any part cannot be decoded, there is
// no value. Next gets the index after the last literal.
std::optional<PyString> stringAt(QByteArrayView text, const std::vector<PyToken>& code, size_t i, size_t* next)
{
    if (i >= code.size() || code[i].kind != PyKind::String)
        return std::nullopt;
    PyString result;
    result.begin = code[i].begin;
    result.quote = text[code[i].begin + code[i].prefix];
    for (; i < code.size() && code[i].kind == PyKind::String; ++i) {
        const std::optional<QString> part = stringValue(text, code[i]);
        if (!part)
            return std::nullopt;
        result.value += *part;
        result.end = code[i].end;
    }
    if (next)
        *next = i;
    return result;
}

// Makes text that stringValue reads back as Value inside Quote. Only the chosen quote is escaped,
// so a"b in double quotes becomes a\"b while ' stays as it is.
QString literalBody(const QString& value, char quote)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == '\\') {
            out += QStringLiteral("\\\\");
        } else if (u == char16_t(quote)) {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\n') {
            out += QStringLiteral("\\n");
        } else if (u == '\r') {
            out += QStringLiteral("\\r");
        } else if (u == '\t') {
            out += QStringLiteral("\\t");
        } else if (u < 0x20 || u == 0x7F) {
            // Other control characters become two hex digits: U+0001 gives \x01.
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

// The literal has no prefix; characters above ASCII go through the code page as they stand.
QByteArray literal(const QString& value, char quote)
{
    return quote + platform::toAnsi(literalBody(value, quote)) + quote;
}

// Only lines whose right side is nothing but literals, or literals and then ";", count: Name = "A"
// "B" gives "AB", while Name = "A" + x gives nothing. Values come in the order of the text.
std::vector<PyString> assignedStrings(QByteArrayView text, QByteArrayView name)
{
    std::vector<PyString> found;
    PyLines lines(text);
    PyLine line;
    while (lines.next(line)) {
        const std::vector<PyToken>& code = line.code;
        if (code.size() < 3 || !isName(text, code[0], name) || !isOp(text, code[1], "="))
            continue;
        size_t after = 0;
        std::optional<PyString> value = stringAt(text, code, 2, &after);
        if (value && (after == code.size() || isOp(text, code[after], ";")))
            found.push_back(std::move(*value));
    }
    return found;
}

// Works line by line; a dict spread over lines is one logical line, as its brackets hold the depth
// above zero. Each literal run followed by ":" is a key, visited even when its value is no
// literal.
void forEachDictEntry(QByteArrayView text, const std::function<void(const PyDictEntry&)>& visit, bool firstOfList)
{
    PyLines lines(text);
    PyLine line;
    const auto closes = [&](const std::vector<PyToken>& code, size_t i) {
        return i < code.size()
               && (isOp(text, code[i], ",") || isOp(text, code[i], "}") || isOp(text, code[i], "]")
                   || isOp(text, code[i], ")"));
    };
    while (lines.next(line)) {
        const std::vector<PyToken>& code = line.code;
        for (size_t i = 0; i < code.size(); ++i) {
            if (code[i].kind != PyKind::String)
                continue;
            size_t colon = 0;
            std::optional<PyString> key = stringAt(text, code, i, &colon);
            // A key that cannot be decoded is skipped with its whole run, so no later part of that
            // run is taken for a key.
            if (!key) {
                while (i + 1 < code.size() && code[i + 1].kind == PyKind::String)
                    ++i;
                continue;
            }
            // The loop's step then lands on the token after the key run, which a value literal
            // after ":" passes as no key, since a "," or a bracket follows it.
            i = colon - 1;  // the walk goes on after the key
            if (colon >= code.size() || !isOp(text, code[colon], ":"))
                continue;
            PyDictEntry entry;
            entry.key = std::move(key->value);
            size_t v = colon + 1;
            // With FirstOfList, "key": ["a", "b"] gives "a", as the "[" is skipped and "a" is
            // followed by ",".
            if (firstOfList && v < code.size() && isOp(text, code[v], "["))
                ++v;
            size_t after = 0;
            std::optional<PyString> value = stringAt(text, code, v, &after);
            if (value && closes(code, after))
                entry.value = std::move(value);
            visit(entry);
        }
    }
}

// Every matching entry with a literal value is kept, duplicates too, in the order of the text.
std::vector<PyString> dictStrings(QByteArrayView text, const QString& key, bool firstOfList)
{
    std::vector<PyString> found;
    forEachDictEntry(
        text,
        [&](const PyDictEntry& entry) {
            if (entry.key == key && entry.value)
                found.push_back(*entry.value);
        },
        firstOfList);
    return found;
}

// For a . b . ( the parts are a and b, and Next points at the last "." because no name follows it;
// a first token that is no name gives no parts.
std::vector<QByteArrayView> dottedName(QByteArrayView text, const std::vector<PyToken>& code, size_t i,
                                       size_t* next)
{
    std::vector<QByteArrayView> parts;
    while (i < code.size() && code[i].kind == PyKind::Name) {
        parts.push_back(tokenText(text, code[i]));
        ++i;
        if (i + 1 < code.size() && isOp(text, code[i], ".") && code[i + 1].kind == PyKind::Name)
            ++i;
        else
            break;
    }
    if (next)
        *next = i;
    return parts;
}

// Keeps only ASCII letters, digits and "_", and puts "_" before a leading digit: "12 Ship-A" gives
// "_12ShipA". Nothing kept gives the empty text.
QString pythonName(const QString& text)
{
    QString name;
    name.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() < 128 && isNameChar(char(c.unicode())))
            name.append(c);
    if (!name.isEmpty() && name.front().isDigit())
        name.prepend(QLatin1Char('_'));
    return name;
}

// The kind of the text's first line end: "a\rb\n" gives "\r"; a text without line ends gives
// "\r\n".
QByteArray lineEndOf(QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            return QByteArrayLiteral("\n");
        if (text[i] == '\r')
            return i + 1 < text.size() && text[i + 1] == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\r\n");
}

}  // namespace core
