// Every open, replace, rename, delete and listing of the file layer stays
// beneath the root folder that holds its path: links placed in the folder
// that lead out (to a file, to a folder, absolute or relative) and ".." are
// refused with a message naming the entry, and nothing outside is read or
// changed; links that stay inside are followed, and the root itself may be a
// link.

#include "packager/PackagerTestKit.h"
#include "platform/FileOps.h"
#include "platform/ReplacingFile.h"
#include "platform/RootFolders.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace platform;

// The only root testRoots hands out; SetUp sets it to the fixture's game folder before installing
// the provider, so each test's temporary folder is the root.
QString g_root;

// Installed with setRootFoldersProvider; it reads g_root on every call, so the root is whatever
// g_root holds at that moment.
QStringList testRoots()
{
    return {g_root};
}

// Missing parent folders are made first; false comes back when the open fails or fewer bytes are
// written than given, so SetUp's ASSERT_TRUE stops on a short write.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A marker comes back instead of an empty array when the file cannot be opened, so a vanished file
// never equals any expected content, empty included.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Two sibling folders in one temporary folder: outside holds what must never be touched, and game,
// the root, holds plain files and six links: absOut, relOut and dirOut lead out, broken dangles,
// and dirIn and fileIn stay inside.
class RootFoldersTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    QString game, outside;
    // The provider in place before SetUp; TearDown puts it back so later tests keep their own
    // roots.
    RootFoldersProvider before = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        game = dir.path() + "/game";
        outside = dir.path() + "/outside";
        ASSERT_TRUE(writeFile(outside + "/secret.txt", "outside"));
        ASSERT_TRUE(writeFile(outside + "/Ships.TGL", "outside table"));
        ASSERT_TRUE(QDir().mkpath(outside + "/folder"));
        ::chmod(QFile::encodeName(outside + "/secret.txt").constData(), 0444);
        ASSERT_TRUE(writeFile(game + "/inside.txt", "inside"));
        ASSERT_TRUE(writeFile(game + "/sub/x.txt", "x"));
        link(outside + "/secret.txt", game + "/absOut");
        link("../outside/secret.txt", game + "/relOut");
        link(outside, game + "/dirOut");
        link("../outside/nothing", game + "/broken");
        link(game + "/sub", game + "/dirIn");  // absolute, yet inside
        link("sub/x.txt", game + "/fileIn");
        // g_root is set before the provider is swapped in, because the provider reads it.
        g_root = game;
        before = setRootFoldersProvider(&testRoots);
    }
    void TearDown() override
    {
        // Restores the earlier provider; then secret.txt, made read-only (0444) in SetUp, gets
        // 0644 back.
        setRootFoldersProvider(before);
        ::chmod(QFile::encodeName(outside + "/secret.txt").constData(), 0644);
    }
    // The target is stored exactly as written, so a relative target such as
    // "../outside/secret.txt" is resolved from the folder that holds At.
    static void link(const QString& target, const QString& at)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    }
    // For example, leadsOut("dirOut") gives "<game>/dirOut is a link that leads out of <game>",
    // with both paths in shownPath form, matching how the file layer shows them.
    QString leadsOut(const QString& entry) const
    {
        return QStringLiteral("%1 is a link that leads out of %2").arg(shownPath(game + "/" + entry), shownPath(game));
    }
};

// What an operation answered: done, or the message it gave.
struct Answer {
    bool done = false;
    QString said;
};

// Zero means done with nothing said; any other code takes errorText's message trimmed of
// surrounding whitespace, so the contains() check sees only the words.
Answer byCode(int code)
{
    return {code == 0, code == 0 ? QString() : errorText(code).trimmed()};
}

// open, write and commit run in order and stop at the first failure; the error string is taken
// only then, so said stays empty on success.
Answer replaced(const QString& path)
{
    ReplacingFile out(path);
    const bool done = out.open() && out.write("new", 3) && out.commit();
    return {done, done ? QString() : out.errorString()};
}

