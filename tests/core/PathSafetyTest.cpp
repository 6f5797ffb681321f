#include "core/PathSafety.h"
#include "packager/PackagerTestKit.h"

#include <QFile>

using namespace core;

TEST(PathSafety, EntriesAcceptedAndRefusedByTheirRule)
{
    using R = EntryRule;
    struct Case {
        const char16_t* entry;
        EntryRule rule;  // the rule that refuses it, or Kept
    };
    const Case cases[] = {
        {u"\\scripts\\ships\\Galaxy.py", R::Kept},
        {u"\\data\\Models\\Ships\\Galaxy\\High\\a b.tga", R::Kept},
        {u"\\ShipTGLs\\Galaxy.TGL", R::Kept},
        {u"\\data\\x.tgl", R::Kept},                 // lower case: a game-folder entry like any other
        {u"\\caf\u00E9.py", R::Kept},                // held by the code page
        {u"scripts\\x.py", R::LeadingBackslash},
        {u"C:\\x.py", R::LeadingBackslash},          // drive
        {u"\\\\server\\share\\x.py", R::NetworkPath},
        {u"\\", R::EmptyName},
        {u"\\scripts\\\\x.py", R::EmptyName},
        {u"\\scripts\\", R::EmptyName},
        {u"\\..\\x.py", R::DotName},
        {u"\\scripts\\.\\x.py", R::DotName},
        {u"\\scripts/../../x.py", R::ReservedCharacter},  // "/" would split on Linux
        {u"\\a:b.py", R::ReservedCharacter},
        {u"\\a*.py", R::ReservedCharacter},
        {u"\\a?.py", R::ReservedCharacter},
        {u"\\a\".py", R::ReservedCharacter},
        {u"\\a<b.py", R::ReservedCharacter},
        {u"\\a>b.py", R::ReservedCharacter},
        {u"\\a|b.py", R::ReservedCharacter},
        {u"\\a\rb.py", R::ControlCharacter},
        {u"\\a\nb.py", R::ControlCharacter},
        {u"\\a\tb.py", R::ControlCharacter},
        {u"\\x.py.", R::TrailingDotOrBlank},         // Windows drops trailing dots and blanks
        {u"\\x.py ", R::TrailingDotOrBlank},
        {u"\\scripts\\CON", R::DeviceName},
        {u"\\scripts\\nul.py", R::DeviceName},
        {u"\\COM1.txt\\x", R::DeviceName},
        {u"\\lpt9", R::DeviceName},
        {u"\\COM10", R::Kept},
        {u"\\CONSOLE.py", R::Kept},
        {u"\\aux .txt", R::DeviceName},              // blanks before the dot are dropped
        {u"\\com\u00B9.txt", R::DeviceName},         // a superscript digit names the device too
        {u"\\LPT0", R::Kept},
        {u"\\COMa", R::Kept},
        {u"\\Nu.py", R::Kept},
        {u"\\scripts\\ships\\CON", R::DeviceName},   // a bad name after folders a valid entry has
        {u"\\scripts\\ships", R::Kept},
        {u"\\scripts\\ships\\.\\x.py", R::DotName},
        {u"\\x\u4E2D.py", R::CodePage},              // not in the code page
        {u"\\QBMenus\\Species.TGL", R::ShipDefinition},  // a TGL entry outside "\ShipTGLs\"
        {u"\\ShipTGLs\\sub\\x.TGL", R::ShipDefinition},
        {u"\\ShipTGLs\\.TGL", R::ShipDefinition},
        {u"\\ShipTGLs\\xTGL", R::ShipDefinition},
        {u"\\shiptgls\\x.TGL", R::ShipDefinition},
        {u"\\data\\TGL\\Ships.TGL", R::ShipDefinition},
        // The merge's ship name (every ".TGL" removed) must be the file written.
        {u"\\ShipTGLs\\..TGL", R::ShipDefinition},
        {u"\\ShipTGLs\\...TGL", R::ShipDefinition},
        {u"\\ShipTGLs\\ .TGL", R::ShipDefinition},
        {u"\\ShipTGLs\\x..TGL", R::ShipDefinition},
        {u"\\ShipTGLs\\Galaxy.TGL.TGL", R::ShipDefinition},
        {u"\\ShipTGLs\\a.TGLb.TGL", R::ShipDefinition},
        {u"\\ShipTGLs\\CON.TGL", R::DeviceName},
        {u"\\ShipTGLs\\Galaxy.v2.TGL", R::Kept},
        {u"\\ShipTGLs\\Galaxy.tgl.TGL", R::Kept},
        // The names the program keeps for its own files, in any letter case
        // and as a folder on the way.
        {u"\\data\\TGL\\.Ships.TGL.new", R::BookkeepingName},
        {u"\\data\\TGL\\QuickBattle\\.QuickBattle.TGL.journal", R::BookkeepingName},
        {u"\\data\\TGL\\QuickBattle\\.quickbattle.tgl.UNDO", R::BookkeepingName},
        {u"\\DATA\\tgl\\.SHIPS.TGL.Old", R::BookkeepingName},
        {u"\\data\\TGL\\.Ships.TGL.lock\\x", R::BookkeepingName},
        {u"\\scripts\\Custom\\.Ships.lock", R::BookkeepingName},
        {u"\\scripts\\Custom\\.ships.LOCK\\x.py", R::BookkeepingName},
        {u"\\scripts\\ships\\.vantrel-tmp-1-0000beef.tmp", R::BookkeepingName},
        {u"\\scripts\\.VANTREL-aside-7-x", R::BookkeepingName},
        {u"\\ShipTGLs\\.vantrel-tmp-1-a.TGL", R::BookkeepingName},
        {u"\\data\\.new", R::Kept},                   // no file's companion: nothing before the suffix
        {u"\\data\\Ships.TGL.new", R::Kept},          // the program's names begin with a dot
        {u"\\data\\.hidden\\x.py", R::Kept},
        {u"\\data\\.Ships.TGL.newer", R::Kept},
    };
    for (const Case& c : cases) {
        const QString entry = QString::fromUtf16(c.entry);
        const EntryCheck check = entryCheck(entry);
        EXPECT_EQ(check.rule, c.rule) << entry.toStdString() << ": " << check.problem.toStdString();
        EXPECT_EQ(check.problem.isEmpty(), c.rule == R::Kept) << entry.toStdString();
        EXPECT_EQ(entryProblem(entry), check.problem);
    }
    // In a list, an entry is checked without the folders it shares with the
    // valid entry before it: the answer is the same as checked alone.
    for (const Case& before : cases) {
        const QString valid = QString::fromUtf16(before.entry);
        if (before.rule != R::Kept)
            continue;
        for (const Case& c : cases) {
            const QString entry = QString::fromUtf16(c.entry);
            EXPECT_EQ(entryCheck(entry, valid).rule, c.rule) << entry.toStdString() << " after " << valid.toStdString();
        }
    }

    // No Windows path is longer than 259 characters; nothing longer is taken.
    const QString longest = "\\" + QString(255, u'a') + ".py";
    ASSERT_EQ(longest.size(), 259);
    EXPECT_TRUE(core::entryCheck(longest).ok());
    EXPECT_EQ(core::entryCheck(longest + "x").rule, R::Length);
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
