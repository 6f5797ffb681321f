/*
 * Tests the mapping between Windows-style and native paths through a Wine prefix. The fixture
 * builds a prefix whose dosdevices folder holds drive links, and each test selects it or another
 * prefix with a PrefixGuard. nativePath is checked to resolve drive letters and case-insensitive
 * names against what exists, to keep the spelling of names that do not exist, and to leave dots
 * alone. windowsPath maps back by the longest matching drive, and wineDrives leaves out a dangling
 * drive. Later tests cover the default prefix, relative paths, and names created after an earlier
 * lookup.
 */
#include "platform/WinPath.h"

#include "PrefixGuard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/time.h>

namespace {

// Creates an empty file, with any missing parent folders; the file is closed when f goes out of
// scope.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// A prefix whose c: is drive_c (relative link, as Wine makes it), d: another
// folder, e: a dangling link, z: the root; inside c: a small game tree.
class WinPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Canonical, so expected paths built from it match results whose links have been resolved,
        // even when the temporary folder's own path runs through a link.
        root_ = QFileInfo(dir_.path()).canonicalFilePath();
        prefix_ = root_ + "/prefix";
        ASSERT_TRUE(QDir().mkpath(prefix_ + "/dosdevices"));
        ASSERT_TRUE(QDir().mkpath(prefix_ + "/drive_c"));
        ASSERT_TRUE(QDir().mkpath(root_ + "/ddrive"));
        // Relative, so it resolves from dosdevices to prefix/drive_c.
        ASSERT_TRUE(QFile::link("../drive_c", prefix_ + "/dosdevices/c:"));
        ASSERT_TRUE(QFile::link(root_ + "/ddrive", prefix_ + "/dosdevices/d:"));
        // Points at a folder that is never created, so e: dangles.
        ASSERT_TRUE(QFile::link(root_ + "/gone", prefix_ + "/dosdevices/e:"));
        ASSERT_TRUE(QFile::link("/", prefix_ + "/dosdevices/z:"));
        driveC_ = prefix_ + "/drive_c";
        touch(driveC_ + "/Games/Bridge Commander/Data/TGL/Ships.tgl");
        // Two names that differ only by case, for the rule that an exact spelling wins.
        touch(driveC_ + "/Twins/abc");
        touch(driveC_ + "/Twins/ABC");
        touch(root_ + "/ddrive/Readme.txt");
    }

    QTemporaryDir dir_;
    QString root_, prefix_, driveC_;
};

TEST_F(WinPathTest, MapsWindowsPathsThroughThePrefix)
{
    PrefixGuard guard(prefix_);
    const QString game = driveC_ + "/Games/Bridge Commander";
    // A trailing separator survives ("C:\games\" gives ".../Games/"), a bare drive gives driveC_
    // with or without "\", and repeated backslashes collapse into one.
    const struct {
        QString given;
        QString expected;
    } cases[] = {
        {R"(C:\Games\Bridge Commander\Data\TGL\Ships.tgl)", game + "/Data/TGL/Ships.tgl"},
        {R"(c:\GAMES\bridge commander\data\tgl\SHIPS.TGL)", game + "/Data/TGL/Ships.tgl"},
        {"c:/games/BRIDGE COMMANDER/Data", game + "/Data"},
        {R"(C:\games\)", driveC_ + "/Games/"},
        {"C:", driveC_},
        {R"(C:\)", driveC_},
        {R"(C:\\games\\\bridge commander)", game},
        // What does not exist yet keeps its spelling below what does.
        {R"(C:\games\bridge commander\Scripts\Custom\New.py)", game + "/Scripts/Custom/New.py"},
        {R"(C:\games\Bridge Commander\data\tgl\Ships.tgl\More)", game + "/Data/TGL/Ships.tgl/More"},
        // Exact spelling first among names that differ only by case.
        {R"(C:\TWINS\abc)", driveC_ + "/Twins/abc"},
        {R"(C:\twins\ABC)", driveC_ + "/Twins/ABC"},
        // Dots are left for the callers that check untrusted paths.
        {R"(C:\Games\..\GAMES\.\x)", driveC_ + "/Games/../Games/./x"},
        {R"(D:\readme.TXT)", root_ + "/ddrive/Readme.txt"},
        {"z:" + QString(driveC_).replace('/', '\\') + R"(\GAMES\BRIDGE COMMANDER)", game},
        // Native absolute paths, resolved the same way.
        {game + "/Data/TGL/Ships.tgl", game + "/Data/TGL/Ships.tgl"},
        {driveC_ + "/GAMES/Bridge Commander/data", game + "/Data"},
        // Only the last name spelled otherwise, or missing, or a file named as a folder.
        {game + "/Data/TGL/SHIPS.TGL", game + "/Data/TGL/Ships.tgl"},
        {game + "/DATA/", game + "/Data/"},
        {game + "/Data/TGL/New.tgl", game + "/Data/TGL/New.tgl"},
        {game + "/Data/TGL/ships.tgl/", game + "/Data/TGL/Ships.tgl/"},
        {driveC_ + "/Twins/Abc", driveC_ + "/Twins/ABC"},
        {"", ""},
    };
    // On failure each case is reported with its input.
    for (const auto& c : cases)
        EXPECT_EQ(platform::nativePath(c.given), c.expected) << c.given.toStdString();
}

