#include "platform/FolderTree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace platform;
using Kind = FolderTree::Item::Kind;

bool writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFd(int fd)
{
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "<not opened>";
    return f.readAll();
}

class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        game = dir.path() + "/Game";
        outside = dir.path() + "/outside";
        ASSERT_TRUE(writeFile(game + "/Data/Models/Ships/Galaxy/Galaxy.NIF", "nif"));
        ASSERT_TRUE(writeFile(game + "/scripts/ships/Twin.py", "upper"));
        ASSERT_TRUE(writeFile(game + "/scripts/ships/twin.py", "lower"));
        ASSERT_TRUE(writeFile(game + "/data.txt", "a file"));
        ASSERT_TRUE(writeFile(outside + "/secret.txt", "secret"));
        ASSERT_TRUE(QDir().mkpath(game + "/real"));
        ASSERT_TRUE(writeFile(game + "/real/inner.py", "inner"));
        // Links inside the game folder, relative and absolute, and out of it.
        ASSERT_TRUE(QFile::link("real", game + "/inside"));
        ASSERT_TRUE(QFile::link(game + "/real", game + "/absoluteInside"));
        ASSERT_TRUE(QFile::link(outside, game + "/out"));
        ASSERT_TRUE(QFile::link(outside + "/secret.txt", game + "/secret.txt"));
        ASSERT_TRUE(QFile::link("nowhere", game + "/broken"));
        ASSERT_TRUE(QFile::link("loop", game + "/loop"));
    }
    QTemporaryDir dir;
    QString game, outside;
};

TEST_F(FolderTreeTest, LooksUpWithoutRegardToCaseAndNeverLeavesTheFolder)
{
    FolderTree tree(game);
    ASSERT_TRUE(tree.isOpen()) << tree.errorString().toStdString();
    struct Case {
        const char* rel;
        Kind kind;
        const char* native;   // below the game folder; null when refused
        const char* problem;  // the start of the refusal
    };
    const Case cases[] = {
        {"\\data\\models\\SHIPS\\galaxy\\galaxy.nif", Kind::File, "/Data/Models/Ships/Galaxy/Galaxy.NIF", nullptr},
        {"\\DATA\\Models\\Ships\\Nova\\Nova.nif", Kind::Missing, "/Data/Models/Ships/Nova/Nova.nif", nullptr},
        {"\\scripts\\ships\\twin.py", Kind::File, "/scripts/ships/twin.py", nullptr},  // the exact name wins
        {"\\scripts\\ships\\TWIN.py", Kind::File, "/scripts/ships/Twin.py", nullptr},  // else the first
        {"\\Data", Kind::Folder, "/Data", nullptr},
        {"\\inside\\inner.py", Kind::File, "/real/inner.py", nullptr},
        {"\\absoluteInside\\INNER.py", Kind::File, "/real/inner.py", nullptr},
        {"\\inside\\new\\x.py", Kind::Missing, "/real/new/x.py", nullptr},
        {"\\out\\secret.txt", Kind::Missing, nullptr, "it leads out of"},
        {"\\out\\new\\x.py", Kind::Missing, nullptr, "it leads out of"},
        {"\\secret.txt", Kind::Missing, nullptr, "it leads out of"},
        {"\\broken\\x.py", Kind::Missing, nullptr, "it leads through a broken link"},
        {"\\loop", Kind::Missing, nullptr, "it leads through a broken link"},
        {"\\data.txt\\x.py", Kind::Missing, nullptr, "\\data.txt is a file, where a folder is needed"},
    };
    for (const Case& c : cases) {
        const FolderTree::Item item = tree.lookup(QString::fromLatin1(c.rel));
        if (c.problem) {
            EXPECT_TRUE(item.problem.startsWith(QString::fromLatin1(c.problem))) << c.rel << ": "
                                                                              << item.problem.toStdString();
            EXPECT_TRUE(tree.nativePath(item).isEmpty());
            continue;
        }
        EXPECT_TRUE(item.ok()) << c.rel << ": " << item.problem.toStdString();
        EXPECT_EQ(item.kind, c.kind) << c.rel;
        EXPECT_EQ(tree.nativePath(item), tree.canonicalBase() + QString::fromLatin1(c.native)) << c.rel;
    }
    EXPECT_TRUE(tree.lookup("\\data.txt\\x.py").blocked);
}

