/*
 * Exercises the Win32 helper functions against real files in a per-test temporary folder: copying,
 * deleting, wildcard existence checks, null stripping, error texts, temporary files, file seeking,
 * and reading registry values from a Wine prefix's system.reg file. HelpersTest owns the folder,
 * and path() names files inside it. WinePrefixGuard points WINEPREFIX at that folder while the
 * registry test runs. Each failure is checked as a thrown ErrorObject whose source names the
 * helper and whose description starts with a fixed text; the system's reason after that text is
 * not compared.
 */
#include "library/ErrorObject.h"
#include "library/modWin32Helpers.h"
#include "TglTestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tgltest;

namespace {

class HelpersTest : public ::testing::Test {
protected:
    // Builds a name inside this test's own folder, so tests never share files.
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Sets WINEPREFIX to a folder of the test's own for one test.
class WinePrefixGuard {
public:
    // Records whether WINEPREFIX was set, and its old value, before overwriting it, so the
    // destructor can restore exactly the earlier state.
    explicit WinePrefixGuard(const QString& prefix)
        : m_had(qEnvironmentVariableIsSet("WINEPREFIX")), m_old(qgetenv("WINEPREFIX"))
    {
        qputenv("WINEPREFIX", prefix.toLocal8Bit());
    }
    ~WinePrefixGuard()
    {
        // A variable that was unset before stays unset afterwards instead of becoming set to an
        // empty value.
        if (m_had)
            qputenv("WINEPREFIX", m_old);
        else
            qunsetenv("WINEPREFIX");
    }

private:
    bool m_had;
    QByteArray m_old;
};

}  // namespace

TEST_F(HelpersTest, CopyFileRefusesOrReplacesAnExistingDestination)
{
    ASSERT_TRUE(writeBytes(path("src"), "new"));
    ASSERT_TRUE(writeBytes(path("dst"), "old"));
    try {
        // The destination is the first argument; with the last argument false, an existing
        // destination is refused.
        helper_CopyFile(path("dst"), path("src"), false);
        FAIL() << "no error";
    } catch (const ErrorObject& e) {
        EXPECT_EQ(e.number(), ErrorObject::ApplicationError);
        EXPECT_EQ(u8(e.source()), "helper_CopyFile");
        const std::string start = "Failed to copy file '" + u8(path("src")) + "' to '" + u8(path("dst")) + "'\r\nReason: ";
        // Only the start is compared, because the reason that follows comes from the system.
        EXPECT_EQ(u8(e.description()).substr(0, start.size()), start);
    }
    // The refused copy left the old destination bytes untouched.
    EXPECT_EQ(readBytes(path("dst")), QByteArray("old"));

    helper_CopyFile(path("dst"), path("src"), true);  // destination first
    EXPECT_EQ(readBytes(path("dst")), QByteArray("new"));
    EXPECT_EQ(readBytes(path("src")), QByteArray("new"));
    helper_CopyFile(path("fresh"), path("src"), false);
    EXPECT_EQ(readBytes(path("fresh")), QByteArray("new"));
    // A missing source throws even when overwriting is allowed.
    EXPECT_THROW(helper_CopyFile(path("x"), path("no such source"), true), ErrorObject);
}

TEST_F(HelpersTest, DeleteFileRemovesOrRaises)
{
    ASSERT_TRUE(writeBytes(path("gone"), "x"));
    helper_DeleteFile(path("gone"));
    EXPECT_FALSE(QFileInfo::exists(path("gone")));
    try {
        // Deleting a file that is already gone raises instead of succeeding quietly.
        helper_DeleteFile(path("gone"));
        FAIL() << "no error";
    } catch (const ErrorObject& e) {
        EXPECT_EQ(u8(e.source()), "helper_DeleteFile");
        const std::string start = "Failed to delete the file '" + u8(path("gone")) + "'\r\nReason: ";
        EXPECT_EQ(u8(e.description()).substr(0, start.size()), start);
    }
}

TEST_F(HelpersTest, FileExistsMatchesFilesFoldersAndPatterns)
{
    ASSERT_TRUE(writeBytes(path("Galaxy.py"), "x"));
    // Folders count as existing, and * and ? match like file-name wildcards; a pattern that
    // matches nothing gives false.
    const struct {
        QString name;
        bool exists;
    } cases[] = {
        {path("Galaxy.py"), true},
        {dir.path(), true},
        {path("Gal*.py"), true},
        {path("Galax?.py"), true},
        {path("Akira*.py"), false},
        {path("missing.py"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(helper_FileExists(c.name), c.exists) << u8(c.name);
}

TEST(Helpers, StripNulls)
{
    // The cases show that the text is cut at its first null and that spaces, but not tabs, are
    // then trimmed from both ends: "  ab\0cd  " gives "ab", and a leading null gives an empty
    // string.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"abc", "abc"},
        {QString("  ab") + QChar(0) + "cd  ", "ab"},
        {"", ""},
        {"  padded  ", "padded"},
        {QString(QChar(0)) + "x", ""},
        {"\tkeep\t", "\tkeep\t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(u8(StripNulls(c.in)), u8(c.out));
}

TEST(Helpers, Win32ErrorTextFallsBackForUnknownCodes)
{
    // A code with no system message falls back to this fixed text, while a known code gives a
    // real, non-empty message.
    EXPECT_EQ(u8(GetWin32ErrorText(987654)), "Unknown Win32 Error.");
    const QString known = GetWin32ErrorText(2);
    EXPECT_FALSE(known.isEmpty());
    EXPECT_NE(u8(known), "Unknown Win32 Error.");
}

TEST(Helpers, TempFileNamesAreNewEmptyDistinctFiles)
{
    const QString folder = helper_GetTempPath();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Each call creates a new empty file in the temporary folder with a name starting with the
    // prefix, so two calls give distinct files.
    const QString a = helper_GetTempFileName("TGL");
    const QString b = helper_GetTempFileName("TGL");
    EXPECT_NE(a, b);
    for (const QString& f : {a, b}) {
        const QFileInfo info(f);
        EXPECT_TRUE(info.isFile()) << u8(f);
        EXPECT_EQ(info.size(), 0);
        EXPECT_TRUE(info.fileName().startsWith("TGL")) << u8(f);
        // Both sides go through canonicalPath so that different spellings of the same folder
        // compare equal.
        EXPECT_EQ(QDir(info.absolutePath()).canonicalPath(), QDir(folder).canonicalPath());
        // These files lie outside any test folder, so they are removed here.
        QFile::remove(f);
    }
}

TEST_F(HelpersTest, SetFilePointerMovesAndRefusesToGoBeforeTheStart)
{
    ASSERT_TRUE(writeBytes(path("f"), "0123456789"));
    QFile f(path("f"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The third argument picks the base (0 the start, 1 the current position, 2 the end); on the
    // ten-byte file this gives 4, then 4+2=6, then 10-3=7.
    EXPECT_EQ(helper_SetFilePointer(f, 4, 0), 4);
    EXPECT_EQ(helper_SetFilePointer(f, 2, 1), 6);
    EXPECT_EQ(helper_SetFilePointer(f, -3, 2), 7);
    try {
        // From 7, moving back 20 would land at -13, before the start, so the call throws.
        helper_SetFilePointer(f, -20, 1);
        FAIL() << "no error";
    } catch (const ErrorObject& e) {
        EXPECT_EQ(u8(e.source()), "helper_SetFilePointer");
    }
}

TEST_F(HelpersTest, RegistryValuesFromTheWinePrefix)
{
    // In the file text, backslashes in the key and in string values are doubled.
    ASSERT_TRUE(writeBytes(path("system.reg"),
                           "WINE REGISTRY Version 2\n"
                           ";; All keys relative to \\\\Machine\n"
                           "\n"
                           "[Software\\\\Vantrel Test\\\\V1.0] 1700000000\n"
                           "#time=1d9a0b2c3d4e5f6\n"
                           "\"INSTALLPATH\"=\"C:\\\\Games\\\\BC\"\n"
                           "\"Expand\"=str(2):\"%WINDIR%\\\\x\"\n"
                           "\"Binary\"=hex:34,12,ff\n"
                           "\"Negative\"=hex:ff,ff\n"
                           "\"OneByte\"=hex:07\n"
                           "\"Number\"=dword:00000010\n"
                           "\n"));
    // The guard lasts to the end of the test, so the helper reads the system.reg written above.
    WinePrefixGuard prefix(dir.path());
    // Upper-case SOFTWARE and single backslashes still find the file's Software key, so key names
    // match without regard to case.
    const QString key = "SOFTWARE\\Vantrel Test\\V1.0";
    const auto root = platform::HKEY_LOCAL_MACHINE_ROOT;
    // A missing value reads as an empty string, and the str(2) and dword entries also read empty.
    // Hex bytes are read as a little-endian signed number of at most two bytes: 34,12 gives 0x1234
    // = 4660, ff,ff gives -1, and a single 07 gives 7.
    const struct {
        const char* value;
        const char* text;
    } cases[] = {
        {"INSTALLPATH", "C:\\Games\\BC"},
        {"Missing", ""},
        {"Expand", ""},
        {"Binary", "4660"},
        {"Negative", "-1"},
        {"OneByte", "7"},
        {"Number", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(u8(helper_RegReadString(root, key, c.value)), c.text) << c.value;

    const QString missingKey = "SOFTWARE\\Vantrel Test\\V9.9";
    // Unlike a missing value, a missing key throws.
    try {
        helper_RegReadString(root, missingKey, "INSTALLPATH");
        FAIL() << "no error";
    } catch (const ErrorObject& e) {
        EXPECT_EQ(e.number(), ErrorObject::ApplicationError);
        EXPECT_EQ(u8(e.source()), "helper_RegReadString");
        const std::string start = "Error opening registry path '" + u8(missingKey) + "'!  Error: ";
        EXPECT_EQ(u8(e.description()).substr(0, start.size()), start);
        // Some text must follow "Error: ", though its wording is not compared.
        EXPECT_GT(e.description().size(), qsizetype(start.size()));
    }
}
