/*
 * Tests the platform file calls, which take Windows-style paths on a case-sensitive file system. A
 * path with backslashes and any letter case reaches the file as it is spelled on disk. Each call
 * returns an errno-style code, which lastError keeps per thread and errorText turns into a
 * message. Every test works in a fresh QTemporaryDir from the fixture. Small helpers write, read,
 * stat and list files directly through Qt and POSIX, so results are checked without the code under
 * test. Most tests are tables that pair an input with the expected code and the folder contents
 * afterwards.
 */
#include "platform/FileOps.h"
#include "platform/RootFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace platform;

// An ASSERT here returns only from this helper, not from the calling test, which goes on after a
// failed write.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as a marker that no test content equals, so a missing
    // file never passes for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

mode_t modeOf(const QString& path)
{
    // Zeroed so that a failed stat gives mode 0, not garbage; only the permission bits, 07777, are
    // compared.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

QStringList namesIn(const QString& dir)
{
    // Hidden and system entries are listed too, so that any stray file left by a call shows up.
    // Sorting by name lets the joined results compare as fixed strings.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path();
    }
    QTemporaryDir dir_;
    QString root_;
};

TEST_F(FileOpsTest, CopyFailsIfExistsOrReplacesWhole)
{
    // Each row sets whether the destination exists and with which mode, the failIfExists flag, and
    // whether the copy must succeed. A 0444 destination is refused even when overwriting is
    // allowed.
    const struct {
        const char* what;
        bool destinationExists;
        mode_t destinationMode;
        bool failIfExists;
        bool succeeds;
    } cases[] = {
        {"new destination", false, 0, true, true},
        {"new destination, overwrite allowed", false, 0, false, true},
        {"existing destination, fail if exists", true, 0640, true, false},
        {"existing destination replaced", true, 0640, false, true},
        {"read-only destination stays", true, 0444, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One folder per case, so the final listing holds only this case's two files.
        QTemporaryDir dir(root_ + "/copy-XXXXXX");
        const QString source = dir.path() + "/source.tgl";
        const QString destination = dir.path() + "/Dest.tgl";
        writeFile(source, "new content");
        // The source is 0600, so a newly made destination can be checked for taking the source's
        // mode.
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0600), 0);
        if (c.destinationExists) {
            writeFile(destination, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(destination).constData(), c.destinationMode), 0);
        }
        // Windows form, and a case the file system does not have.
        const QString windowsDestination = QString(dir.path() + "/dest.TGL").replace('/', '\\');

        // When the destination exists, dest.TGL must resolve to the existing Dest.tgl; otherwise
        // the file is created under the name as given, dest.TGL.
        const int code = copyFile(source, windowsDestination, c.failIfExists);
        const QString made = c.destinationExists ? destination : dir.path() + "/dest.TGL";
        if (c.succeeds) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(readFile(made), "new content");
            // A replaced destination keeps its own mode, while a new one takes the source's.
            EXPECT_EQ(modeOf(made), c.destinationExists ? c.destinationMode : modeOf(source));
        } else {
            // Only the rows with an existing destination fail, so reading destination below always
            // reads a file that was written.
            EXPECT_NE(code, 0);
            EXPECT_EQ(lastError(), code);
            EXPECT_FALSE(errorText(code).isEmpty());
            EXPECT_EQ(readFile(destination), "old");
            EXPECT_EQ(modeOf(destination), c.destinationMode);
        }
        // After success or failure the folder holds exactly the destination and the source, so no
        // temporary copy is left behind.
        EXPECT_EQ(namesIn(dir.path()).join('|').toStdString(),
                  QFileInfo(made).fileName().toStdString() + "|source.tgl");
    }
}

TEST_F(FileOpsTest, CopyOfLargeFileIsExactAndFailuresLeaveNothing)
{
    // The size, 3 MiB plus 12345 bytes, is odd and so no multiple of any buffer size. The fixed
    // seed makes the data the same on every run.
    QByteArray data(3 * 1024 * 1024 + 12345, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char& c : data)
        c = char(generator.bounded(256));
    writeFile(root_ + "/big.bin", data);
    writeFile(root_ + "/target.bin", "old");
    // Overwriting a short existing file must give exactly the new bytes.
    ASSERT_EQ(copyFile(root_ + "/big.bin", root_ + "/target.bin", false), 0);
    EXPECT_EQ(readFile(root_ + "/target.bin"), data);

    // Three failures follow: a missing source, a folder as the source, and a destination in a
    // folder that does not exist. None may touch target.bin or leave a file in root_.
    EXPECT_NE(copyFile(root_ + "/missing.bin", root_ + "/target.bin", false), 0);
    EXPECT_NE(copyFile(root_, root_ + "/target.bin", false), 0);  // a folder is no source
    EXPECT_NE(copyFile(root_ + "/big.bin", root_ + "/nofolder/x.bin", false), 0);
    EXPECT_EQ(readFile(root_ + "/target.bin"), data);
    EXPECT_EQ(namesIn(root_).join('|').toStdString(), "big.bin|target.bin");
}