// Each case runs one operation through a link that leads out; it must fail, name that link in its
// message and leave outside as it was.
TEST_F(RootFoldersTest, LinksThatLeadOutAreRefusedByEveryOperationAndNamed)
{
    struct Case {
        const char* what;
        const char* entry;  // the link the message names
        std::function<Answer(const RootFoldersTest&)> run;
    };
    // The Windows-form case uses backslashes, so the path is mapped before it is checked and the
    // refusal still names dirOut.
    const std::vector<Case> cases = {
        {"replace a linked file", "absOut", [](auto& t) { return replaced(t.game + "/absOut"); }},
        {"replace through a relative link", "relOut", [](auto& t) { return replaced(t.game + "/relOut"); }},
        {"write into a linked folder", "dirOut", [](auto& t) { return replaced(t.game + "/dirOut/new.txt"); }},
        {"replace in a linked folder, Windows form", "dirOut",
         [](auto& t) { return replaced(t.game + "\\dirOut\\secret.txt"); }},
        {"delete in a linked folder", "dirOut", [](auto& t) { return byCode(deleteFile(t.game + "/dirOut/secret.txt")); }},
        {"rename out of a linked folder", "dirOut",
         [](auto& t) { return byCode(renameFile(t.game + "/dirOut/secret.txt", t.game + "/stolen.txt")); }},
        {"rename into a linked folder", "dirOut",
         [](auto& t) { return byCode(renameFile(t.game + "/inside.txt", t.game + "/dirOut/inside.txt")); }},
        {"make folders through a link", "dirOut", [](auto& t) { return byCode(createFolders(t.game + "/dirOut/a/b")); }},
        {"make a folder in a linked folder", "dirOut", [](auto& t) { return byCode(createFolder(t.game + "/dirOut/a")); }},
        {"remove a folder in a linked folder", "dirOut",
         [](auto& t) { return byCode(removeFolder(t.game + "/dirOut/folder")); }},
        {"copy from a linked file", "absOut",
         [](auto& t) { return byCode(copyFile(t.game + "/absOut", t.game + "/copy.txt", false)); }},
        {"copy into a linked folder", "dirOut",
         [](auto& t) { return byCode(copyFile(t.game + "/inside.txt", t.game + "/dirOut/copy.txt", false)); }},
        {"make a linked file writable", "relOut", [](auto& t) { return byCode(addOwnerWrite(t.game + "/relOut")); }},
        {"open a linked file", "absOut",
         [](auto& t) {
             QString problem;
             const int fd = openPath(t.game + "/absOut", O_RDONLY, 0, &problem);
             // A wrongly allowed open is closed before answering, so the descriptor does not
             // outlive the case; done mirrors fd >= 0.
             if (fd >= 0)
                 ::close(fd);
             return Answer{fd >= 0, problem};
         }},
        {"read a file in a linked folder", "dirOut",
         [](auto& t) {
             QFile f;
             QString problem;
             const bool done = openFile(f, t.game + "/dirOut/secret.txt", QIODevice::ReadOnly, &problem);
             return Answer{done, problem};
         }},
        {"lock a file in a linked folder", "dirOut",
         [](auto& t) {
             // Ships.TGL exists only in outside, so a lock taken through dirOut would lock the
             // outside table.
             const LockFile lock(t.game + "/dirOut/Ships.TGL", 0);
             return Answer{lock.locked(), lock.errorString()};
         }},
    };
    // outside is snapshotted before and after each case, so a case that fails as expected yet
    // still wrote, renamed or deleted something outside is caught; SCOPED_TRACE tags failures with
    // the case's text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = packtest::snapshot(outside);
        const Answer a = c.run(*this);
        EXPECT_FALSE(a.done);
        EXPECT_TRUE(a.said.contains(leadsOut(QString::fromLatin1(c.entry)))) << a.said.toStdString();
        EXPECT_EQ(packtest::snapshot(outside), before);
    }
    // The case that renames inside.txt into dirOut would move it away; its content must still be
    // here.
    EXPECT_EQ(readFile(game + "/inside.txt"), "inside");
}

