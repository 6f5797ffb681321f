/*
 * Converts between QString and the game's single-byte code page, one character per byte. Bytes
 * below 0x80 and from 0xA0 up keep their value as the character; the 32 bytes in between come from
 * kHigh. byteFor is the reverse lookup used by toAnsi and ansiCanHold. toAnsi writes '?' for a
 * character the code page has no byte for.
 */
#include "platform/CodePage.h"

#include <array>

namespace platform {
namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte for a character, or -1 when the code page has none.
int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // A linear search over the 32 entries.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

}  // namespace

QString fromAnsi(const char* data, qsizetype size)
{
    // Each of the Size characters is written by the loop, so the uninitialized string ends up
    // fully set.
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out[i] = QChar((b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b));
    }
    return text;
}

QString fromAnsi(const QByteArray& bytes)
{
    return fromAnsi(bytes.constData(), bytes.size());
}

QByteArray toAnsi(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    toAnsi(text, bytes.data());
    return bytes;
}

void toAnsi(const QString& text, char* out)
{
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteFor(in[i].unicode());
        out[i] = static_cast<char>(b < 0 ? '?' : b);
    }
}

bool ansiCanHold(const QString& text)
{
    for (QChar c : text)
        if (byteFor(c.unicode()) < 0)
            return false;
    return true;
}

}  // namespace platform
