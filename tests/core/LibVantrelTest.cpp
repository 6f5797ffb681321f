/*
 * Tests the program's file and sound helpers against real files in a temporary folder. Each test
 * gets a fresh HookScope, which resets the module states and routes message boxes and sounds to
 * recorders, so a test can check what the user would have seen or heard. Paths are mostly handed
 * over as the program builds them, with backslashes joined onto the temporary folder, and the
 * results are checked through the native file system. FakeBar stands in for a tool's progress bar,
 * so a read can be checked block by block.
 */
#include "core/LIB_Vantrel.h"

#include "core/AppFakes.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

using apptest::readFile;
using apptest::writeFile;

// The exact strings CheckFile returns for a found file and for a miss; they are compared whole,
// arrows and spacing included.
const QString kOk = QStringLiteral("--> OK!");
const QString kMissing = QStringLiteral("--> ERROR:  Missing File!!!");

// A progress bar that remembers every value it was given.
struct FakeBar : ProgressBarTarget {
    // The bounds and value the code under test reads back; min is set per case, because the
    // expected bar values start from it.
    qint64 min = 0, max = 100, val = 0;
    // Every setValue and setMaximum call is kept in order, so a case compares the whole sequence,
    // e.g. {0, 1023, 2046} for a 3000-byte Game Tools read in 1024-byte blocks.
    std::vector<qint64> values;
    std::vector<qint64> maxima;
    qint64 minimum() const override { return min; }
    qint64 maximum() const override { return max; }
    qint64 value() const override { return val; }
    void setMaximum(qint64 m) override
    {
        max = m;
        maxima.push_back(m);
    }
    void setValue(qint64 v) override
    {
        val = v;
        values.push_back(v);
    }
};

// hooks is declared before dir, so the module states are reset before the temporary folder exists,
// and they are reset again after it has been removed.
class LibVantrelTest : public ::testing::Test {
protected:
    apptest::HookScope hooks;
    QTemporaryDir dir;
    // Joins onto the temporary folder with forward slashes, giving the native path that the file
    // checks use.
    QString path(const QString& rel) const { return dir.filePath(rel); }
};

TEST_F(LibVantrelTest, CheckFileCountsFoldersAndMissingFilesAsMisses)
{
    ASSERT_TRUE(writeFile(path("game/stbc.exe")));
    EXPECT_EQ(CheckFile(path("game") + "\\stbc.exe"), kOk);
    EXPECT_EQ(CheckFile(path("game") + "\\STBC.EXE"), kOk);  // letter case does not matter
    EXPECT_EQ(LIB().MissingFileCount, 0);
    // A folder is not a file, so it counts as a miss; with the two misses after it, the count
    // reaches 3.
    EXPECT_EQ(CheckFile(path("game")), kMissing);
    EXPECT_EQ(CheckFile(path("game") + "\\nothing.exe"), kMissing);
    EXPECT_EQ(CheckFile(QString()), kMissing);
    EXPECT_EQ(LIB().MissingFileCount, 3);
    LIB().MissingFileCount = 32767;  // past a 16-bit count
    EXPECT_EQ(CheckFile(path("none")), kMissing);
    EXPECT_EQ(LIB().MissingFileCount, 32768);
}

TEST_F(LibVantrelTest, ClearFileAttributesMakesAFileWritable)
{
    const QString file = path("data/TGL/Ships.TGL");
    ASSERT_TRUE(writeFile(file));
    // Write permission is taken away so there is something for ClearFileAttributes to give back.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ClearFileAttributes(path("data") + "\\TGL\\Ships.TGL");
    EXPECT_TRUE(QFile::permissions(file) & QFileDevice::WriteOwner);
    EXPECT_TRUE(QFile::permissions(file) & QFileDevice::ReadOwner);
    ClearFileAttributes(path("data") + "\\TGL\\Missing.TGL");  // silent
    EXPECT_FALSE(QFileInfo::exists(path("data/TGL/Missing.TGL")));
}