TEST_F(FileOpsTest, DeleteFile)
{
    writeFile(root_ + "/Gone.txt", "x");
    // A backslash path in another letter case removes the file spelled Gone.txt.
    EXPECT_EQ(deleteFile(QString(root_ + "/gone.TXT").replace('/', '\\')), 0);
    EXPECT_FALSE(QFileInfo::exists(root_ + "/Gone.txt"));

    const int missing = deleteFile(root_ + "/Gone.txt");
    // Codes are plain errno values, so a second delete of the same file gives ENOENT.
    EXPECT_EQ(missing, ENOENT);
    EXPECT_EQ(lastError(), missing);
    // The message ends with CR LF and has text before it, more than the two line-end characters.
    EXPECT_TRUE(errorText(missing).endsWith("\r\n"));
    EXPECT_GT(errorText(missing).size(), 2);

    ASSERT_TRUE(QDir().mkdir(root_ + "/folder"));
    // A folder is not a file, so the call fails and the folder stays.
    EXPECT_NE(deleteFile(root_ + "/folder"), 0);
    EXPECT_TRUE(QFileInfo(root_ + "/folder").isDir());

    // A read-only file stays, as on Windows, whoever asks.
    writeFile(root_ + "/kept.txt", "x");
    ASSERT_EQ(::chmod(QFile::encodeName(root_ + "/kept.txt").constData(), 0444), 0);
    // The folder is writable, so a POSIX unlink would succeed here; the refusal comes from the
    // file's own read-only mode.
    EXPECT_EQ(deleteFile(root_ + "/kept.txt"), EACCES);
    EXPECT_TRUE(QFileInfo::exists(root_ + "/kept.txt"));
}

// A rename never replaces a file that is there, in any letter case, as on
// Windows; what it refuses it leaves as it was.
TEST_F(FileOpsTest, RenameNeverReplacesAnExistingFile)
{
    // A trailing slash in existing makes it a folder, and after lists the names left afterwards,
    // sorted and joined by spaces.
    const struct {
        const char* what;
        const char* source;
        const char* target;
        const char* existing;  // already there under the target's name, or null
        int code;
        const char* after;     // the folder's names afterwards
    } cases[] = {
        {"to a new name", "A.py", "A.Disabled", nullptr, 0, "A.Disabled"},
        {"onto a file", "A.py", "A.Disabled", "A.Disabled", EEXIST, "A.Disabled A.py"},
        {"onto a file in another case", "A.py", "A.Disabled", "a.disabled", EEXIST, "A.py a.disabled"},
        {"onto a folder", "A.py", "A.Disabled", "A.Disabled/", EEXIST, "A.Disabled A.py"},
        {"of a file that is gone", "Gone.py", "A.Disabled", nullptr, ENOENT, "A.py"},
    };
    for (const auto& c : cases) {
        // Each case gets a folder named after its description, so the listings of different cases
        // never mix.
        const QString folder = root_ + "/" + QString::fromLatin1(c.what);
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + "/A.py", "plugin");
        if (c.existing) {
            const QString existing = folder + "/" + QString::fromLatin1(c.existing);
            if (existing.endsWith('/'))
                ASSERT_TRUE(QDir().mkpath(existing));
            else
                writeFile(existing, "other");
        }
        // Only the source is given in Windows form; the target stays a plain path.
        const QString source = QString(folder + "/" + c.source).replace('/', '\\');
        EXPECT_EQ(renameFile(source, folder + "/" + c.target), c.code) << c.what;
        EXPECT_EQ(namesIn(folder).join(' '), c.after) << c.what;
        // A refused rename leaves the existing file's content as it was.
        if (c.existing && !QString(c.existing).endsWith('/')) {
            EXPECT_EQ(readFile(folder + "/" + c.existing), "other") << c.what;
        }
    }
}