TEST_F(FolderTreeTest, ReadsOnlyFilesInsideTheFolder)
{
    FolderTree tree(game);
    struct Case {
        const char* rel;
        const char* content;  // null when refused
        const char* problem;
    };
    const Case cases[] = {
        {"\\data\\MODELS\\ships\\Galaxy\\galaxy.nif", "nif", nullptr},
        {"\\inside\\inner.py", "inner", nullptr},
        {"\\absoluteInside\\inner.py", "inner", nullptr},
        {"\\secret.txt", nullptr, "it leads out of"},
        {"\\out\\secret.txt", nullptr, "it leads out of"},
        {"\\..\\outside\\secret.txt", nullptr, "it leads out of"},
        {"\\nothing.py", nullptr, "it does not exist"},
        {"\\Data", nullptr, "it is a folder"},
        {"\\broken", nullptr, "it leads through a broken link"},
    };
    for (const Case& c : cases) {
        QString problem;
        const int fd = tree.openForRead(QString::fromLatin1(c.rel), &problem);
        if (c.content) {
            EXPECT_EQ(readFd(fd), QByteArray(c.content)) << c.rel << ": " << problem.toStdString();
        } else {
            EXPECT_LT(fd, 0) << c.rel;
            EXPECT_TRUE(problem.startsWith(QString::fromLatin1(c.problem))) << c.rel << ": " << problem.toStdString();
        }
    }
}

TEST_F(FolderTreeTest, WhatTheCommandMakesIsFoundAgainWithoutRegardToCase)
{
    FolderTree tree(game, FolderTree::Purpose::Write);
    FolderTree::Item item = tree.lookup("\\Scripts\\Custom\\Ships\\Galaxy.py");
    ASSERT_TRUE(item.ok());
    EXPECT_EQ(item.kind, Kind::Missing);
    ASSERT_EQ(item.missingFolders.size(), 2u);
    QString reason;
    ASSERT_TRUE(tree.makeFolders(item, &reason)) << reason.toStdString();
    ReplacingFile out(tree.folderHandle(item), item.name);
    ASSERT_TRUE(out.open(true, false) && out.write("plugin", 6) && out.commit());
    tree.noteCreated(item);

    // Made into the existing "scripts", not a twin "Scripts".
    EXPECT_EQ(QDir(game).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter("cripts"), QStringList{"scripts"});
    const FolderTree::Item again = tree.lookup("\\SCRIPTS\\custom\\ships\\galaxy.PY");
    EXPECT_EQ(again.kind, Kind::File);
    EXPECT_EQ(tree.nativePath(again), tree.canonicalBase() + "/scripts/Custom/Ships/Galaxy.py");
}

TEST_F(FolderTreeTest, AWritingCommandTakesAwayStaleTemporaryFiles)
{
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const QString stale = game + "/scripts/ships/" + QString::fromLatin1(kTempPrefix) + QString::number(ended)
                          + "-00000000.tmp";
    ASSERT_TRUE(writeFile(stale));
    {
        FolderTree reading(game);
        EXPECT_EQ(reading.lookup("\\scripts\\ships\\twin.py").kind, Kind::File);
        EXPECT_TRUE(QFile::exists(stale)) << "reading changes nothing";
    }
    FolderTree writing(game, FolderTree::Purpose::Write);
    EXPECT_EQ(writing.lookup("\\scripts\\ships\\twin.py").kind, Kind::File);
    EXPECT_FALSE(QFile::exists(stale));
}