TEST_F(LibVantrelTest, CopyFolderMergesMatchingFoldersWhateverTheirCase)
{
    ASSERT_TRUE(writeFile(path("prog/Foundation/Scripts/Custom/FoundationConfig.py"), "new config"));
    ASSERT_TRUE(writeFile(path("prog/Foundation/Scripts/Foundation.py"), "new"));
    ASSERT_TRUE(writeFile(path("prog/Foundation/data/Icons/a.tga"), "icon"));
    ASSERT_TRUE(writeFile(path("prog/Foundation/loose.txt"), "not a folder"));
    // The game's folder is the lower-case "scripts", so the copy must find it by name whatever its
    // case rather than create "Scripts" beside it.
    ASSERT_TRUE(writeFile(path("game/scripts/foundation.py"), "old"));
    ASSERT_TRUE(writeFile(path("game/scripts/Keep.py"), "keep"));

    // The trailing "*" selects the source folder's subfolders; loose.txt is a file, so it is not
    // copied.
    CopyFolder(path("prog") + "\\Foundation\\*", path("game"));

    EXPECT_FALSE(QFileInfo::exists(path("game/Scripts")));  // merged, no twin folder
    EXPECT_EQ(readFile(path("game/scripts/Custom/FoundationConfig.py")), "new config");
    EXPECT_EQ(readFile(path("game/scripts/foundation.py")), "new");  // overwritten under its own name
    EXPECT_FALSE(QFileInfo::exists(path("game/scripts/Foundation.py")));
    EXPECT_EQ(readFile(path("game/scripts/Keep.py")), "keep");
    EXPECT_EQ(readFile(path("game/data/Icons/a.tga")), "icon");
    EXPECT_FALSE(QFileInfo::exists(path("game/loose.txt")));  // files of the source folder are no match
}

TEST_F(LibVantrelTest, CopyFolderTakesOnlyMatchingFoldersAndNeedsTheDestination)
{
    ASSERT_TRUE(writeFile(path("prog/Foundation/Scripts/a.py")));
    ASSERT_TRUE(writeFile(path("prog/Foundation/data/b.tga")));
    QDir().mkpath(path("game"));
    // "s*" matches Scripts but not data, so only the folders named by the pattern are copied.
    CopyFolder(path("prog") + "\\Foundation\\s*", path("game"));
    EXPECT_TRUE(QFileInfo::exists(path("game/Scripts/a.py")));
    EXPECT_FALSE(QFileInfo::exists(path("game/data")));

    // A destination that does not exist is not created, and nothing is copied.
    CopyFolder(path("prog") + "\\Foundation\\*", path("nogame"));
    EXPECT_FALSE(QFileInfo::exists(path("nogame")));
    CopyFolder(path("prog") + "\\Foundation\\*", QString());
    CopyFolder(path("prog") + "\\Missing\\*", path("game"));  // silent
}