TEST_F(FileOpsTest, CreateFoldersMakesWhatIsMissingAndSaysWhyNot)
{
    // Backslashes are accepted, and both missing levels are made in one call.
    EXPECT_EQ(createFolders(root_ + "\\QBMenus\\Deeper"), 0);
    EXPECT_TRUE(QFileInfo(root_ + "/QBMenus/Deeper").isDir());
    // A folder that exists in another letter case counts as made, and no twin is added, so root_
    // still holds only QBMenus.
    EXPECT_EQ(createFolders(root_ + "/qbmenus"), 0);  // there already, in another case
    EXPECT_EQ(namesIn(root_), QStringList{"QBMenus"});

    writeFile(root_ + "/File", "x");
    // A file on the way gives ENOTDIR.
    EXPECT_EQ(createFolders(root_ + "/File/Below"), ENOTDIR);
    ASSERT_EQ(::chmod(QFile::encodeName(root_ + "/QBMenus").constData(), 0555), 0);
    // Root ignores the 0555 mode, so the EACCES check is made only for other users. The mode is
    // restored afterwards so the temporary folder can be removed.
    if (::geteuid() != 0) {
        EXPECT_EQ(createFolders(root_ + "/QBMenus/New"), EACCES);
    }
    ::chmod(QFile::encodeName(root_ + "/QBMenus").constData(), 0755);
}

TEST_F(FileOpsTest, LastErrorBelongsToItsThread)
{
    // Sets this thread's last error to ENOENT.
    EXPECT_NE(deleteFile(root_ + "/missing"), 0);
    // Another thread gets EINVAL from a prefix containing a slash. If the last error were shared,
    // that would overwrite ENOENT.
    std::thread([] { EXPECT_EQ(createTempFile("a/b", nullptr), EINVAL); }).join();
    EXPECT_EQ(lastError(), ENOENT);
}

TEST_F(FileOpsTest, ErrorTextForUnknownCodes)
{
    // Codes with no message, whether too large or negative, get this fixed text.
    for (int code : {100000, -5})
        EXPECT_EQ(errorText(code), "Unknown Win32 Error.");
}

TEST_F(FileOpsTest, ExistenceOfFilesFoldersAndPatterns)
{
    ASSERT_TRUE(QDir().mkpath(root_ + "/Data/TGL"));
    writeFile(root_ + "/Data/Ships.tgl", "x");
    writeFile(root_ + "/Data/README", "x");
    writeFile(root_ + "/Data/TGL/*.tgl", "a name with a star");
    // The folder is spelled in lower case and with backslashes, while the disk has Data.
    const QString data = QString(root_ + "/data").replace('/', '\\');
    // exists matches wildcards in any case, over files and folders alike. existsLiteral needs a
    // name that is there as written, apart from letter case. So \*.TGL is not literal, while
    // TGL\*.tgl is, because a file is named exactly *.tgl.
    const struct {
        QString path;
        bool exists;
        bool literal;
    } cases[] = {
        {data, true, true},
        {data + "\\", true, true},
        {root_ + "/Data/Ships.tgl", true, true},  // spelled as on disk
        {data + R"(\ships.TGL)", true, true},
        {data + R"(\missing.tgl)", false, false},
        {data + R"(\*.TGL)", true, false},
        {data + R"(\s?ips.*)", true, false},
        {data + R"(\*.doc)", false, false},
        {data + R"(\*.*)", true, false},
        {data + R"(\READ*.*)", true, false},  // ".*" also matches no extension
        {data + R"(\t?l)", true, false},      // folders match too
        {data + R"(\TGL\*.tgl)", true, true},
        {data + R"(\TGL\?.tgl)", true, false},
        {data + R"(\Missing\*)", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exists(c.path), c.exists) << c.path.toStdString();
        EXPECT_EQ(existsLiteral(c.path), c.literal) << c.path.toStdString();
    }
}

