// One rule keeps every open, look-up and resolve of a path inside its root
// folder, whichever caller asks: the file layer's opens (RootFolders), a
// command's folder tree (FolderTree) and the resolve of a package entry
// (resolveConfined). A sibling folder whose name begins with the root's is
// no part of it, and a folder swapped for a link between the check of where
// a path leads and its open is refused, not followed.

#include "core/PathSafety.h"
#include "platform/BeneathRoot.h"
#include "platform/FileOps.h"
#include "platform/FolderTree.h"
#include "platform/ReplacingFile.h"
#include "platform/RootFolders.h"

#include "packager/PackagerTestKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace platform;

QString g_root;

QStringList testRoots()
{
    return {g_root};
}

using packtest::readFile;
using packtest::writeFile;

void link(const QString& target, const QString& at)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0)
        << at.toStdString();
}

TEST(InsideTest, ASiblingWhoseNameBeginsWithTheRootsIsNotInside)
{
    struct Case {
        const char* path;
        const char* base;
        const char* rest;  // null: not inside
    };
    const Case cases[] = {
        {"/games/BC", "/games/BC", ""},
        {"/games/BC/data/x.nif", "/games/BC", "data/x.nif"},
        {"/games/BC2", "/games/BC", nullptr},
        {"/games/BC2/data/x.nif", "/games/BC", nullptr},
        {"/games/B", "/games/BC", nullptr},
        {"/games", "/games/BC", nullptr},
        {"/games/BC.old/x", "/games/BC", nullptr},
        {"/x/y", "/", "x/y"},
        {"/", "/", ""},
    };
    for (const Case& c : cases) {
        QByteArray rest = "untouched";
        const bool in = inside(c.path, c.base, &rest);
        EXPECT_EQ(in, c.rest != nullptr) << c.path << " in " << c.base;
        EXPECT_EQ(rest, c.rest ? QByteArray(c.rest) : QByteArray("untouched")) << c.path << " in " << c.base;
    }
}

class BeneathRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        game = dir.path() + "/BC";
        sibling = dir.path() + "/BC2";
        outside = dir.path() + "/outside";
        ASSERT_TRUE(writeFile(game + "/inside.txt", "inside"));
        ASSERT_TRUE(writeFile(game + "/sub/x.txt", "x"));
        ASSERT_TRUE(writeFile(game + "/other/x.txt", "other"));
        ASSERT_TRUE(writeFile(sibling + "/secret.txt", "sibling"));
        ASSERT_TRUE(writeFile(outside + "/secret.txt", "outside"));
        ASSERT_TRUE(writeFile(outside + "/sub/x.txt", "outside x"));
        link(game + "/sub", game + "/dirIn");   // absolute, yet inside
        link("../BC/sub", game + "/upIn");      // up and back in
        link("../outside/secret.txt", game + "/relOut");
        link(outside + "/secret.txt", game + "/absOut");
        link(outside, game + "/dirOut");
        link("../BC2", game + "/toSibling");
        link(sibling + "/secret.txt", game + "/absSibling");
        link("../outside/nothing", game + "/broken");
        link(outside + "/nothing", game + "/absBroken");
        link("loop", game + "/loop");
        link(game, dir.path() + "/linked BC");  // a game folder reached through a link
        before = setRootFoldersProvider(&testRoots);
    }
    void TearDown() override
    {
        setRootFoldersProvider(before);
        faultHooks().beforeReopen = nullptr;
    }

    QTemporaryDir dir;
    QString game, sibling, outside;
    RootFoldersProvider before = nullptr;
};

// Every caller answers alike, whether the root is given by its own path or
// through a link to it.
TEST_F(BeneathRootTest, EveryCallerKeepsInsideByTheSameRule)
{
    struct Case {
        const char* rel;
        Beneath opened;  // what openBeneath says
    };
    const Case cases[] = {
        {"inside.txt", Beneath::Opened},
        {"dirIn/x.txt", Beneath::Opened},
        {"upIn/x.txt", Beneath::Opened},
        {"sub/../../outside/secret.txt", Beneath::LeadsOut},
        {"relOut", Beneath::LeadsOut},
        {"absOut", Beneath::LeadsOut},
        {"dirOut/secret.txt", Beneath::LeadsOut},
        {"toSibling/secret.txt", Beneath::LeadsOut},
        {"absSibling", Beneath::LeadsOut},
        {"broken/x.txt", Beneath::BrokenLink},
        {"absBroken", Beneath::BrokenLink},
        {"loop", Beneath::BrokenLink},
    };
    for (const QString& root : {game, dir.path() + "/linked BC"}) {
        SCOPED_TRACE(root.toStdString());
        g_root = root;
        const QByteArray realRoot = realPath(QFile::encodeName(root));
        ASSERT_EQ(realRoot, QFile::encodeName(QFileInfo(game).canonicalFilePath()));
        const int rootFd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(rootFd, 0);
        FolderTree tree(root);
        ASSERT_TRUE(tree.isOpen());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.rel);
            const bool in = c.opened == Beneath::Opened;
            const QString rel = QString::fromLatin1(c.rel);

            Beneath why;
            const int fd = openBeneath(rootFd, realRoot, c.rel, O_RDONLY, 0, &why);
            EXPECT_EQ(why, c.opened);
            EXPECT_EQ(fd >= 0, in);
            if (fd >= 0)
                ::close(fd);

            QString problem;
            const int byPath = openPath(root + "/" + rel, O_RDONLY, 0, &problem);
            EXPECT_EQ(byPath >= 0, in) << problem.toStdString();
            if (byPath >= 0)
                ::close(byPath);
            if (!in) {
                EXPECT_TRUE(problem.contains(" leads out of ") || problem.contains(" is a broken link"))
                    << problem.toStdString();
            }

            QString why2;
            const int byTree = tree.openForRead("\\" + QString(rel).replace('/', '\\'), &why2);
            EXPECT_EQ(byTree >= 0, in) << why2.toStdString();
            if (byTree >= 0)
                ::close(byTree);

            const core::ConfinedPath confined = core::resolveConfined(root, "\\" + QString(rel).replace('/', '\\'));
            EXPECT_EQ(confined.problem.isEmpty(), in) << confined.problem.toStdString();
            if (in) {
                EXPECT_TRUE(confined.nativePath.startsWith(QFile::decodeName(realRoot) + "/"))
                    << confined.nativePath.toStdString();
            }
        }
        ::close(rootFd);
    }
    EXPECT_EQ(readFile(outside + "/secret.txt"), "outside");
    EXPECT_EQ(readFile(sibling + "/secret.txt"), "sibling");
}

