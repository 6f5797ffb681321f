/*
 * Checks how TGLFile loads a table from disk and writes it back with Update. The fixture points
 * TMPDIR into a directory of its own, so any temporary file an update leaves behind shows up in
 * tempFiles. Expected file contents are built by bytesOf, which writes the same names through a
 * throwaway TGLFile, so tests compare whole files without spelling out the format. Failure cases
 * check three things: the error's source and description, that the target's bytes are unchanged,
 * and that no stray file is left in either directory.
 */
#include "library/ErrorObject.h"
#include "library/TGLFile.h"
#include "TglTestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/FileCallLog.h"
#include "platform/SmallFileSystem.h"

#include <functional>

#include <sys/stat.h>

using namespace tgltest;

namespace {

// Points the temporary folder at a folder of the test's own, so that what
// Update leaves there can be counted.
class TGLFileTest : public ::testing::Test {
protected:
    // Both QTemporaryDir members are constructed before SetUp runs, so temp is created under the
    // old TMPDIR. Only after that is TMPDIR switched into it.
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
    }
    // Puts back the value saved in SetUp, so later tests see the environment as it was.
    void TearDown() override { qputenv("TMPDIR", oldTmp); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Hidden is included so that dot-named files are counted as leftovers too.
    QStringList tempFiles() const { return QDir(temp.path()).entryList(QDir::Files | QDir::Hidden); }
    static std::shared_ptr<TGLStrings> table(std::initializer_list<const char*> names)
    {
        auto t = std::make_shared<TGLStrings>();
        for (const char* n : names)
            t->Add(n, QString("%1 text").arg(n), "");
        return t;
    }
    // The bytes TGLFileRep writes for Names.
    QByteArray bytesOf(std::initializer_list<const char*> names)
    {
        TGLFile f;
        for (const char* n : names)
            f.Strings()->Add(n, QString("%1 text").arg(n), "");
        // The reference file is written with overwrite on and then removed, so the test directory
        // holds only what the test itself creates.
        f.Update(path("reference.tgl"), true);
        const QByteArray bytes = readBytes(path("reference.tgl"));
        QFile::remove(path("reference.tgl"));
        return bytes;
    }

    QTemporaryDir dir;
    QTemporaryDir temp;
    QByteArray oldTmp;
};

}  // namespace

TEST_F(TGLFileTest, FilenameIsStoredWithoutSurroundingBlanks)
{
    TGLFile f;
    // A fresh TGLFile has no filename yet.
    EXPECT_EQ(f.Filename(), QString());
    f.setFilename("  C:\\Games\\BC\\data\\TGL\\Ships.TGL  ");
    EXPECT_EQ(u8(f.Filename()), "C:\\Games\\BC\\data\\TGL\\Ships.TGL");
}

TEST_F(TGLFileTest, UpdateWritesANewFileAndLoadReadsItBack)
{
    TGLFile f;
    ASSERT_TRUE(f.Strings());
    EXPECT_EQ(f.Strings()->Count(), 0);
    f.Strings()->Add("Galaxy", "G", "");
    f.Strings()->Add("Akira", "A", "");
    f.setFilename(path("Ships.TGL"));
    f.Update(f.Filename(), true);
    EXPECT_EQ(f.Strings()->Count(), 2);
    // A successful Update must leave nothing behind in the temporary directory.
    EXPECT_TRUE(tempFiles().isEmpty());
    // A new table is readable by the game's other users as any new file is.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The umask cannot be read without setting it, so the two umask calls above set it to zero and
    // put it back. The expected mode is then the one any plainly created file would get.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("Ships.TGL")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

    TGLFile g;
    g.setFilename(path("Ships.TGL"));
    const auto before = g.Strings();
    g.Load();
    EXPECT_NE(g.Strings(), before);  // Load replaces the table object...
    EXPECT_EQ(before->Count(), 0);   // ...and an earlier reference keeps the old one
    ASSERT_EQ(g.Strings()->Count(), 2);
    // The lookup key differs in case from the name that was added, so lookup folds case.
    EXPECT_EQ(u8(g.Strings()->Lookup("galaxy")->Data()), "G");
}