TEST_F(LibVantrelTest, ReadTextFileMovesTheBarOfTheCurrentTool)
{
    struct Case {
        const char* name;
        const char* tool;
        qint64 size;
        double chunk;
        qint64 barMin;
        QByteArray expected;  // "*" the whole file
        bool ok;
        std::vector<qint64> values;
        std::vector<qint64> maxima;
        double chunkAfter;
    };
    // chunk is ReadChunkSize before the read and chunkAfter is its value afterwards; in the
    // expected results a Packager read leaves a larger size behind, e.g. 1024 becomes 2097152,
    // while other tools leave it as it was.
    const Case cases[] = {
        {"game tools 3000", "Game Tools", 3000, 1024, 0, "*", true, {0, 1023, 2046}, {3000}, 1024},
        {"packager 1 MiB", "Packager", 1048576, 1048576, 1, "*", true, {1, 1048576}, {1048576}, 2147483648.0},
        {"packager 3000", "Packager", 3000, 1024, 1, "*", true, {1, 1024}, {3000}, 2097152},
        {"packager two blocks", "Packager", 1048577, 1048576, 1, "*", true, {1, 1048576}, {1048577}, 2147483648.0},
        {"game tools empty", "Game Tools", 0, 1024, 0, "", true, {}, {}, 1024},
        {"packager one byte", "Packager", 1, 1024, 1, "", false, {}, {}, 1024},
        {"tgl tools", "TGL Tools", 3000, 1024, 0, "*", true, {}, {}, 1024},
        {"package writer", "", 2500, 1000, 0, "*", true, {}, {}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each byte is i*7+3 wrapped to a char, so neighbouring positions differ and a block read
        // out of place would change the result.
        QByteArray content(c.size, Qt::Uninitialized);
        for (qint64 i = 0; i < c.size; ++i)
            content[i] = char(i * 7 + 3);
        ASSERT_TRUE(writeFile(path("file.bin"), content));
        FakeBar bar;
        bar.min = c.barMin;
        // Both bars point at the same FakeBar, so the TGL Tools and package writer cases, which
        // expect no values at all, show that a tool without a bar of its own moves neither bar.
        AppHooks::setProgressBar(QStringLiteral("Game Tools"), &bar);
        AppHooks::setProgressBar(QStringLiteral("Packager"), &bar);
        LIB().CurrentTool = QString::fromLatin1(c.tool);
        LIB().ReadChunkSize = c.chunk;

        // ok starts as the opposite of the expected result, so the check proves that ReadTextFile
        // set it.
        bool ok = !c.ok;
        const QByteArray text = ReadTextFile(path("file.bin"), &ok);
        EXPECT_EQ(text, c.expected == "*" ? content : c.expected);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(bar.values, c.values);
        EXPECT_EQ(bar.maxima, c.maxima);
        EXPECT_EQ(LIB().ReadChunkSize, c.chunkAfter);
        // Reading must leave the file where it was.
        EXPECT_TRUE(QFileInfo::exists(path("file.bin")));
        AppHooks::setProgressBar(QStringLiteral("Game Tools"), nullptr);
        AppHooks::setProgressBar(QStringLiteral("Packager"), nullptr);
    }
}

TEST_F(LibVantrelTest, ReadTextFileTellsAMissingOrUnreadableFileFromAnEmptyOne)
{
    LIB().CurrentTool = QStringLiteral("TGL Tools");
    LIB().ReadChunkSize = 1024;
    bool ok = true;
    // A missing file and a folder both give empty bytes with ok false, while an empty file gives
    // empty bytes with ok true; only the flag tells them apart.
    EXPECT_EQ(ReadTextFile(path("missing.py"), &ok), QByteArray());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFileInfo::exists(path("missing.py")));  // not created
    QDir().mkpath(path("folder"));
    EXPECT_EQ(ReadTextFile(path("folder"), &ok), QByteArray());
    EXPECT_FALSE(ok);
    ASSERT_TRUE(writeFile(path("empty.py"), QByteArray()));
    EXPECT_EQ(ReadTextFile(path("empty.py"), &ok), QByteArray());
    EXPECT_TRUE(ok);
    // A block size never set (0 at program start) still reads the file.
    LIB().ReadChunkSize = 0;
    ASSERT_TRUE(writeFile(path("a.py"), "abc"));
    EXPECT_EQ(ReadTextFile(path("a.py"), &ok), QByteArray("abc"));
    EXPECT_TRUE(ok);
}

TEST_F(LibVantrelTest, EveryByteValueSurvivesAWriteAndARead)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // 256 bytes in blocks of 100 take three reads (100, 100 and 56), so the last, short block is
    // covered too.
    LIB().ReadChunkSize = 100;
    ASSERT_TRUE(WriteTextFile(path("all.bin"), all));
    EXPECT_EQ(readFile(path("all.bin")), all);
    bool ok = false;
    EXPECT_EQ(ReadTextFile(path("all.bin"), &ok), all);
    EXPECT_TRUE(ok);
    // No message box, so the write and the read both went through without an error.
    EXPECT_TRUE(hooks.boxes.boxes.empty());
}

