/*
 * Checks TGLStringHasher, which hashes a string through its byte lanes and formats the result as
 * eight hex digits. The tests cover the lanes themselves, a few fixed vectors, the rule that only
 * a character's low byte counts, and agreement between HashString and HashValue.
 */
#include "library/TGLStringHasher.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

TEST(TGLStringHasher, EachLaneIsAPermutation)
{
    // Sorting each lane must give 0 to 255 in order, so every lane holds each byte value exactly
    // once.
    for (const auto& lane : TGLStringHasher::Lanes) {
        auto sorted = lane;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(sorted[i], i);
    }
}

TEST(TGLStringHasher, KnownVectors)
{
    const struct {
        QString text;
        const char* hash;
    } cases[] = {
        {QString(), "00000000"},
        {"a", "DC417FD4"},
        {"abc", "4D5ED6C6"},
        {"A", "B4E6D68C"},
    };
    const TGLStringHasher hasher;
    for (const auto& c : cases)
        EXPECT_EQ(hasher.HashString(c.text).toStdString(), c.hash) << c.text.toStdString();
}

TEST(TGLStringHasher, OnlyTheLowByteOfACharacterCounts)
{
    const TGLStringHasher hasher;
    // U+0141 has low byte 0x41, the same as "A", so both strings hash alike. The same holds for
    // U+2019 and U+0019.
    EXPECT_EQ(hasher.HashString(QString(QChar(0x0141))), hasher.HashString("A"));
    EXPECT_EQ(hasher.HashString(QString(QChar(0x2019)) + "x"), hasher.HashString(QString(QChar(0x19)) + "x"));
    // Case is not folded, so "a" and "A" hash differently.
    EXPECT_NE(hasher.HashString("a"), hasher.HashString("A"));
}

TEST(TGLStringHasher, AlwaysEightUppercaseHexDigitsMatchingTheNumber)
{
    const TGLStringHasher hasher;
    const QRegularExpression hex("^[0-9A-F]{8}$");
    auto* rng = QRandomGenerator::global();
    for (int i = 0; i < 500; ++i) {
        QString text;
        const int length = rng->bounded(12);
        for (int k = 0; k < length; ++k)
            text.append(QChar(char16_t(rng->bounded(0x10000))));
        const QString hash = hasher.HashString(text);
        ASSERT_TRUE(hex.match(hash).hasMatch()) << hash.toStdString();
        // The text is HashValue's number written as eight uppercase hex digits.
        EXPECT_EQ(hash.toUInt(nullptr, 16), TGLStringHasher::HashValue(text));
    }
}