// The entries a load makes outlive the table they came from, and the
// removal of their neighbours: a caller may hold one after the file's table
// is gone.
TEST_F(TGLFileTest, ALoadedEntryOutlivesItsTable)
{
    TGLFile f;
    f.Strings()->Add("Galaxy", "G", "g.wav");
    f.Strings()->Add("Akira Refit", "A", "");
    f.Strings()->Add("Defiant", "D", "d.wav");
    f.Update(path("Ships.TGL"), true);

    TGLStrings::Entry kept;
    {
        TGLFile g;
        g.setFilename(path("Ships.TGL"));
        g.Load();
        // kept holds its own reference to the entry, so it stays usable after the removals and
        // after g goes out of scope.
        kept = g.Strings()->Lookup("akira refit");
        ASSERT_TRUE(kept);
        g.Strings()->Remove("Galaxy");
        g.Strings()->Remove("akira refit");
        EXPECT_EQ(g.Strings()->Count(), 1);
        // Positions start at 1, and removing the first two entries moves Defiant up to the front.
        EXPECT_EQ(u8(g.Strings()->Item(1)->Name()), "Defiant");
    }
    EXPECT_EQ(u8(kept->Name()), "Akira Refit");
    EXPECT_EQ(u8(kept->Data()), "A");
    // The media name was blank when the entry was added, so Add filled it as the name plus ".wav".
    // The filled value survives the write and the reload.
    EXPECT_EQ(u8(kept->MediaFilename()), "Akira Refit.wav");
    kept->setData("changed");  // still its own, writable
    EXPECT_EQ(u8(kept->Data()), "changed");
}

TEST_F(TGLFileTest, AFailedLoadKeepsTheTable)
{
    TGLFile f;
    f.Strings()->Add("Galaxy", "G", "");
    f.Update(path("good.tgl"), true);
    ASSERT_TRUE(writeBytes(path("bad.tgl"), "not a table"));

    TGLFile g;
    g.setFilename(path("good.tgl"));
    g.Load();
    const auto loaded = g.Strings();
    // A malformed file and a missing file must both throw while leaving the same table object with
    // its one entry.
    for (const char* other : {"bad.tgl", "missing.tgl"}) {
        g.setFilename(path(other));
        EXPECT_THROW(g.Load(), ErrorObject);
        EXPECT_EQ(g.Strings(), loaded);
        EXPECT_EQ(g.Strings()->Count(), 1);
    }
    // A failed Load must not create the file it tried to read.
    EXPECT_FALSE(QFileInfo::exists(path("missing.tgl")));
}

TEST_F(TGLFileTest, UpdateReplacesTheTargetWholeAndKeepsItsPermissions)
{
    const QString target = path("Ships.TGL");
    ASSERT_TRUE(writeBytes(target, bytesOf({"Old"})));
    // 0640: owner, group and other bits (Qt's "user" bits mirror the owner's).
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    // This mask keeps Qt's owner, group and other bits and drops the user bits. The user bits
    // follow whoever runs the test, not the file.
    const int ownerGroupOther = 0x7077;
    ASSERT_TRUE(QFile::setPermissions(target, mode));

    TGLFile f;
    f.setFilename(target);
    f.Load();
    f.Strings()->Add("New", "New text", "");
    f.Update(f.Filename(), true);
    // The result equals a fresh write of both names, so Update rewrites the target whole rather
    // than appending to it.
    EXPECT_EQ(readBytes(target), bytesOf({"Old", "New"}));
    EXPECT_EQ(int(QFileInfo(target).permissions()) & ownerGroupOther, int(mode));
    EXPECT_TRUE(tempFiles().isEmpty());
    // Only the target may remain; no temporary or backup file sits beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ships.TGL"});
}

TEST_F(TGLFileTest, AFailedUpdateLeavesTheTargetAndNoTemporaryFile)
{
    const QString target = path("Ships.TGL");
    const QByteArray original = bytesOf({"Old"});
    ASSERT_TRUE(writeBytes(target, original));

    TGLFile emptyTable;
    TGLFile collision;
    collision.Strings()->Add("A", "", "");
    // This character hashes the same as "A", since only the low byte of a character counts in the
    // hash. The two names therefore collide while the table is being sorted for writing.
    collision.Strings()->Add(QString(QChar(0x0141)), "", "");
    TGLFile fine;
    fine.Strings()->Add("Galaxy", "", "");
    const struct {
        TGLFile* file;
        bool overwrite;
        const char* source;
        const char* descriptionStart;
    } cases[] = {
        {&emptyTable, true, "TGLFile.Update", "There are no TGL strings in the Strings() collection!  Update failed."},
        {&collision, true, "TGLFileRep.Write_SortString", "An error occurred in while hashing the strings.  Error: "},
        {&fine, false, "TGLFile.Update", "Output file '"},
    };
    // Each case fails for a different reason: an empty table, a hash collision, or an existing
    // target with overwrite off. After every case the original target must be untouched.
    for (const auto& c : cases) {
        try {
            c.file->Update(target, c.overwrite);
            ADD_FAILURE() << "no error: " << c.descriptionStart;
        } catch (const ErrorObject& e) {
            EXPECT_EQ(u8(e.source()), c.source);
            EXPECT_TRUE(e.description().startsWith(c.descriptionStart)) << u8(e.description());
        }
        EXPECT_EQ(readBytes(target), original);
        EXPECT_TRUE(tempFiles().isEmpty()) << u8(tempFiles().join(' '));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ships.TGL"});
    }
    // Overwrite false is no obstacle when the target does not exist yet.
    fine.Update(path("New.TGL"), false);
    TGLFile written;
    written.setFilename(path("New.TGL"));
    written.Load();
    EXPECT_EQ(written.Strings()->Count(), 1);
}

