/*
 * Tests the functions that write, load and delete a ship's TGL definition under the program's
 * ShipTGLs folder. Each test writes through WriteShipTGL or directly with packtest::writeTable,
 * then checks the raw entries with readTable or the parsed fields with LoadShipTGL, which pins
 * both the table layout and the round trip. The Sandbox fixture supplies the program, root and
 * outside folders the paths refer to. Loading and writing report failure by throwing ErrorObject,
 * while DeleteShipTGL returns false and can fill an error text.
 */
#include "library/ErrorObject.h"
#include "packager/PackagerTestKit.h"
#include "tgltools/ShipTGLDefinition.h"

using packtest::Entry3;

namespace {
// Joins the six fields with " | " for failure output. Fields may themselves contain CR LF.
std::string show(const ShipTGLFields& f)
{
    return (QStringList{f.longName, f.description, f.weapons, f.shields, f.hull, f.tactics}.join(" | ")).toStdString();
}
// Compares field by field, in the same order show prints them.
bool same(const ShipTGLFields& a, const ShipTGLFields& b)
{
    return a.longName == b.longName && a.description == b.description && a.weapons == b.weapons
           && a.shields == b.shields && a.hull == b.hull && a.tactics == b.tactics;
}
}  // namespace

class ShipTGLDefinitionTest : public packtest::Sandbox {};

TEST_F(ShipTGLDefinitionTest, TheGalaxyExample)
{
    const ShipTGLFields galaxy{"USS Test", "A ship", "Phasers", "1000", "800", "Stay close"};
    WriteShipTGL("Galaxy", galaxy);
    // The definition file takes the ship argument as its name, here Galaxy.TGL.
    const auto entries = packtest::readTable(program + "/ShipTGLs/Galaxy.TGL");
    // The expected layout has three entries. One is the long name under the ship's own name with
    // sound <ship>.wav. One is the five labelled lines joined by CR LF under "<ship> Description".
    // One is the long name again under "QB<ship>", with a QuickBattle mp3 path.
    const std::vector<Entry3> want = {
        {"Galaxy", "USS Test", "Galaxy.wav"},
        {"Galaxy Description",
         "Description: A ship\r\nWeapons: Phasers\r\nShield Rating: 1000\r\nHull Rating: 800\r\nTactics: Stay close",
         "GalaxyDescription.wav"},
        {"QBGalaxy", "USS Test", "sfx/QuickBattle/Galaxy.mp3"},
    };
    // The count is checked first, so the order-free search below cannot pass with extra entries
    // present.
    ASSERT_EQ(entries.size(), 3u);
    for (const Entry3& w : want)
        EXPECT_NE(std::find(entries.begin(), entries.end(), w), entries.end()) << w.name.toStdString();
    // Loading splits the description back into its five fields by their labels.
    const ShipTGLFields back = LoadShipTGL("Galaxy");
    EXPECT_TRUE(same(back, galaxy)) << show(back);
}

TEST_F(ShipTGLDefinitionTest, FieldsRoundTrip)
{
    const ShipTGLFields cases[] = {
        {"L", "", "N/A", "N/A", "N/A", ""},  // a New page left at its defaults
        {"L", "", "", "", "", ""},
        // A label word inside a field is text, not a label.
        {"L", "Armed with many weapons: phasers.\r\nTACTICS: none", "Weapons: two", "hull rating: 5", "x",
         "Tactics: y"},
        {"L", "line one\r\nline two", "a\r\nb", "1", "2", "t\r\nu"},
        {"Caf\u00E9 \u2019", "\u00E9", "w", "s", "h", "t"},
    };
    // Every case overwrites the same file, so a field left over from the previous case would show
    // as a mismatch.
    for (const ShipTGLFields& f : cases) {
        WriteShipTGL("Galaxy", f);
        const ShipTGLFields back = LoadShipTGL("Galaxy");
        EXPECT_TRUE(same(back, f)) << show(f) << " came back as " << show(back);
    }
}

TEST_F(ShipTGLDefinitionTest, EmptyLongNameAndMissingEntries)
{
    // An empty long name comes back as a single space, so this field does not round-trip exactly.
    WriteShipTGL("Galaxy", {"", "d", "w", "s", "h", "t"});
    EXPECT_EQ(LoadShipTGL("Galaxy").longName, " ");

    // No name entry: an empty long name, no failure.
    const QString description = "Description: d\r\nWeapons: w\r\nShield Rating: s\r\nHull Rating: h\r\nTactics: t";
    // writeTable replaces the whole file, leaving only the description entry.
    packtest::writeTable(program + "/ShipTGLs/Galaxy.TGL", {{"Galaxy Description", description, "x"}});
    // A missing name entry gives a null long name, while the description still parses into its
    // fields.
    EXPECT_EQ(LoadShipTGL("Galaxy").longName, QString());
    EXPECT_EQ(LoadShipTGL("Galaxy").tactics, "t");
}

