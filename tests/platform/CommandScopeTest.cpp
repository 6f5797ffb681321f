// A command scope: the listings nativePath keeps for a command that writes
// many files into one folder, kept true by what the command itself does.

#include "platform/FileOps.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>


namespace {

using namespace platform;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool replaceWith(const QString& nativeTarget, const QByteArray& bytes)
{
    ReplacingFile out(nativeTarget);
    return out.open() && out.write(bytes.constData(), bytes.size()) && out.commit();
}

class CommandScopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ships_ = dir_.path() + "/Ships";
        ASSERT_TRUE(QDir().mkpath(ships_));
        ASSERT_TRUE(writeFile(ships_ + "/Galaxy.py", "galaxy"));
    }
    // A name of the folder as a Windows path gives it, in another case.
    QString mapped(const QString& name) const { return nativePath(QString(ships_).replace('/', '\\') + '\\' + name); }

    QTemporaryDir dir_;
    QString ships_;
};

// The folder changes with every step, so without the scope each look-up
// would read it again; with it, each look-up still answers as the disk is.
TEST_F(CommandScopeTest, LookUpsSeeWhatTheCommandItselfChanged)
{
    const CommandScope scope;
    const struct {
        const char* step;
        std::function<bool()> change;
        const char* asked;
        const char* found;  // the name the look-up gives
    } steps[] = {
        {"a file that was there", [] { return true; }, "GALAXY.PY", "Galaxy.py"},
        {"a file the command made", [&] { return replaceWith(ships_ + "/Nova.py", "nova"); }, "nova.PY", "Nova.py"},
        {"a file the command replaced", [&] { return replaceWith(ships_ + "/Nova.py", "new"); }, "NOVA.py", "Nova.py"},
        {"the old name of a renamed file",
         [&] { return renameFile(ships_ + "/Galaxy.py", ships_ + "/Galaxy.Disabled") == 0; }, "galaxy.py",
         "galaxy.py"},
        {"the new name of a renamed file", [] { return true; }, "GALAXY.disabled", "Galaxy.Disabled"},
        {"a deleted file", [&] { return deleteFile(ships_ + "/Nova.py") == 0; }, "nova.py", "nova.py"},
        {"a folder the command made", [&] { return createFolders(ships_ + "/Sub/Deeper") == 0; }, "SUB/deeper/x.py",
         "Sub/Deeper/x.py"},
        {"a name made outside the command, as spelled on disk",
         [&] { return writeFile(ships_ + "/Outside.py", "x"); }, "Outside.py", "Outside.py"},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(s.change()) << s.step;
        EXPECT_EQ(mapped(QString::fromLatin1(s.asked).replace('/', '\\')), ships_ + "/" + s.found) << s.step;
    }
    // What others make in another letter case is what the scope may miss;
    // once it ends, the disk is read again.
    EXPECT_EQ(mapped("outside.PY"), ships_ + "/outside.PY");
}

TEST_F(CommandScopeTest, EndsWithItsCommand)
{
    {
        const CommandScope scope;
        EXPECT_EQ(mapped("galaxy.py"), ships_ + "/Galaxy.py");
        ASSERT_TRUE(writeFile(ships_ + "/Outside.py", "x"));
        EXPECT_EQ(mapped("outside.py"), ships_ + "/outside.py");
        const CommandScope inner;  // adds nothing: the outer one lasts
    }
    EXPECT_EQ(mapped("outside.py"), ships_ + "/Outside.py");
}

}  // namespace