// Entries of one folder follow each other; what the command makes between
// two look-ups (a folder, or a file where a later path needs a folder) is
// seen by the next one, as a tree that reads the disk afresh sees it, also
// when the item written was looked up before.
TEST_F(FolderTreeTest, LookUpsAfterTheCommandMadeSomethingAnswerAsTheDiskDoes)
{
    FolderTree tree(game, FolderTree::Purpose::Write);
    auto write = [&](FolderTree::Item item) {
        QString reason;
        ASSERT_TRUE(tree.makeFolders(item, &reason)) << reason.toStdString();
        ReplacingFile out(tree.folderHandle(item), item.name);
        ASSERT_TRUE(out.open(item.kind == Kind::Missing, false) && out.write("x", 1) && out.commit());
        tree.noteCreated(item);
    };
    auto expectAsTheDisk = [&](const char* rel) {
        const FolderTree::Item item = tree.lookup(QString::fromLatin1(rel));
        FolderTree disk(game);
        const FolderTree::Item fresh = disk.lookup(QString::fromLatin1(rel));
        EXPECT_EQ(item.kind, fresh.kind) << rel;
        EXPECT_EQ(item.problem, fresh.problem) << rel;
        EXPECT_EQ(item.blocked, fresh.blocked) << rel;
        EXPECT_EQ(item.missingFolders, fresh.missingFolders) << rel;
        if (fresh.ok()) {
            EXPECT_EQ(tree.nativePath(item), disk.nativePath(fresh)) << rel;
        }
    };
    // Each case: an item looked up first, a path of another folder looked
    // up, the item written, then a path of that other folder again.
    const struct {
        const char* written;
        const char* before;
        const char* after;
    } cases[] = {
        {"\\NEW", "\\new\\sub\\a.py", "\\new\\sub\\b.py"},  // a file where a folder is needed
        {"\\Fresh\\One\\a.py", "\\fresh\\one\\two\\a.py", "\\fresh\\one\\two\\b.py"},  // folders made
        {"\\Data\\Models\\x.nif", "\\data\\models\\ships\\galaxy\\a.nif",
         "\\data\\models\\ships\\galaxy\\galaxy.nif"},  // a file on the way
        {"\\data\\models\\ships\\galaxy\\new.nif", "\\data\\models\\ships\\galaxy\\b.nif",
         "\\data\\models\\ships\\galaxy\\NEW.nif"},  // a file beside it, in the folder walked to
        {"\\data\\models\\ships\\galaxy\\Deeper\\x.nif", "\\data\\models\\ships\\galaxy\\deeper\\a.nif",
         "\\data\\models\\ships\\galaxy\\deeper\\X.NIF"},  // a folder in it
        {"\\data\\Models\\Ships\\Blocker", "\\data\\models\\ships\\blocker\\a.nif",
         "\\data\\models\\ships\\blocker\\a.nif"},  // a file in a folder half way along the same path
        {"\\data\\models\\Mid\\x.nif", "\\data\\models\\mid\\sub\\a.nif",
         "\\data\\models\\mid\\sub\\b.nif"},  // a folder half way along the same path
        // The last path walked is the written one's folder, spelled alike:
        // the folders made carry that walk on.
        {"\\Made\\Deep\\a.py", "\\Made\\Deep\\z.py", "\\Made\\Deep\\b.py"},
        {"\\Made\\Deep\\Er\\a.py", "\\Made\\Deep\\Er\\z.py", "\\Made\\Deep\\Er\\further\\c.py"},
        {"\\data\\Models\\New1\\\\New2\\a.nif", "\\data\\Models\\New1\\\\New2\\q.nif",
         "\\data\\Models\\New1\\\\New2\\b.nif"},  // an empty part on the way
        {"\\data\\Models\\New1\\Side\\a.nif", "\\data\\Models\\New1\\Side\\q.nif",
         "\\data\\Models\\New1\\New2\\c.nif"},
    };
    for (const auto& c : cases) {
        const FolderTree::Item item = tree.lookup(QString::fromLatin1(c.written));
        expectAsTheDisk(c.before);
        write(item);
        expectAsTheDisk(c.after);
        expectAsTheDisk(c.written);
    }
}

// A folder of many names, some differing only by case: each is found by
// any spelling, the exact one first, else the first in byte order; a name
// that is not there is missing, also after names were added.
TEST_F(FolderTreeTest, ManyNamesAreEachFoundAndTwinsByTheirSpelling)
{
    const QString many = game + "/scripts/Custom/Many";
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(writeFile(many + QString("/Ship%1.py").arg(i)));
    ASSERT_TRUE(writeFile(many + "/ship7.py", "lower"));
    FolderTree tree(game, FolderTree::Purpose::Write);
    for (int i = 0; i < 300; ++i) {
        const FolderTree::Item item = tree.lookup(QString("\\scripts\\custom\\many\\SHIP%1.PY").arg(i));
        ASSERT_EQ(item.kind, Kind::File) << i;
        EXPECT_EQ(item.name, QString("Ship%1.py").arg(i).toUtf8());
    }
    EXPECT_EQ(tree.lookup("\\scripts\\Custom\\Many\\ship7.py").name, "ship7.py");
    EXPECT_EQ(tree.lookup("\\scripts\\Custom\\Many\\SHIP7.py").name, "Ship7.py");

    // Names the command adds are found among them, and others still miss.
    for (int i = 300; i < 700; ++i) {
        FolderTree::Item item = tree.lookup(QString("\\scripts\\Custom\\Many\\Ship%1.py").arg(i));
        ASSERT_EQ(item.kind, Kind::Missing) << i;
        ReplacingFile out(tree.folderHandle(item), item.name);
        ASSERT_TRUE(out.open(true, false) && out.write("x", 1) && out.commit());
        tree.noteCreated(item);
    }
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(tree.lookup(QString("\\scripts\\custom\\many\\ship%1.PY").arg(i)).kind, Kind::File) << i;
    EXPECT_EQ(tree.lookup("\\scripts\\custom\\many\\Ship700.py").kind, Kind::Missing);
    EXPECT_EQ(tree.lookup("\\scripts\\custom\\many\\Ship7.py ").kind, Kind::Missing);
}

}  // namespace

