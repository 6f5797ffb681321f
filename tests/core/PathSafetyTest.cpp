#include "core/PathSafety.h"
#include "packager/PackagerTestKit.h"

#include <QFile>

using namespace core;

TEST(PathSafety, EntriesAcceptedAndRefused)
{
    struct Case {
        const char16_t* entry;
        bool valid;
    };
    const Case cases[] = {
        {u"\\scripts\\ships\\Galaxy.py", true},
        {u"\\data\\Models\\Ships\\Galaxy\\High\\a b.tga", true},
        {u"\\ShipTGLs\\Galaxy.TGL", true},
        {u"\\data\\x.tgl", true},                 // lower case: a game-folder entry like any other
        {u"\\caf\u00E9.py", true},                // held by the code page
        {u"scripts\\x.py", false},                // no leading "\"
        {u"C:\\x.py", false},                     // drive
        {u"\\\\server\\share\\x.py", false},      // UNC
        {u"\\", false},
        {u"\\scripts\\\\x.py", false},            // empty component
        {u"\\scripts\\", false},
        {u"\\..\\x.py", false},
        {u"\\scripts\\.\\x.py", false},
        {u"\\scripts/../../x.py", false},         // "/" would split on Linux
        {u"\\a:b.py", false},
        {u"\\a*.py", false},
        {u"\\a?.py", false},
        {u"\\a\".py", false},
        {u"\\a<b.py", false},
        {u"\\a>b.py", false},
        {u"\\a|b.py", false},
        {u"\\a\rb.py", false},
        {u"\\a\nb.py", false},
        {u"\\a\tb.py", false},
        {u"\\x.py.", false},                      // Windows drops trailing dots and blanks
        {u"\\x.py ", false},
        {u"\\scripts\\CON", false},
        {u"\\scripts\\nul.py", false},
        {u"\\COM1.txt\\x", false},
        {u"\\lpt9", false},
        {u"\\COM10", true},
        {u"\\CONSOLE.py", true},
        {u"\\aux .txt", false},                 // blanks before the dot are dropped
        {u"\\com\u00B9.txt", false},              // a superscript digit names the device too
        {u"\\LPT0", true},
        {u"\\COMa", true},
        {u"\\Nu.py", true},
        {u"\\scripts\\ships\\CON", false},             // a bad name after folders a valid entry has
        {u"\\scripts\\ships", true},
        {u"\\scripts\\ships\\.\\x.py", false},
        {u"\\x\u4E2D.py", false},                 // not in the code page
        {u"\\QBMenus\\Species.TGL", false},       // a TGL entry outside "\ShipTGLs\"
        {u"\\ShipTGLs\\sub\\x.TGL", false},
        {u"\\ShipTGLs\\.TGL", false},
        {u"\\ShipTGLs\\xTGL", false},
        {u"\\shiptgls\\x.TGL", false},
        {u"\\data\\TGL\\Ships.TGL", false},
        // The merge's ship name (every ".TGL" removed) must be the file written.
        {u"\\ShipTGLs\\..TGL", false},
        {u"\\ShipTGLs\\...TGL", false},
        {u"\\ShipTGLs\\ .TGL", false},
        {u"\\ShipTGLs\\x..TGL", false},
        {u"\\ShipTGLs\\Galaxy.TGL.TGL", false},
        {u"\\ShipTGLs\\a.TGLb.TGL", false},
        {u"\\ShipTGLs\\CON.TGL", false},
        {u"\\ShipTGLs\\Galaxy.v2.TGL", true},
        {u"\\ShipTGLs\\Galaxy.tgl.TGL", true},
    };
    for (const Case& c : cases) {
        const QString entry = QString::fromUtf16(c.entry);
        EXPECT_EQ(core::entryProblem(entry).isEmpty(), c.valid) << entry.toStdString() << ": "
                                                          << core::entryProblem(entry).toStdString();
    }
    // In a list, an entry is checked without the folders it shares with the
    // valid entry before it: the answer is the same as checked alone.
    for (const Case& before : cases) {
        const QString valid = QString::fromUtf16(before.entry);
        if (!before.valid)
            continue;
        for (const Case& c : cases) {
            const QString entry = QString::fromUtf16(c.entry);
            EXPECT_EQ(entryProblem(entry, valid), entryProblem(entry)) << entry.toStdString() << " after "
                                                                      << valid.toStdString();
        }
    }

    // No Windows path is longer than 259 characters; nothing longer is taken.
    const QString longest = "\\" + QString(255, u'a') + ".py";
    ASSERT_EQ(longest.size(), 259);
    EXPECT_TRUE(core::entryProblem(longest).isEmpty());
    EXPECT_EQ(core::entryProblem(longest + "x"), "it is longer than 259 characters");
    EXPECT_EQ(core::folderProblem("\\" + QString(259, u'a')), "it is longer than 259 characters");
}

