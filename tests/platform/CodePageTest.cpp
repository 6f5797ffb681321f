/*
 * Checks that platform::fromAnsi and platform::toAnsi convert between single-byte code page bytes
 * and QString. Every byte value decodes to one character and encodes back unchanged. Known bytes
 * map to the characters shown. Characters the page lacks make ansiCanHold false and are written as
 * '?'.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, EveryByteSurvivesDecodeAndEncode)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString text = platform::fromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(platform::toAnsi(text), all);
    EXPECT_TRUE(platform::ansiCanHold(text));
}

TEST(CodePage, KnownCharacters)
{
    EXPECT_EQ(platform::fromAnsi(QByteArray("\x80\x92\xe9", 3)), QString::fromUtf8("€’é"));
    EXPECT_EQ(platform::toAnsi(QString::fromUtf8("€’é")), QByteArray("\x80\x92\xe9", 3));
    // Bytes with no character of their own decode to the code point of the same number, so they
    // also round-trip.
    EXPECT_EQ(platform::fromAnsi(QByteArray("\x81\x8d\x8f\x90\x9d", 5)),
              QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D"));
}

TEST(CodePage, CharactersOutsideTheCodePage)
{
    EXPECT_FALSE(platform::ansiCanHold(QString::fromUtf8("Ł")));
    EXPECT_FALSE(platform::ansiCanHold(QString::fromUtf8("a日")));
    EXPECT_EQ(platform::toAnsi(QString::fromUtf8("aŁb")), QByteArray("a?b"));
}
