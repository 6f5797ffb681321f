/*
 * Tests two things: how ParseSwitch reads on/off text into a flag, and how GetSetting and
 * SaveSetting round-trip values through QSettings.
 */
#include "app/Settings.h"

#include "AppFakes.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseSwitch, ReadsNumbersAndWordsAndLeavesTheRest)
{
    struct Case {
        const char* text;
        bool before;
        bool parsed;
        bool after;
    };
    // Each row gives the flag before the call, whether parsing succeeds, and the flag after it.
    // Any number counts, with non-zero as on ("2.5", "-1"). Words ignore case, and surrounding
    // spaces are trimmed. Rejected text ("abc", "", "1x") leaves the flag as it was, which is why
    // "abc" is tried from both starting values.
    const Case cases[] = {
        {"0", true, true, false},        {"1", false, true, true},      {"-1", false, true, true},
        {"True", false, true, true},     {"false", true, true, false},  {"TRUE", false, true, true},
        {"2.5", false, true, true},      {" 0 ", true, true, false},    {"abc", true, false, true},
        {"abc", false, false, false},    {"", true, false, true},       {"1x", false, false, false},
    };
    for (const Case& c : cases) {
        bool value = c.before;
        EXPECT_EQ(ParseSwitch(QString::fromLatin1(c.text), &value), c.parsed) << c.text;
        EXPECT_EQ(value, c.after) << c.text;
    }
}

TEST(Settings, StoresTextUnderVantrelSettings)
{
    // Settings are cleared here and again at the end, so stored values cannot leak between runs.
    apptest::clearSettings();
    EXPECT_EQ(GetSetting(QStringLiteral("GamePath"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    // Backslashes, a comma and a drive letter come back as they were stored.
    const QString path = QStringLiteral("C:\\Games\\BC, Gold");
    SaveSetting(QStringLiteral("GamePath"), path);
    EXPECT_EQ(GetSetting(QStringLiteral("GamePath")), path);
    // An empty string is stored as a value rather than as an absence, so the default is not
    // returned afterwards.
    SaveSetting(QStringLiteral("GamePath"), QString());
    EXPECT_EQ(GetSetting(QStringLiteral("GamePath"), QStringLiteral("dflt")), QString());

    // Reads the store directly to pin the organisation and application names and the Settings
    // group the key lands in.
    QSettings raw(QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
    EXPECT_TRUE(raw.contains(QStringLiteral("Settings/GamePath")));
    apptest::clearSettings();
}

}  // namespace
