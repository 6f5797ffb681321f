#include "platform/FoldedText.h"

#include <QString>

#include <cstdint>

namespace platform {
namespace {

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

}  // namespace

std::size_t foldedHash(QStringView name)
{
    // Beyond ASCII the folded text may differ in length, and a few letters
    // fold into ASCII ones: it is made, and hashed as an ASCII name is.
    const bool ascii = isAscii(name);
    const QString folded = ascii ? QString() : name.toString().toCaseFolded();
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the folded units
    for (QChar c : ascii ? name : QStringView(folded)) {
        h ^= lowerAscii(c.unicode());
        h *= 1099511628211ull;
    }
    // Mixed, so that the low bits, which pick a bucket, depend on every unit.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return std::size_t(h);
}

bool foldedEqual(QStringView a, QStringView b)
{
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (lowerAscii(a[i].unicode()) != lowerAscii(b[i].unicode()))
                return false;
        return true;
    }
    return a.toString().toCaseFolded() == b.toString().toCaseFolded();
}

}  // namespace platform
