/*
 * Tests InstallShipTGL, which merges a ship's own table from ShipTGLs into the game's Ships.TGL
 * and QuickBattle.TGL with "Add" and takes the ship out again with "Delete". Each test starts from
 * the fixture's two stock tables, lays a definition with define, runs the command and compares
 * both tables through expectGame by entry name, so file order does not count. Refusals, failures
 * and deletes of an absent ship are checked byte for byte to leave both tables as they were.
 * Messages must reach pac.said only from ReportShipTGLResult, never from InstallShipTGL itself.
 */
#include "core/ShipTGL.h"
#include "platform/WinPath.h"
#include "packager/PackagerTestKit.h"

using packtest::Entry3;
using packtest::readFile;
using packtest::readTable;
using packtest::writeTable;

#include <algorithm>

namespace {
// The entries of a table, by name, ignoring the file's order.
std::vector<Entry3> sorted(std::vector<Entry3> entries)
{
    // Only the name is compared, so two entries sharing one name could end in either order; no
    // table here holds such a pair.
    std::sort(entries.begin(), entries.end(), [](const Entry3& a, const Entry3& b) { return a.name < b.name; });
    return entries;
}
}  // namespace

class ShipTGLTest : public packtest::Sandbox {
protected:
    QString ships, quickBattle;
    // The ship's name entry and its description, the same pair shape a definition brings for its
    // own ship.
    const std::vector<Entry3> stockShips = {{"Akira", "Akira class", "Akira.wav"},
                                            {"Akira Description", "Stock text", "AkiraDescription.wav"}};
    const std::vector<Entry3> stockQB = {{"Akira", "Akira class", "sfx/QuickBattle/Akira.mp3"}};
    // The exact text ReportShipTGLResult is expected to say for a Refused result.
    const QString invalid = "Critical: Your Galaxy.TGL file is not Valid with BETA v4.4, Please make a new one!";

    void SetUp() override
    {
        Sandbox::SetUp();
        ships = gameFile("/data/TGL/Ships.TGL");
        quickBattle = gameFile("/data/TGL/QuickBattle/QuickBattle.TGL");
        // Every test begins from these stock tables, so any leftover from an earlier test cannot
        // affect it.
        writeTable(ships, stockShips);
        writeTable(quickBattle, stockQB);
    }

    std::vector<Entry3> definition(const QString& longName) const
    {
        // A whole definition has three entries; the "QB"-prefixed one is the QuickBattle entry.
        return {{"Galaxy", longName, "Galaxy.wav"},
                {"Galaxy Description", "Description: " + longName, "GalaxyDescription.wav"},
                {"QBGalaxy", longName, "sfx/QuickBattle/Galaxy.mp3"}};
    }
    void define(const std::vector<Entry3>& entries) { writeTable(programFile("/ShipTGLs/Galaxy.TGL"), entries); }

    // Ships.TGL and QuickBattle.TGL hold the stock entries and, when given, Galaxy as LongName.
    void expectGame(const QString& longName)
    {
        std::vector<Entry3> wantShips = stockShips, wantQB = stockQB;
        if (!longName.isEmpty()) {
            const auto d = definition(longName);
            wantShips.push_back(d[0]);
            wantShips.push_back(d[1]);
            // The "QB" prefix is dropped in the game table: the definition's "QBGalaxy" is
            // expected as "Galaxy".
            wantQB.push_back({"Galaxy", longName, "sfx/QuickBattle/Galaxy.mp3"});
        }
        // Both sides are sorted, so the comparison ignores where the merge placed the new entries.
        EXPECT_EQ(sorted(readTable(ships)), sorted(wantShips));
        EXPECT_EQ(sorted(readTable(quickBattle)), sorted(wantQB));
    }
};

using Outcome = ShipTGLResult::Outcome;

TEST_F(ShipTGLTest, AddThenReplaceInOneCall)
{
    define(definition("USS One"));
    ShipTGLResult r = InstallShipTGL("Galaxy", "Add");
    EXPECT_EQ(r.outcome, Outcome::Merged);
    EXPECT_TRUE(r.replaced.isEmpty());
    expectGame("USS One");

    define(definition("USS Two"));
    r = InstallShipTGL("Galaxy", "Add");
    EXPECT_EQ(r.outcome, Outcome::Merged);
    // A second Add over a present ship still counts as Merged, and the entries it overwrote are
    // listed in replaced.
    EXPECT_FALSE(r.replaced.isEmpty());  // the ship was in the game
    expectGame("USS Two");
    EXPECT_TRUE(pac.said.isEmpty());
}