TEST_F(LibVantrelTest, WriteTextFileWritesExactlyTheTextAndNothingForAnEmptyOne)
{
    ASSERT_TRUE(writeFile(path("plugin.py"), "old content"));
    // Empty text returns true but leaves the old content on disk.
    EXPECT_TRUE(WriteTextFile(path("plugin.py"), QByteArray()));
    EXPECT_EQ(readFile(path("plugin.py")), "old content");
    EXPECT_TRUE(WriteTextFile(path("plugin.py"), "abc"));
    EXPECT_EQ(readFile(path("plugin.py")), "abc");
    EXPECT_TRUE(WriteTextFile(path("new.py"), "abc"));
    EXPECT_EQ(readFile(path("new.py")), "abc");
    EXPECT_TRUE(WriteTextFile(path("sub") + "\\NEW.py", "x") == false);  // no folder "sub"
    // Only the write into the missing folder showed a box.
    EXPECT_EQ(hooks.boxes.boxes.size(), 1u);
}

TEST_F(LibVantrelTest, AFailedWriteLeavesTheOldFileWholeAndSaysSo)
{
    const QString target = path("scripts/Ship.py");
    ASSERT_TRUE(writeFile(target, "old content"));
    // Each failure writes 4096 bytes and must show exactly one critical box naming the shown path
    // and the system's reason, keep the old bytes, and leave no extra file, hidden ones included,
    // in the folder.
    auto expectFailure = [&](const QString& winPath, const char* why, const QString& reason) {
        SCOPED_TRACE(why);
        hooks.boxes.boxes.clear();
        EXPECT_FALSE(WriteTextFile(winPath, QByteArray(4096, 'n')));
        ASSERT_EQ(hooks.boxes.boxes.size(), 1u);
        // The path as the user knows it, and the system's reason.
        EXPECT_EQ(hooks.boxes.boxes[0].text, "Can't write to File " + platform::shownPath(winPath)
                                                 + "!!!  This File is Corrupted or Missing!  (" + reason + ")");
        EXPECT_EQ(hooks.boxes.boxes[0].title, QStringLiteral("Vantrel"));
        EXPECT_EQ(hooks.boxes.boxes[0].icon, MessageBoxes::Icon::Critical);
        EXPECT_EQ(readFile(target), "old content");
        EXPECT_EQ(QDir(path("scripts")).entryList(QDir::Files | QDir::Hidden), QStringList{"Ship.py"});
    };

    // A read-only file is not replaced.
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    expectFailure(path("scripts") + "\\Ship.py", "read-only file", "Permission denied");
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

#ifdef Q_OS_LINUX
    // The disk fills up half-way through the write.
    {
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // SIGXFSZ is ignored so that going past the limit fails the write with "File too large"
        // instead of ending the test process; the limit and the handler are both restored
        // afterwards.
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // 1000 bytes is less than the 4096 being written, so the write fails part of the way
        // through.
        small.rlim_cur = 1000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        expectFailure(path("scripts") + "\\Ship.py", "disk full", "File too large");
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    // A folder nobody may write to (the system lets its administrator through).
    if (geteuid() != 0) {
        // Without write permission on the folder, no new file can be created in it, so the write
        // fails with "Permission denied".
        QFile::setPermissions(path("scripts"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        expectFailure(path("scripts") + "\\Ship.py", "read-only folder", "Permission denied");
        QFile::setPermissions(path("scripts"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
#endif
}

TEST_F(LibVantrelTest, PlaySoundFXPassesEveryModeOnOnlyWhileSoundIsOn)
{
    SetProgramFolder(path("prog"));
    const QString wave = ProgramFolder() + "\\Sfx\\Click.wav";
    // The modes reach the player unchanged, each one exactly as passed.
    const std::uint32_t modes[] = {0x20000, 0x20001, 0x20009, 0x20010, 0x20011};
    LIB().SoundFXOn = false;
    for (std::uint32_t mode : modes)
        PlaySoundFX(wave, 0, mode);
    EXPECT_TRUE(hooks.sounds.played.empty());

    LIB().SoundFXOn = true;
    for (std::uint32_t mode : modes)
        PlaySoundFX(wave, 0, mode);
    ASSERT_EQ(hooks.sounds.played.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // The backslash path built on ProgramFolder reaches the player as the native path.
        EXPECT_EQ(hooks.sounds.played[i].first, path("prog/Sfx/Click.wav"));
        EXPECT_EQ(hooks.sounds.played[i].second, modes[i]);
    }
}

}  // namespace
