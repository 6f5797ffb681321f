#include "platform/FoldedText.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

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

bool nameOrderLess(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void sortNameOrder(QStringList& names)
{
    // Names in ASCII, nearly all, are compared through their lower-case
    // bytes, made once each; a name beyond ASCII through nameOrderLess.
    struct Keyed {
        QByteArray lower;
        bool ascii = true;
        qsizetype index = 0;
    };
    std::vector<Keyed> keyed(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        Keyed& k = keyed[size_t(i)];
        k.index = i;
        k.lower.resize(names[i].size());
        for (qsizetype c = 0; c < names[i].size() && k.ascii; ++c) {
            const char16_t u = names[i][c].unicode();
            k.ascii = u < 0x80;
            k.lower[c] = char(lowerAscii(u));
        }
    }
    std::sort(keyed.begin(), keyed.end(), [&names](const Keyed& a, const Keyed& b) {
        if (!a.ascii || !b.ascii)
            return nameOrderLess(names[a.index], names[b.index]);
        const int folded = a.lower.compare(b.lower);
        return folded != 0 ? folded < 0 : names[a.index] < names[b.index];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const Keyed& k : keyed)
        sorted << names[k.index];
    names = std::move(sorted);
}

}  // namespace platform