TEST_F(ShipTGLTest, DeleteTakesTheShipOutAndWritesNothingWhenItIsAbsent)
{
    define(definition("USS One"));
    // The bytes are kept so that NotPresent can be shown to write nothing at all, not even an
    // identical rewrite.
    const QByteArray before = readFile(ships) + readFile(quickBattle);
    EXPECT_EQ(InstallShipTGL("Galaxy", "Delete").outcome, Outcome::NotPresent);
    EXPECT_EQ(readFile(ships) + readFile(quickBattle), before);

    ASSERT_EQ(InstallShipTGL("Galaxy", "Add").outcome, Outcome::Merged);
    EXPECT_EQ(InstallShipTGL("Galaxy", "Delete").outcome, Outcome::Removed);
    expectGame(QString());
    EXPECT_TRUE(pac.said.isEmpty());
}

TEST_F(ShipTGLTest, BrokenDefinitionsAreRefusedAndChangeNothing)
{
    const auto d = definition("USS One");
    // The broken cases are a name entry only, a name entry with its QB entry but no description, a
    // name entry with its description but no QB entry, and no file at all.
    const std::vector<std::vector<Entry3>> broken = {{d[0]}, {d[0], d[2]}, {d[0], d[1]}, {}};
    // Each case runs both with the ship absent and with it already merged, so a refusal must keep
    // installed entries as well.
    for (bool installed : {false, true}) {
        if (installed) {
            define(d);
            ASSERT_TRUE(InstallShipTGL("Galaxy", "Add").ok());
        }
        for (const auto& entries : broken) {
            if (entries.empty())
                QFile::remove(programFile("/ShipTGLs/Galaxy.TGL"));
            else
                define(entries);
            const QByteArray before = readFile(ships) + readFile(quickBattle);
            // Cleared so that only this round's messages are compared.
            pac.said.clear();
            const ShipTGLResult r = InstallShipTGL("Galaxy", "Add");
            EXPECT_EQ(r.outcome, Outcome::Refused);
            EXPECT_TRUE(pac.said.isEmpty());
            ReportShipTGLResult("Galaxy", r);
            EXPECT_EQ(pac.said, QStringList{invalid});
            // The entry count labels which broken case failed.
            EXPECT_EQ(readFile(ships) + readFile(quickBattle), before) << entries.size();
        }
    }
}

TEST_F(ShipTGLTest, AHalfMergedShipIsReplacedWhole)
{
    define(definition("USS Two"));
    // Left behind by an earlier merge: the name entry only, no description, no QB entry.
    writeTable(ships, {stockShips[0], stockShips[1], {"Galaxy", "USS One", "Galaxy.wav"}});
    EXPECT_EQ(InstallShipTGL("Galaxy", "Add").outcome, Outcome::Merged);
    expectGame("USS Two");
    EXPECT_TRUE(pac.said.isEmpty());
}

TEST_F(ShipTGLTest, AMissingGameTableIsAFailureNotARefusal)
{
    define(definition("USS One"));
    const QByteArray before = readFile(ships);
    // With QuickBattle.TGL gone the merge fails, and Ships.TGL keeps its bytes, so neither table
    // is written.
    QFile::remove(quickBattle);
    const ShipTGLResult r = InstallShipTGL("Galaxy", "Add");
    EXPECT_EQ(r.outcome, Outcome::Failed);
    // The failing path is reported in backslash form.
    EXPECT_TRUE(r.path.endsWith("\\data\\TGL\\QuickBattle\\QuickBattle.TGL")) << r.path.toStdString();
    EXPECT_EQ(readFile(ships), before);
    ReportShipTGLResult("Galaxy", r);
    ASSERT_EQ(pac.said.size(), 1);
    // A failure is worded apart from a refusal and does not use the invalid-file text.
    EXPECT_FALSE(pac.said[0].contains("not Valid"));
    // The table is named as the user knows it, in Windows form.
    EXPECT_TRUE(pac.said[0].contains("your Game: " + platform::shownPath(quickBattle) + " ("))
        << pac.said[0].toStdString();
}