TEST_F(WinPathTest, DriveThatCannotBeMappedLeadsNowhere)
{
    PrefixGuard guard(prefix_);
    // Q: has no link and e: dangles; in both cases the mapped path must not exist, and neither
    // mkpath nor opening for writing may create it.
    for (const QString given : {R"(Q:\data\x.txt)", R"(e:\x.txt)"}) {
        const QString native = platform::nativePath(given);
        EXPECT_FALSE(QFileInfo::exists(native)) << native.toStdString();
        EXPECT_FALSE(QDir().mkpath(QFileInfo(native).path())) << native.toStdString();
        QFile f(native);
        EXPECT_FALSE(f.open(QIODevice::WriteOnly)) << native.toStdString();
    }
}

TEST_F(WinPathTest, WithoutPrefixOnlyZIsTheRoot)
{
    // A prefix that does not exist leaves z: alone, mapped to "/".
    PrefixGuard guard(root_ + "/no-such-prefix");
    const auto drives = platform::wineDrives();
    ASSERT_EQ(drives.size(), 1);
    EXPECT_EQ(drives[0].letter, "z:");
    EXPECT_EQ(drives[0].target, "/");

    const QString mixed = QString(driveC_ + "/games/BRIDGE commander").replace('/', '\\');
    EXPECT_EQ(platform::nativePath("Z:" + mixed), driveC_ + "/Games/Bridge Commander");
    EXPECT_FALSE(QFileInfo::exists(platform::nativePath(R"(C:\)")));
    // With no other drive, windowsPath falls back to Z: followed by the native path in
    // backslashes.
    EXPECT_EQ(platform::windowsPath(driveC_ + "/Games"), "Z:" + QString(driveC_ + "/Games").replace('/', '\\'));
}

TEST_F(WinPathTest, PrefixDefaultsToWineInHome)
{
    // An empty guard makes winePrefix fall back to .wine in the home folder; the second guard,
    // nested inside, takes over.
    PrefixGuard guard(QString{});
    EXPECT_EQ(platform::winePrefix(), QDir::homePath() + "/.wine");
    PrefixGuard set(prefix_);
    EXPECT_EQ(platform::winePrefix(), prefix_);
}

TEST_F(WinPathTest, DrivesAndTheReverseMapping)
{
    PrefixGuard guard(prefix_);
    const auto drives = platform::wineDrives();
    ASSERT_EQ(drives.size(), 3);  // the dangling e: is no drive
    // Drives come back ordered by letter: c:, d:, z:.
    EXPECT_EQ(drives[0].letter, "c:");
    EXPECT_EQ(drives[0].target, driveC_);
    EXPECT_EQ(drives[1].letter, "d:");
    EXPECT_EQ(drives[2].letter, "z:");

    const struct {
        QString native;
        QString expected;
    } cases[] = {
        // The drive in upper case, as Windows shows it.
        {driveC_ + "/Games/Bridge Commander", R"(C:\Games\Bridge Commander)"},  // longest match beats z:
        {driveC_, R"(C:\)"},
        {prefix_ + "/dosdevices/c:/Games", R"(C:\Games)"},
        {driveC_ + "/New Folder/", R"(C:\New Folder)"},
        {"/usr", R"(Z:\usr)"},
        {"relative/path", "relative/path"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::windowsPath(c.native), c.expected) << c.native.toStdString();
}

TEST_F(WinPathTest, RelativePathsResolveAgainstTheCurrentFolder)
{
    // EXPECT_EQ does not end the test, so the old current folder is put back even when the
    // expectation fails.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(driveC_ + "/Games"));
    EXPECT_EQ(platform::nativePath(R"(bridge commander\DATA\new.txt)"),
              driveC_ + "/Games/Bridge Commander/Data/new.txt");
    QDir::setCurrent(old);
}

TEST_F(WinPathTest, SeesNamesCreatedAfterALookup)
{
    PrefixGuard guard(prefix_);
    // A folder untouched for long, whose listing may be kept between lookups.
    const QString data = driveC_ + "/Games/Bridge Commander/Data";
    // Both the access and modification times are set to the same fixed moment in the past.
    const timeval old[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(data).constData(), old), 0);

    const QString given = R"(C:\Games\Bridge Commander\DATA\Later\file.txt)";
    // "Later" does not exist yet, so both lookups keep it as given.
    EXPECT_EQ(platform::nativePath(given), data + "/Later/file.txt");
    EXPECT_EQ(platform::nativePath(given), data + "/Later/file.txt");
    ASSERT_TRUE(QDir().mkpath(data + "/later"));
    // Once "later" exists, the third lookup must use its spelling, so a listing kept from before
    // is not used once the folder has changed.
    EXPECT_EQ(platform::nativePath(given), data + "/later/file.txt");
}

}  // namespace
