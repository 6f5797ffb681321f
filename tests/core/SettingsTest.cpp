#include "core/Settings.h"

#include "core/AppFakes.h"
#include "platform/SmallFileSystem.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

TEST(ParseSwitch, ReadsNumbersAndWordsAndLeavesTheRest)
{
    struct Case {
        const char* text;
        bool before;
        bool parsed;
        bool after;
    };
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
    apptest::clearSettings();
    EXPECT_EQ(GetSetting(QStringLiteral("GamePath"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    // Backslashes, a comma and a drive letter come back as they were stored.
    const QString path = QStringLiteral("C:\\Games\\BC, Gold");
    SaveSetting(QStringLiteral("GamePath"), path);
    EXPECT_EQ(GetSetting(QStringLiteral("GamePath")), path);
    SaveSetting(QStringLiteral("GamePath"), QString());
    EXPECT_EQ(GetSetting(QStringLiteral("GamePath"), QStringLiteral("dflt")), QString());

    QSettings raw(QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
    EXPECT_TRUE(raw.contains(QStringLiteral("Settings/GamePath")));
    apptest::clearSettings();
}

QString storePath()
{
    return QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).fileName();
}

// A store that cannot be written is refused with the system's reason, like
// every other file (a read-only one whoever asks, root too), and what is read
// afterwards is what the store really holds, never the value not saved.
TEST(Settings, AFailedSaveGivesTheReasonAndLeavesWhatIsStored)
{
    apptest::clearSettings();
    const QString store = storePath();
    const QString folder = QFileInfo(store).path();
    struct Case {
        const char* what;
        std::function<bool(fstest::SmallFileSystem&)> fault;
        const char* reason;
    };
    const Case cases[] = {
        {"a read-only store", [&](fstest::SmallFileSystem&) {
             return ::chmod(QFile::encodeName(store).constData(), 0444) == 0;
         }, "Permission denied"},
        {"a full disk", [](fstest::SmallFileSystem& disk) { return disk.fill(); }, "No space left on device"},
        {"a read-only disk", [](fstest::SmallFileSystem& disk) { return disk.setReadOnly(true); },
         "Read-only file system"},
    };
    ASSERT_TRUE(QDir(folder).removeRecursively());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fstest::SmallFileSystem disk(folder, 64);
        if (!disk.mounted())
            VANTREL_SKIP_OR_FAIL("cannot mount a small file system here: " << disk.why());
        ASSERT_TRUE(SaveSettings({{"GamePath", "C:\\Games\\BC"}, {"SoundFX", "1"}}));
        const QByteArray before = apptest::readFile(store);
        ASSERT_TRUE(c.fault(disk));
        QString why;
        EXPECT_FALSE(SaveSettings({{"GamePath", QString(300, 'x')}, {"SoundFX", "0"}}, &why));
        EXPECT_EQ(why, platform::shownPath(store) + " can't be written: " + c.reason);
        EXPECT_EQ(GetSetting("GamePath"), "C:\\Games\\BC");
        EXPECT_EQ(GetSetting("SoundFX"), "1");
        EXPECT_EQ(apptest::readFile(store), before);
        disk.setReadOnly(false);
        ::chmod(QFile::encodeName(store).constData(), 0644);
    }
    apptest::clearSettings();
}

}  // namespace