TEST_F(RootFoldersTest, UpAndOutAndBrokenLinksAreRefusedToo)
{
    // The path climbs past the root with "..", not through a link; only the tail "leads out of
    // <root>" is checked, as the entry it names is left open.
    const Answer up = replaced(game + "/sub/../../outside/secret.txt");
    EXPECT_FALSE(up.done);
    EXPECT_TRUE(up.said.contains("leads out of " + shownPath(game))) << up.said.toStdString();
    QString problem;
    // A broken link gets its own message, naming the link itself rather than saying it leads out.
    EXPECT_LT(openPath(game + "/broken/x", O_RDONLY, 0, &problem), 0);
    EXPECT_EQ(problem, shownPath(game + "/broken") + " is a broken link");
    EXPECT_EQ(readFile(outside + "/secret.txt"), "outside");
}

TEST_F(RootFoldersTest, ListingsFollowWhatStaysInsideAndNeverWhatLeadsOut)
{
    // Links that lead out are files none of whose opens is let through.
    EXPECT_EQ(listFolder(game, Listed::Files),
              (QStringList{"absOut", "broken", "dirOut", "fileIn", "inside.txt", "relOut"}));
    // dirIn counts as a folder because it stays inside; dirOut, absOut, relOut and broken are all
    // listed as files.
    EXPECT_EQ(listFolder(game, Listed::Folders), (QStringList{"dirIn", "sub"}));
    // The pattern "*.TXT" matches x.txt, so matching ignores case, and dirIn is listed as sub.
    EXPECT_EQ(listFolder(game + "/dirIn", Listed::Files, "*.TXT"), QStringList{"x.txt"});
    // Listing through dirOut gives nothing rather than the outside folder's entries.
    EXPECT_TRUE(listFolder(game + "/dirOut", Listed::Both).isEmpty());
}

TEST_F(RootFoldersTest, LinksThatStayInsideAreFollowedAndALinkIsDeletedItself)
{
    // A linked file is replaced where the link leads, and stays a link.
    ASSERT_TRUE(replaced(game + "/fileIn").done);
    // The new bytes land in sub/x.txt and fileIn is still a link afterwards, so replacement writes
    // at the target instead of putting a file where the link was.
    EXPECT_EQ(readFile(game + "/sub/x.txt"), "new");
    EXPECT_TRUE(QFileInfo(game + "/fileIn").isSymLink());
    // An absolute link to a folder inside.
    ASSERT_TRUE(replaced(game + "/dirIn/y.txt").done);
    EXPECT_EQ(readFile(game + "/sub/y.txt"), "new");
    EXPECT_EQ(createFolders(game + "/dirIn/deeper/still"), 0);
    EXPECT_TRUE(QFileInfo(game + "/sub/deeper/still").isDir());
    // Deleting a link that leads out deletes the link, never what it names.
    EXPECT_EQ(deleteFile(game + "/absOut"), 0);
    // Only the link is gone; the file it named still reads "outside".
    EXPECT_FALSE(QFileInfo(game + "/absOut").isSymLink());
    EXPECT_EQ(readFile(outside + "/secret.txt"), "outside");
    // Outside every root nothing is in the way.
    ::chmod(QFile::encodeName(outside + "/secret.txt").constData(), 0644);
    // The chmod just before gives write permission back, so only root checks could refuse this
    // replace, and outside is under no root.
    EXPECT_TRUE(replaced(outside + "/secret.txt").done);
}

TEST_F(RootFoldersTest, TheRootFolderItselfMayBeALink)
{
    // The space in the folder name also shows that the moved root's path is kept whole.
    const QString other = dir.path() + "/other disk/BC";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(other).path()));
    ASSERT_TRUE(QDir().rename(game, other));
    // game becomes an absolute link to the moved folder, so the root path from g_root now leads
    // through a link.
    link(other, game);
    ASSERT_TRUE(replaced(game + "/inside.txt").done);
    EXPECT_EQ(readFile(other + "/inside.txt"), "new");
    // Reached by its real path, the folder is the same root.
    EXPECT_FALSE(replaced(other + "/dirOut/secret.txt").done);
    EXPECT_EQ(readFile(outside + "/secret.txt"), "outside");
}

}  // namespace
