// A package installed by a user over game files of another user that this
// user may write, in folders this user may not: each file is written whole
// in place and keeps its owner, and a kill in the middle of a file is undone
// by that user's next command.

#include "packager/PackageFormat.h"
#include "packager/PackagerTestKit.h"
#include "platform/AsAnotherUser.h"

#include <QProcessEnvironment>

#include <sys/stat.h>

namespace {

using packtest::readFile;
using packtest::writeFile;

class InstallAsAnotherUserTest : public ::testing::Test {
protected:
    QTemporaryDir dir{QStringLiteral("/tmp/vantrel-install-XXXXXX")};
    QString game, program, data;
    QProcessEnvironment env;
    const QByteArray oldScript = QByteArray(2 * 1024 * 1024 + 7, 'o');
    const QByteArray newScript = QByteArray(2 * 1024 * 1024 + 3, 'n');

    void SetUp() override
    {
        if (!fstest::canRunAsAnotherUser())
            VANTREL_SKIP_OR_FAIL("needs root and setpriv to act as another user");
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        game = dir.path() + "/game";
        program = dir.path() + "/pf";
        data = dir.path() + "/nobody";
        ASSERT_TRUE(writeFile(game + "/stbc.exe", QByteArray()));
        ASSERT_TRUE(writeFile(program + "/Orvixs/mod.Orvix",
                              packtest::craftPackage({"\\scripts\\ships\\G.py", "\\data\\x.bin"}, {newScript, "new x"})));
        env = fstest::ownDataHome(data);
        ASSERT_FALSE(env.isEmpty());
    }
    // The game's files as root installed them: others may write them.
    void rootsFiles()
    {
        for (const auto& [path, bytes] : {std::pair{game + "/scripts/ships/G.py", oldScript},
                                          std::pair{game + "/data/x.bin", QByteArray("old x")}}) {
            ASSERT_TRUE(writeFile(path, bytes));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
        }
    }
    void expectRootsFiles(const QByteArray& script, const QByteArray& x)
    {
        EXPECT_TRUE(readFile(game + "/scripts/ships/G.py") == script);
        EXPECT_EQ(readFile(game + "/data/x.bin"), x);
        for (const QString& path : {game + "/scripts/ships/G.py", game + "/data/x.bin"}) {
            struct stat st {};
            ::stat(QFile::encodeName(path).constData(), &st);
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(st.st_mode & 07777, 0666u);
        }
        EXPECT_EQ(QDir(game + "/scripts/ships").entryList(QDir::Files | QDir::Hidden), QStringList{"G.py"});
        EXPECT_TRUE(QDir(data + "/Vantrel/Kept aside").entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

}  // namespace

TEST_F(InstallAsAnotherUserTest, FilesOfAnotherUserAreWrittenWholeAndKeepTheirOwner)
{
    rootsFiles();
    const fstest::ChildRun run = fstest::runAsAnotherUser({"install", program, game, "mod"}, env);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    expectRootsFiles(newScript, "new x");
}

TEST_F(InstallAsAnotherUserTest, AKillInTheMiddleOfAFileIsUndoneByTheNextCommand)
{
    rootsFiles();
    QProcessEnvironment killed = env;
    killed.insert("VANTREL_TEST_KILL_IN_PLACE", QString::number(1024 * 1024));
    const fstest::ChildRun cut = fstest::runAsAnotherUser({"install", program, game, "mod"}, killed);
    EXPECT_TRUE(cut.killed);
    EXPECT_FALSE(readFile(game + "/scripts/ships/G.py") == oldScript);  // torn
    const fstest::ChildRun next = fstest::runAsAnotherUser({"read", game + "/data/x.bin"}, env);
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    expectRootsFiles(oldScript, "old x");
    // And the install, made again, goes through.
    EXPECT_EQ(fstest::runAsAnotherUser({"install", program, game, "mod"}, env).exitCode, 0);
    expectRootsFiles(newScript, "new x");
}
