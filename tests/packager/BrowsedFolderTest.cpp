/*
 * Tests BrowsedFolder::entryFor, which turns a file picked in a browsed folder into a package
 * entry or a refusal with a problem text. An entry is a backslash path below the game folder, or
 * below the program folder for ShipTGLs. The fixture writes scripts, a TGL, awkward file names,
 * program-folder files and links leading out of the game folder. Parameterized cases cover the
 * disk's spelling, which base a file belongs to, links, and names with ";", a backslash or a
 * control character. Two more tests cover a missing game folder and a game path in Windows form.
 */
#include "packager/BrowsedFolder.h"

#include "PackagerTestKit.h"
#include "platform/WinPath.h"

namespace {

using packtest::writeFile;

struct EntryCase {
    const char* name;
    const char* folder;  // below the temporary root, as it exists on disk
    const char* file;
    // A null entry means the file must be refused.
    const char* entry;   // expected entry; nullptr: refused
    const char* problem; // a part of the reason when refused
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class BrowsedFolderTest : public packtest::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        ASSERT_TRUE(writeFile(game + "/Scripts/Ships/S.py", "P"));
        ASSERT_TRUE(writeFile(game + "/Scripts/Ships/S.TGL", "T"));
        ASSERT_TRUE(writeFile(game + "/Scripts/Ships/a;b.py", "x"));
        // The backslash and the line break are legal in file names on this system but must not
        // reach an entry.
        ASSERT_TRUE(writeFile(game + "/Scripts/Ships/back\\slash.py", "x"));
        ASSERT_TRUE(writeFile(game + "/Scripts/Ships/line\nbreak.py", "x"));
        ASSERT_TRUE(writeFile(game + "/stbc.exe", ""));
        ASSERT_TRUE(writeFile(program + "/ShipTGLs/S.TGL", "R"));
        ASSERT_TRUE(writeFile(program + "/QBMenus/Species.TGL", "Q"));
        ASSERT_TRUE(writeFile(program + "/ShipTGLs/S.py", "x"));
        // Links inside the game folder that lead out of it.
        ASSERT_TRUE(QFile::link(outside, game + "/data"));
        // A file inside the game folder that links to a file outside it.
        ASSERT_TRUE(QFile::link(outside + "/secret.txt", game + "/Scripts/Ships/secret.py"));
    }
};

class BrowsedFolderEntryTest : public BrowsedFolderTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(BrowsedFolderEntryTest, TakesTheEntryFromWhereTheFolderLiesAndRefusesFilesOutsideTheirBase)
{
    const EntryCase& c = GetParam();
    const packager::BrowsedFolder folder(root + "/" + QString::fromUtf8(c.folder));
    const packager::BrowsedFolder::Entry got = folder.entryFor(QString::fromUtf8(c.file));
    // Success and refusal are exclusive: an entry comes with an empty problem, and a refusal comes
    // with an empty entry.
    if (c.entry) {
        EXPECT_EQ(got.entry, QString::fromUtf8(c.entry));
        EXPECT_EQ(got.problem, "");
    } else {
        EXPECT_EQ(got.entry, "");
        EXPECT_TRUE(got.problem.contains(QString::fromUtf8(c.problem))) << got.problem.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowsedFolderEntryTest,
    ::testing::Values(
        // The folder is named in another case than on disk: the entry takes the disk's.
        EntryCase{"GameScript", "game/scripts/ships", "S.py", "\\Scripts\\Ships\\S.py", nullptr},
        EntryCase{"ShipTGLFromTheProgramFolder", "pf/ShipTGLs", "S.TGL", "\\ShipTGLs\\S.TGL", nullptr},
        EntryCase{"FileInTheGameFolderItself", "game", "stbc.exe", "\\stbc.exe", nullptr},
        // A name ending in TGL belongs to the program's "\ShipTGLs\" only.
        EntryCase{"TGLFromTheGameFolder", "game/Scripts/Ships", "S.TGL", nullptr, "ShipTGLs"},
        EntryCase{"OtherProgramTGL", "pf/QBMenus", "Species.TGL", nullptr, "\\ShipTGLs\\"},
        EntryCase{"GameFileFromTheProgramFolder", "pf/ShipTGLs", "S.py", nullptr, "not in the Game Folder"},
        EntryCase{"FolderOutsideTheGame", "outside", "secret.txt", nullptr, "not in the Game Folder"},
        EntryCase{"FolderLinkedOut", "game/data", "secret.txt", nullptr, "not in the Game Folder"},
        EntryCase{"FileLinkedOut", "game/Scripts/Ships", "secret.py", nullptr, "link"},
        // Names that would break the package's list or read as two names.
        EntryCase{"Semicolon", "game/Scripts/Ships", "a;b.py", nullptr, "\";\""},
        EntryCase{"Backslash", "game/Scripts/Ships", "back\\slash.py", nullptr, "\\"},
        EntryCase{"LineBreak", "game/Scripts/Ships", "line\nbreak.py", nullptr, "control character"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowsedFolderTest, WithoutAGameFolderOnlyShipTGLsCanBeAdded)
{
    // With no game folder set, game files are refused with exactly this text, while ShipTGLs from
    // the program folder still give an entry.
    LIB().GamePath.clear();
    EXPECT_EQ(packager::BrowsedFolder(game + "/Scripts/Ships").entryFor("S.py").problem, "there is no Game Folder");
    EXPECT_EQ(packager::BrowsedFolder(program + "/ShipTGLs").entryFor("S.TGL").entry, "\\ShipTGLs\\S.TGL");
}

TEST_F(BrowsedFolderTest, AGameFolderInWindowsFormGivesTheSameEntries)
{
    // Both the game path and the browsed folder given in Windows form yield the same entry as the
    // native form.
    LIB().GamePath = platform::windowsPath(game);
    const packager::BrowsedFolder folder(platform::windowsPath(game + "/Scripts/Ships"));
    EXPECT_EQ(folder.entryFor("S.py").entry, "\\Scripts\\Ships\\S.py");
}

}  // namespace
