/*
 * Hashes a text into 32 bits and formats that value as eight uppercase hex digits. Each
 * character's low byte drives four separate byte lanes, each through its own table, and each lane
 * yields one byte of the result.
 */
#include "library/TGLStringHasher.h"

std::uint32_t TGLStringHasher::HashValue(const QString& text)
{
    std::uint8_t h1 = 0, h2 = 0, h3 = 0, h4 = 0;
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    for (; p != end; ++p) {
        // A character above U+00FF counts with its low byte only.
        const auto b = static_cast<std::uint8_t>(p->unicode() & 0xFF);
        h1 = Lanes[0][h1 ^ b];
        h2 = Lanes[1][h2 ^ b];
        h3 = Lanes[2][h3 ^ b];
        h4 = Lanes[3][h4 ^ b];
    }
    // The first lane's byte becomes the top byte and the fourth lane's byte the bottom one.
    return (std::uint32_t(h1) << 24) | (std::uint32_t(h2) << 16) | (std::uint32_t(h3) << 8) | h4;
}

QString TGLStringHasher::HashString(const QString& text) const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::uint32_t value = HashValue(text);
    QString out(8, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i)
        out[i] = QLatin1Char(kDigits[(value >> (28 - 4 * i)) & 0xF]);
    return out;
}