// Folders of one name under different parents, some reached through a link,
// are each their own: what is made in one is found there and nowhere else.
// Only so many folders stay open at once. A folder handed out again is
// the last one the next opening closes, however long ago it was first
// opened: the first one of all, and one first opened when the others had
// already filled every place.
TEST_F(FolderTreeTest, AHandleAskedForAgainStaysOpenWhileManyOtherFoldersAreOpened)
{
    constexpr int kFolders = 200;
    for (int i = 0; i < kFolders; ++i)
        ASSERT_TRUE(writeFile(game + QStringLiteral("/Many/Folder %1/old.py").arg(i)));
    for (const int held : {0, kFolders / 2}) {
        SCOPED_TRACE(held);
        FolderTree tree(game, FolderTree::Purpose::Write);
        for (int i = 0; i < held; ++i)
            ASSERT_GE(tree.folderHandle(tree.lookup(QStringLiteral("\\Many\\Folder %1\\new.py").arg(i))), 0) << i;
        const FolderTree::Item first = tree.lookup(QStringLiteral("\\many\\folder %1\\new.py").arg(held));
        ASSERT_TRUE(first.ok()) << first.problem.toStdString();
        const QString path = game + QStringLiteral("/Many/Folder %1").arg(held);
        struct stat folder;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &folder), 0);
        int handle = -1;
        for (int i = held + 1; i < held + kFolders; ++i) {
            handle = tree.folderHandle(first);
            ASSERT_GE(handle, 0);
            const FolderTree::Item other =
                tree.lookup(QStringLiteral("\\Many\\Folder %1\\new.py").arg(i % kFolders));
            ASSERT_GE(tree.folderHandle(other), 0) << i;
            // The handle of the held folder, just asked for, still leads there.
            struct stat opened;
            ASSERT_EQ(::fstat(handle, &opened), 0) << i;
            ASSERT_EQ(opened.st_ino, folder.st_ino) << i;
        }
        ReplacingFile out(handle, first.name);
        ASSERT_TRUE(out.open(true, false) && out.write("new", 3) && out.commit()) << out.errorString().toStdString();
        QFile written(path + "/new.py");
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), "new");
    }
}

TEST_F(FolderTreeTest, FoldersOfOneNameUnderDifferentParentsAreKeptApart)
{
    FolderTree tree(game, FolderTree::Purpose::Write);
    const QStringList parents = {"\\A", "\\b", "\\A\\b", "\\b\\A", "\\inside", "\\real\\Sub"};
    for (qsizetype i = 0; i < parents.size(); ++i) {
        FolderTree::Item item = tree.lookup(parents[i] + "\\Sub\\file" + QString::number(i) + ".py");
        ASSERT_TRUE(item.ok()) << item.problem.toStdString();
        ASSERT_EQ(item.kind, Kind::Missing);
        QString reason;
        ASSERT_TRUE(tree.makeFolders(item, &reason)) << reason.toStdString();
        ReplacingFile out(tree.folderHandle(item), item.name);
        ASSERT_TRUE(out.open(true, false) && out.write("x", 1) && out.commit());
        tree.noteCreated(item);
    }
    const QString shown[] = {"/A/Sub/file0.py", "/b/Sub/file1.py", "/A/b/Sub/file2.py",
                             "/b/A/Sub/file3.py", "/real/Sub/file4.py", "/real/Sub/Sub/file5.py"};
    for (qsizetype i = 0; i < parents.size(); ++i) {
        for (qsizetype j = 0; j < parents.size(); ++j) {
            const QString rel = parents[i] + "\\SUB\\FILE" + QString::number(j) + ".PY";
            const FolderTree::Item item = tree.lookup(rel);
            EXPECT_EQ(item.kind, i == j ? Kind::File : Kind::Missing) << rel.toStdString();
            if (i == j) {
                EXPECT_EQ(tree.nativePath(item), tree.canonicalBase() + shown[i]) << rel.toStdString();
            }
        }
        EXPECT_TRUE(QFileInfo::exists(game + shown[i])) << shown[i].toStdString();
    }
    // "\inside" is "\real": what was made through the one is found through the other.
    EXPECT_EQ(tree.lookup("\\real\\sub\\file4.py").kind, Kind::File);
    EXPECT_EQ(tree.lookup("\\inside\\sub\\sub\\file5.py").kind, Kind::File);
}