// Update with Overwrite false never replaces a file that appears while the
// new table is written: the new one takes the name only where none is, in
// the same step.
TEST_F(TGLFileTest, UpdateWithoutOverwriteNeverReplacesAFileThatAppearsMeanwhile)
{
    const QString target = path("New.TGL");
    TGLFile fine;
    fine.Strings()->Add("Galaxy", "", "");
    fstest::FileCallLog log;
    // Runs before each file call. Just before a rename or link onto New.TGL, it creates that file
    // if it is not there yet, so another file appears between the write and the naming step.
    log.before = [&](const fstest::SeenCall& call) {
        const bool naming = call.call == fstest::FileCall::Rename || call.call == fstest::FileCall::Link;
        if (naming && call.toPath.endsWith("/New.TGL") && !QFile::exists(target)) {
            ASSERT_TRUE(writeBytes(target, "theirs"));
        }
    };
    try {
        fine.Update(target, false);
        ADD_FAILURE() << "no error";
    } catch (const ErrorObject& e) {
        EXPECT_EQ(u8(e.source()), "TGLFile.Update");
        EXPECT_EQ(e.description(), "Output file '" + target
                                       + "' already exists and Overwrite parameter is False.  Update failed.");
    }
    // The file that appeared in the meantime keeps its contents, and nothing else is left in
    // either directory.
    EXPECT_EQ(readBytes(target), "theirs");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"New.TGL"});
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(TGLFileTest, AFileThatCannotBeReplacedKeepsItAndSaysWhy)
{
    fstest::SmallFileSystem disk(path("disk"), 64);
    // Mounting a small file system may not be possible on every machine, so the test skips or
    // fails with the reason given.
    if (!disk.mounted())
        VANTREL_SKIP_OR_FAIL("cannot mount a small file system here: " << disk.why());
    const QString target = path("disk/Ships.TGL");
    const QByteArray original = bytesOf({"Old"});
    ASSERT_TRUE(writeBytes(target, original));
    TGLFile big;
    // The table is large, so a disk filled only partway still runs out during the write, as the
    // first case needs.
    for (int i = 0; i < 2000; ++i)
        big.Strings()->Add(QString("Ship%1").arg(i), QString(100, 'd'), "m.wav");
    struct Case {
        const char* what;
        std::function<void()> fault;
        QString reason;
    };
    // The faults build on one another: fills are never undone, and the read-only disk comes last
    // because nothing resets it.
    const Case cases[] = {
        // Full when the table is half written, then full from the start.
        {"nearly full", [&] { ASSERT_TRUE(disk.fill(16 * 1024)); }, "No space left on device"},
        {"full", [&] { ASSERT_TRUE(disk.fill()); }, "No space left on device"},
        {"read-only file",
         [&] { ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadOther)); },
         "Permission denied"},
        {"read-only disk", [&] { ASSERT_TRUE(disk.setReadOnly(true)); }, "Read-only file system"},
    };
    for (const Case& c : cases) {
        // Makes the target writable again before each case, undoing the read-only-file case for
        // the cases that follow it.
        ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        c.fault();
        try {
            big.Update(target, true);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ErrorObject& e) {
            EXPECT_TRUE(e.description().contains(c.reason)) << c.what << ": " << u8(e.description());
            // The description must carry the system's own reason for the failure, not a generic
            // fallback text.
            EXPECT_FALSE(e.description().contains("Unknown error")) << c.what;
        }
        EXPECT_EQ(readBytes(target), original) << c.what;
        // Besides the target, only .filler, which the fill calls create, may remain on the small
        // disk.
        EXPECT_EQ(QDir(path("disk")).entryList(QDir::Files | QDir::Hidden), (QStringList{".filler", "Ships.TGL"}))
            << c.what;
    }
}
