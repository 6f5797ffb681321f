#include "core/Settings.h"

#include "core/AppFakes.h"
#include "platform/SmallFileSystem.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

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

// The store is read and written in the settings store's own INI form: a
// value QSettings wrote reads back as QSettings reads it, and a value saved
// here reads back in QSettings as it was given. Each side reads its own
// copy of the bytes, so that no cache of QSettings' answers for the other.
TEST(Settings, ReadsAndWritesTheStoreAsQSettingsDoes)
{
    apptest::clearSettings();
    const QString store = storePath();
    QTemporaryDir dir;
    int copies = 0;
    const auto qsettingsOf = [&](const QByteArray& bytes) {
        const QString copy = dir.filePath(QStringLiteral("copy%1.conf").arg(++copies));
        apptest::writeFile(copy, bytes);
        return copy;
    };
    const QString values[] = {
        QStringLiteral("C:\\Games\\BC, Gold"), QString(), QStringLiteral("@home"), QStringLiteral("@@twice"),
        QStringLiteral("@Invalid()"), QStringLiteral("a \"quoted\" word"), QStringLiteral(" lead and trail "),
        QStringLiteral("x;y=z"), QStringLiteral("na\u00efve \u00fcml\u00e4ut \u2603"), QStringLiteral("tab\there"),
        QStringLiteral("two\r\nlines"), QStringLiteral("\x01" "1f"), QStringLiteral("Z:\\home\\me\\BC\\"),
        QStringLiteral("1"), QStringLiteral("True")};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        // Written by QSettings, with other keys and sections around it.
        const QString written = qsettingsOf(QByteArray());
        {
            QSettings raw(written, QSettings::IniFormat);
            raw.setValue(QStringLiteral("Other/GamePath"), QStringLiteral("not this"));
            raw.setValue(QStringLiteral("Settings/GamePath"), value);
            raw.setValue(QStringLiteral("Settings/SoundFX"), QStringLiteral("0"));
            raw.setValue(QStringLiteral("top"), QStringLiteral("level"));
        }
        const QByteArray bytes = apptest::readFile(written);
        ASSERT_TRUE(apptest::writeFile(store, bytes));
        EXPECT_EQ(GetSetting(QStringLiteral("GamePath"), QStringLiteral("absent")),
                  QSettings(qsettingsOf(bytes), QSettings::IniFormat)
                      .value(QStringLiteral("Settings/GamePath"), QStringLiteral("absent"))
                      .toString());
        EXPECT_EQ(GetSetting(QStringLiteral("SoundFX")), QStringLiteral("0"));

        // Saved here, over that store and into none.
        for (const bool fresh : {false, true}) {
            if (fresh)
                apptest::clearSettings();
            ASSERT_TRUE(SaveSettings({{QStringLiteral("GamePath"), value}, {QStringLiteral("VideoFX"), "1"}}));
            QSettings back(qsettingsOf(apptest::readFile(store)), QSettings::IniFormat);
            EXPECT_EQ(back.value(QStringLiteral("Settings/GamePath"), QStringLiteral("absent")).toString(), value);
            EXPECT_EQ(back.value(QStringLiteral("Settings/VideoFX")).toString(), QStringLiteral("1"));
            EXPECT_EQ(GetSetting(QStringLiteral("GamePath"), QStringLiteral("absent")), value);
            if (!fresh) {
                EXPECT_EQ(back.value(QStringLiteral("Settings/SoundFX")).toString(), QStringLiteral("0"));
                EXPECT_EQ(back.value(QStringLiteral("Other/GamePath")).toString(), QStringLiteral("not this"));
                EXPECT_EQ(back.value(QStringLiteral("top")).toString(), QStringLiteral("level"));
            }
        }
    }
    apptest::clearSettings();
}

// A saved value changes its own line only: comments, other sections, a key
// written in the [General] form and the store's line ends stay as they were.
TEST(Settings, ASaveChangesOnlyTheLinesOfItsKeys)
{
    const QString store = storePath();
    struct Case {
        const char* what;
        QByteArray before, after;
    };
    const Case cases[] = {
        {"CR LF, comments, another section",
         "; kept by hand\r\n[Other]\r\nGamePath=elsewhere\r\n\r\n[Settings]\r\nGamePath=\"C:\\\\Old, Place\"\r\n"
         "; a note\r\nSoundFX=0\r\n\r\n[Zeta]\r\nz=1\r\n",
         "; kept by hand\r\n[Other]\r\nGamePath=elsewhere\r\n\r\n[Settings]\r\nGamePath=C:\\\\Games\\\\BC\r\n"
         "; a note\r\nSoundFX=0\r\nVideoFX=1\r\n\r\n[Zeta]\r\nz=1\r\n"},
        {"the key in the [General] form",
         "[General]\nSettings\\GamePath=old\nSettings\\VideoFX=0\n",
         "[General]\nSettings\\GamePath=C:\\\\Games\\\\BC\nSettings\\VideoFX=1\n"},
        {"no section of its own", "[Other]\nx=1", "[Other]\nx=1\n\n[Settings]\nGamePath=C:\\\\Games\\\\BC\nVideoFX=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(apptest::writeFile(store, c.before));
        ASSERT_TRUE(SaveSettings({{"GamePath", "C:\\Games\\BC"}, {"VideoFX", "1"}}));
        EXPECT_EQ(apptest::readFile(store).toStdString(), c.after.toStdString());
        EXPECT_EQ(GetSetting("GamePath"), "C:\\Games\\BC");
    }
    apptest::clearSettings();
}

// The temporary folder plays no part: with it full, the stored game folder
// and switches read as they are stored, and a save goes through.
TEST(Settings, AFullTemporaryFolderChangesNothing)
{
    apptest::clearSettings();
    ASSERT_TRUE(SaveSettings({{"GamePath", "C:\\Games\\BC"}, {"SoundFX", "0"}}));
    QTemporaryDir dir;
    fstest::SmallFileSystem temp(dir.filePath("tmp"), 64);
    if (!temp.mounted())
        GTEST_SKIP() << "cannot mount a small file system here: " << temp.why();
    ASSERT_TRUE(temp.fill());
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.filePath("tmp")));
    ASSERT_EQ(QDir::tempPath(), dir.filePath("tmp"));
    EXPECT_EQ(GetSetting("GamePath"), "C:\\Games\\BC");
    EXPECT_EQ(GetSetting("SoundFX", "1"), "0");
    QString why;
    EXPECT_TRUE(SaveSettings({{"GamePath", "D:\\BC"}, {"SoundFX", "1"}}, &why)) << why.toStdString();
    EXPECT_EQ(GetSetting("GamePath"), "D:\\BC");
    EXPECT_EQ(GetSetting("SoundFX", "0"), "1");
    qputenv("TMPDIR", before);
    apptest::clearSettings();
}

}  // namespace