// A path is opened as it is spelled when the disk has it so, else by any
// spelling of its folders and name; an open that may create matches first,
// so that a plugin written in another case replaces the one there rather
// than making a twin beside it.
TEST_F(FileOpsTest, FilesOpenByAnySpellingOfTheirPathAndACreatingOpenMakesNoTwin)
{
    ASSERT_TRUE(QDir().mkpath(root_ + "/Scripts/Custom Ships"));
    writeFile(root_ + "/Scripts/Custom Ships/Galaxy Class.py", "plugin");
    writeFile(root_ + "/Scripts/notAFolder", "x");
    // An empty read value means the open must fail with the given code and a problem text.
    const struct {
        const char* rel;
        QByteArray read;  // empty: the open fails
        int code;
    } cases[] = {
        {"\\Scripts\\Custom Ships\\Galaxy Class.py", "plugin", 0},
        {"\\scripts\\custom ships\\GALAXY CLASS.PY", "plugin", 0},
        {"\\Scripts\\Custom Ships\\galaxy class.py", "plugin", 0},
        {"\\Scripts\\Custom Ships\\Missing.py", "", ENOENT},
        {"\\Scripts\\NotAFolder\\x.py", "", ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rel);
        QFile f;
        QString problem;
        // The root_ part keeps its forward slashes; only the rest is in Windows form.
        const bool opened = openFile(f, root_ + QString::fromLatin1(c.rel), QIODevice::ReadOnly, &problem);
        // errno is read at once, before any other call can change it.
        const int code = errno;
        EXPECT_EQ(opened, !c.read.isEmpty()) << problem.toStdString();
        if (opened) {
            EXPECT_EQ(f.readAll(), c.read);
        } else {
            EXPECT_EQ(code, c.code);
            EXPECT_FALSE(problem.isEmpty());
        }
    }
    {
        QFile f;
        // A writing open of a differently cased name must reach the existing file and truncate it.
        ASSERT_TRUE(openFile(f, root_ + "\\Scripts\\Custom Ships\\galaxy class.PY",
                             QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("rewritten");
    }
    EXPECT_EQ(namesIn(root_ + "/Scripts/Custom Ships"), QStringList{"Galaxy Class.py"});
    EXPECT_EQ(readFile(root_ + "/Scripts/Custom Ships/Galaxy Class.py"), "rewritten");
}

// A plugin folder as a Linux copy of a game often has it: extensions in
// any case, compiled copies and backups beside the plugins.
TEST_F(FileOpsTest, ListingsMatchPatternsInAnyCase)
{
    for (const char* name : {"Galaxy.py", "SOVEREIGN.PY", "Akira.Py", "Galaxy.pyc", "Nebula.py.bak", "__init__.py",
                             "Readme", "Ship1.py", "Ship22.py"})
        writeFile(root_ + "/" + name, "x");
    // *.py must match names ending in .py in any case, but not .pyc or .py.bak. ? stands for
    // exactly one character, so Ship22.py is left out.
    const struct {
        const char* pattern;
        QStringList names;
    } cases[] = {
        {"*.py", {"Akira.Py", "Galaxy.py", "SOVEREIGN.PY", "Ship1.py", "Ship22.py", "__init__.py"}},
        {"*.PYC", {"Galaxy.pyc"}},
        {"*.*", {"Akira.Py", "Galaxy.py", "Galaxy.pyc", "Nebula.py.bak", "Readme", "SOVEREIGN.PY", "Ship1.py",
                 "Ship22.py", "__init__.py"}},  // ".*" also matches no extension
        {"Ship?.py", {"Ship1.py"}},
        {"*", {"Akira.Py", "Galaxy.py", "Galaxy.pyc", "Nebula.py.bak", "Readme", "SOVEREIGN.PY", "Ship1.py",
               "Ship22.py", "__init__.py"}},
        {"*.bak*", {"Nebula.py.bak"}},
    };
    for (const auto& c : cases) {
        // The test does not rely on the order listFolder returns, so both lists are sorted before
        // comparing.
        QStringList names = listFolder(root_, Listed::Files, QString::fromLatin1(c.pattern));
        names.sort(Qt::CaseInsensitive);
        QStringList expected = c.names;
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names, expected) << c.pattern;
    }
}

TEST_F(FileOpsTest, TempFilesAreNewEmptyAndUnique)
{
    // The folder path ends in a slash, so a name can be appended to it directly.
    const QString folder = tempPath();
    EXPECT_TRUE(folder.endsWith('/'));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    QString first, second;
    // Two calls with the same prefix must give different names.
    ASSERT_EQ(createTempFile("TGL", &first), 0);
    ASSERT_EQ(createTempFile("TGL", &second), 0);
    EXPECT_NE(first, second);
    for (const QString& path : {first, second}) {
        // Each name is the folder plus the prefix and names an existing empty file there. The
        // files are removed afterwards, since the shared temp folder is not the fixture's.
        EXPECT_TRUE(path.startsWith(folder + "TGL")) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).path() + '/', folder);
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_EQ(QFileInfo(path).size(), 0);
        QFile::remove(path);
    }
    // A prefix that climbs out of the folder is refused with EINVAL.
    EXPECT_EQ(createTempFile("../TGL", &first), EINVAL);
}

}  // namespace