TEST_F(ShipTGLDefinitionTest, UnusableDefinitionsFailToLoad)
{
    // Each text breaks one rule of the description: all five labels present, in their fixed order,
    // each at a line start and followed by a blank.
    const QString broken[] = {
        "Description: d\r\nWeapons: w\r\nShield Rating: s\r\nTactics: t",                 // no hull rating
        "Description: d\r\nShield Rating: s\r\nWeapons: w\r\nHull Rating: h\r\nTactics: t",  // out of order
        "Description: d Weapons: w\r\nShield Rating: s\r\nHull Rating: h\r\nTactics: t",   // label not at a line start
        "Description: d\r\nWeapons:\r\nShield Rating: s\r\nHull Rating: h\r\nTactics: t",   // label without its blank
    };
    for (const QString& d : broken) {
        // The name entry is present, so only the description is at fault.
        packtest::writeTable(program + "/ShipTGLs/Galaxy.TGL", {{"Galaxy", "L", "a"}, {"Galaxy Description", d, "b"}});
        EXPECT_THROW(LoadShipTGL("Galaxy"), ErrorObject) << d.toStdString();
    }
    // Unlike a missing name entry, a missing description entry fails the load.
    packtest::writeTable(program + "/ShipTGLs/Galaxy.TGL", {{"Galaxy", "L", "a"}});
    EXPECT_THROW(LoadShipTGL("Galaxy"), ErrorObject);
    QFile::remove(program + "/ShipTGLs/Galaxy.TGL");
    EXPECT_THROW(LoadShipTGL("Galaxy"), ErrorObject);
}

TEST_F(ShipTGLDefinitionTest, ShipNamesStayInTheDefinitionFolder)
{
    // Rejected names are the empty name, climbs out of the folder with either separator, and a
    // non-ASCII name.
    for (const QString& name : {QString(), QString("..\\..\\outside\\x"), QString("../x"), QString("x\u4E2D")})
        EXPECT_THROW(WriteShipTGL(name, {"L", "d", "w", "s", "h", "t"}), ErrorObject) << name.toStdString();
    // root holds both program and outside, so no .TGL file anywhere shows each name was refused
    // before any file was created.
    EXPECT_EQ(packtest::snapshot(root).keys().filter(".TGL"), QStringList());
    // Written whole over an existing one; deleted by its file name.
    WriteShipTGL("Galaxy", {"One", "d", "w", "s", "h", "t"});
    // The second write replaces the first whole: still three entries, and the new long name.
    WriteShipTGL("Galaxy", {"Two", "d", "w", "s", "h", "t"});
    EXPECT_EQ(packtest::readTable(program + "/ShipTGLs/Galaxy.TGL").size(), 3u);
    EXPECT_EQ(LoadShipTGL("Galaxy").longName, "Two");
    QString error;
    // DeleteShipTGL takes the file name with its extension, unlike Write and Load. A path leaving
    // the folder is refused with an error text, and the file outside stays.
    EXPECT_FALSE(DeleteShipTGL("..\\outside\\secret.txt", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFile::exists(outside + "/secret.txt"));
    // A read-only definition is not deleted, as on Windows, whoever asks.
    ASSERT_TRUE(QFile::setPermissions(program + "/ShipTGLs/Galaxy.TGL", QFileDevice::ReadOwner));
    EXPECT_FALSE(DeleteShipTGL("Galaxy.TGL", &error));
    // The error text carries the system's reason as it stands.
    EXPECT_EQ(error, "Permission denied");
    EXPECT_TRUE(QFile::exists(program + "/ShipTGLs/Galaxy.TGL"));
    ASSERT_TRUE(QFile::setPermissions(program + "/ShipTGLs/Galaxy.TGL", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // With write permission back, the same call succeeds and the file is gone.
    EXPECT_TRUE(DeleteShipTGL("Galaxy.TGL"));
    EXPECT_FALSE(QFile::exists(program + "/ShipTGLs/Galaxy.TGL"));
    // Deleting a file that no longer exists returns false.
    EXPECT_FALSE(DeleteShipTGL("Galaxy.TGL", &error));
}