// "BC2" beside the game folder "BC": reached through a link from inside it
// is leaving it; a file in it is written where it is, as a file of no root.
TEST_F(BeneathRootTest, ASiblingFolderOfALikeNameIsNoPartOfTheRoot)
{
    g_root = game;
    ReplacingFile through(game + "/toSibling/secret.txt");
    EXPECT_FALSE(through.open() && through.write("new", 3) && through.commit());
    EXPECT_TRUE(through.errorString().contains("leads out of")) << through.errorString().toStdString();
    EXPECT_EQ(readFile(sibling + "/secret.txt"), "sibling");

    FolderTree tree(game, FolderTree::Purpose::Write);
    const FolderTree::Item item = tree.lookup("\\toSibling\\new.txt");
    EXPECT_TRUE(item.problem.startsWith("it leads out of")) << item.problem.toStdString();

    ReplacingFile there(sibling + "/new.txt");
    ASSERT_TRUE(there.open() && there.write("new", 3) && there.commit()) << there.errorString().toStdString();
    EXPECT_EQ(readFile(sibling + "/new.txt"), "new");
    EXPECT_FALSE(QFile::exists(game + "/new.txt"));
    EXPECT_EQ(copyFile(game + "/inside.txt", sibling + "/copy.txt", true), 0);
    EXPECT_EQ(readFile(sibling + "/copy.txt"), "inside");
    EXPECT_FALSE(QFile::exists(game + "/copy.txt"));
}

// A path through an absolute link inside the root is checked by where it
// leads, then opened again. A folder on the way swapped for a link in
// between (out of the root, or to another folder inside it) is refused:
// what gets opened is what was checked.
TEST_F(BeneathRootTest, AFolderSwappedForALinkBetweenTheCheckAndTheOpenIsRefused)
{
    g_root = game;
    struct Case {
        const char* what;
        QString linkTo;
        QString untouched;  // the file the link would lead to
    };
    const Case cases[] = {
        {"out, absolute", outside + "/sub", outside + "/sub/x.txt"},
        {"out, relative", "../outside/sub", outside + "/sub/x.txt"},
        {"to another folder inside", "other", game + "/other/x.txt"},
    };
    struct Operation {
        const char* what;
        std::function<bool(const QString& path)> run;  // true: done
    };
    const Operation operations[] = {
        {"replace",
         [](const QString& path) {
             ReplacingFile out(path);
             return out.open() && out.write("new", 3) && out.commit();
         }},
        {"open for writing",
         [](const QString& path) {
             const int fd = openPath(path, O_WRONLY | O_TRUNC);
             if (fd >= 0)
                 ::close(fd);
             return fd >= 0;
         }},
        {"read through the folder tree",
         [this](const QString&) {
             FolderTree tree(game);
             QString problem;
             const int fd = tree.openForRead("\\dirIn\\x.txt", &problem);
             if (fd >= 0)
                 ::close(fd);
             return fd >= 0;
         }},
    };
    static QString s_swapped, s_linkTo;
    static int s_swaps = 0;
    for (const Case& c : cases) {
        for (const Operation& op : operations) {
            SCOPED_TRACE(std::string(c.what) + ", " + op.what);
            s_swapped = game + "/sub";
            s_linkTo = c.linkTo;
            s_swaps = 0;
            faultHooks().beforeReopen = [](const QByteArray&) {
                if (s_swaps++ > 0)
                    return;
                ASSERT_TRUE(QDir().rename(s_swapped, s_swapped + ".moved"));
                link(s_linkTo, s_swapped);
            };
            const QByteArray before = readFile(c.untouched);
            EXPECT_FALSE(op.run(game + "/dirIn/x.txt"));
            EXPECT_EQ(s_swaps, 1);
            EXPECT_EQ(readFile(c.untouched), before);
            faultHooks().beforeReopen = nullptr;
            ASSERT_TRUE(QFile::remove(s_swapped));
            ASSERT_TRUE(QDir().rename(s_swapped + ".moved", s_swapped));
            EXPECT_EQ(readFile(game + "/sub/x.txt"), "x");
        }
    }
    // Left alone, the same path is opened.
    ReplacingFile out(game + "/dirIn/x.txt");
    ASSERT_TRUE(out.open() && out.write("new", 3) && out.commit()) << out.errorString().toStdString();
    EXPECT_EQ(readFile(game + "/sub/x.txt"), "new");
}

}  // namespace