TEST_F(ShipTGLTest, ABatchEndsAsOneCallPerShipWould)
{
    const auto galaxy = definition("USS One");
    writeTable(programFile("/ShipTGLs/Nova.TGL"), {{"Nova", "USS Nova", "Nova.wav"},
                                                   {"Nova Description", "Small", "NovaDescription.wav"},
                                                   {"QBNova", "USS Nova", "sfx/QuickBattle/Nova.mp3"}});
    define(galaxy);
    // "Broken" has no definition file and is refused; Galaxy appears twice, so its second merge
    // replaces the first.
    const QStringList names{"Galaxy", "Broken", "Nova", "Galaxy"};
    const std::vector<ShipTGLResult> batch = InstallShipTGLs(names, "Add");
    ASSERT_EQ(batch.size(), 4u);
    EXPECT_EQ(batch[1].outcome, Outcome::Refused);
    EXPECT_EQ(batch[2].outcome, Outcome::Merged);
    EXPECT_EQ(batch[3].outcome, Outcome::Merged);
    const QByteArray batchShips = readFile(ships), batchQB = readFile(quickBattle);

    // Resetting and repeating the calls one by one must give the same bytes, entry order included.
    writeTable(ships, stockShips);
    writeTable(quickBattle, stockQB);
    for (const QString& n : names)
        InstallShipTGL(n, "Add");
    EXPECT_EQ(readFile(ships), batchShips);
    EXPECT_EQ(readFile(quickBattle), batchQB);
}

TEST_F(ShipTGLTest, AShipNameMustBeOnePlainFileName)
{
    // A table lies outside the program folder under a name that reaches it by a relative path.
    writeTable(outside + "/Evil.TGL", {{"..\\..\\outside\\Evil", "x", "x.wav"}});
    const QByteArray before = readFile(ships) + readFile(quickBattle);
    // Backslash and slash forms of that path and the empty name are all refused, and neither game
    // table changes.
    for (const QString& name : {QString("..\\..\\outside\\Evil"), QString("../../outside/Evil"), QString()}) {
        EXPECT_EQ(InstallShipTGL(name, "Add").outcome, Outcome::Refused);
    }
    EXPECT_EQ(readFile(ships) + readFile(quickBattle), before);
}

TEST_F(ShipTGLTest, SpeciesNamesInFileOrder)
{
    // With no species file every index gives an empty string.
    EXPECT_EQ(GetSpeciesName(1), QString());
    writeTable(programFile("/QBMenus/Species.TGL"),
               {{"Breen", "Breen Ships", "a"}, {"Dominion", "Dominion Ships", "b"}});
    const auto inFile = readTable(programFile("/QBMenus/Species.TGL"));
    // Indexes count from 1: 1 gives the file's first entry, while 0 and 3 fall outside the two
    // entries and give empty strings.
    EXPECT_EQ(GetSpeciesName(1), inFile[0].data);
    EXPECT_EQ(GetSpeciesName(2), inFile[1].data);
    EXPECT_EQ(GetSpeciesName(0), QString());
    EXPECT_EQ(GetSpeciesName(3), QString());
}

// A hand-edited game holds the ship's entries spelled in another case: the
// merge replaces them (as the game looks names up without regard to case)
// and names them as they were spelled; nothing else in the tables changes.
TEST_F(ShipTGLTest, EntriesSpelledInAnotherCaseAreReplacedNotDoubled)
{
    std::vector<Entry3> handShips = stockShips, handQB = stockQB;
    handShips.push_back({"GALAXY", "Old long name", "old.wav"});
    handShips.push_back({"galaxy description", "Old text", "old2.wav"});
    handQB.push_back({"galaxy", "Old long name", "old.mp3"});
    writeTable(ships, handShips);
    writeTable(quickBattle, handQB);
    define(definition("USS One"));

    const ShipTGLResult r = InstallShipTGL("Galaxy", "Add");
    EXPECT_EQ(r.outcome, Outcome::Merged);
    // Each replaced entry is named by its table file and its spelling as found, Ships.TGL entries
    // before QuickBattle.TGL ones.
    EXPECT_EQ(r.replaced, QStringList({"Ships.TGL \"GALAXY\"", "Ships.TGL \"galaxy description\"",
                                       "QuickBattle.TGL \"galaxy\""}));
    expectGame("USS One");

    // Taken out again by Delete, whatever the spelling the game had.
    writeTable(ships, handShips);
    writeTable(quickBattle, handQB);
    EXPECT_EQ(InstallShipTGL("Galaxy", "Delete").outcome, Outcome::Removed);
    expectGame(QString());
}