TEST(PathSafety, PlainFileNamesAndFolders)
{
    for (const char* good : {"Galaxy", "My Mod v2", "a.b.c", "x.Orvix"})
        EXPECT_TRUE(core::isPlainFileName(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", ".", "..", "..\\x", "../x", "a/b", "a\\b", "C:x", "x.", "x ", "AUX", "prn.txt", "a|b"})
        EXPECT_FALSE(core::isPlainFileName(QString::fromLatin1(bad))) << bad;

    EXPECT_TRUE(core::folderProblem(QStringLiteral("\\")).isEmpty());
    EXPECT_TRUE(core::folderProblem(QStringLiteral("\\data\\Models\\Ships\\Galaxy\\")).isEmpty());
    EXPECT_TRUE(core::folderProblem(QStringLiteral("\\data\\Models\\Ships\\Galaxy")).isEmpty());
    EXPECT_FALSE(core::folderProblem(QStringLiteral("\\data\\..\\..\\")).isEmpty());
    EXPECT_FALSE(core::folderProblem(QStringLiteral("\\\\server\\x\\")).isEmpty());
    EXPECT_FALSE(core::folderProblem(QStringLiteral("data\\")).isEmpty());
}

class WriteTargetTest : public packtest::Sandbox {};

TEST_F(WriteTargetTest, FollowsLinksOnlyInsideTheBase)
{
    ASSERT_TRUE(QDir().mkpath(game + "/data/real"));
    ASSERT_TRUE(QFile::link(game + "/data/real", game + "/data/inside"));
    ASSERT_TRUE(QFile::link(outside, game + "/data/out"));
    ASSERT_TRUE(QFile::link(outside + "/secret.txt", game + "/data/file.py"));
    ASSERT_TRUE(QFile::link(outside + "/gone.txt", game + "/data/broken.py"));

    // A new file in a new folder: the path as spelled under the base.
    core::ConfinedPath t = core::resolveConfined(game, "\\scripts\\ships\\x.py");
    EXPECT_TRUE(t.problem.isEmpty());
    EXPECT_EQ(t.nativePath, QFileInfo(game).canonicalFilePath() + "/scripts/ships/x.py");

    t = core::resolveConfined(game, "\\data\\inside\\x.py");
    EXPECT_TRUE(t.problem.isEmpty());
    EXPECT_EQ(t.nativePath, QFileInfo(game).canonicalFilePath() + "/data/real/x.py");

    for (const char* escape : {"\\data\\out\\x.py", "\\data\\out\\new\\x.py", "\\data\\file.py", "\\data\\broken.py"}) {
        t = core::resolveConfined(game, QString::fromLatin1(escape));
        EXPECT_FALSE(t.problem.isEmpty()) << escape;
        EXPECT_TRUE(t.nativePath.isEmpty()) << escape;
    }
    EXPECT_FALSE(core::resolveConfined(root + "/missing", "\\x.py").problem.isEmpty());
}
