/*
 * Tests planAutoAdd, which takes a ship plugin's file name and four choices and returns a plan:
 * folder steps to browse, plus skipped lines saying why a step could not be taken. The fixture
 * builds a game tree whose folder letters differ from the spelling in the scripts. steps() reduces
 * each step to its kind, its folder below the sandbox root, its match and its whole-name flag, so
 * whole plans can be compared as vectors. The tests cover the order of steps, reading values only
 * from code and never from comments, reporting every step that cannot be taken, and never browsing
 * outside the game folder or through links.
 */
#include "packager/AutoAdd.h"

#include "PackagerTestKit.h"

namespace {

using packtest::writeFile;
using Kind = packager::AutoAddStep::Kind;

// The ship script writes the model path in lower case while the disk holds
// data/Models/Ships/Galaxy, so the plan must take the spelling found on disk.
const QByteArray kGalaxyScript = "kStats = {\r\n"
                                 "\t\"FilenameHigh\": \"data/models/ships/galaxy/Galaxy.nif\",\r\n"
                                 "\t\"Name\": \"Galaxy\",\r\n"
                                 "\t\"HardpointFile\": \"galaxy\",\r\n"
                                 "}\r\n";
// The plugin's iconName is the source of the Icon step's match, "GalaxyIcon" in data/Icons/Ships.
const QByteArray kGalaxyPlugin = "Foundation.ShipDef.Galaxy.iconName = 'GalaxyIcon'\r\n";

// A step as the tests compare it: its kind, its folder below the temporary
// root and what it matches ("*" for every file).
struct Step {
    Kind kind;
    QString folder;
    QString match;
    // True when the match is one whole file name; such steps take only the files the script names.
    bool wholeName = false;
    // The defaulted == compares all four fields, so EXPECT_EQ can compare whole step vectors.
    // PrintTo makes failure messages readable.
    friend bool operator==(const Step&, const Step&) = default;
    friend void PrintTo(const Step& s, std::ostream* out)
    {
        *out << int(s.kind) << " " << s.folder.toStdString() << " [" << s.match.toStdString() << "]"
             << (s.wholeName ? " whole" : "");
    }
};

class AutoAddTest : public packtest::Sandbox {
protected:
    // The tests show the first choice selects Models, the second Scripts and Hardpoints, and the
    // third ShipTGL.
    packager::AutoAddChoices all{true, true, true, true};

    void SetUp() override
    {
        Sandbox::SetUp();
        // The disk spells the folders otherwise than the scripts do.
        for (const char* file : {"/data/Models/Ships/Galaxy/Galaxy.nif", "/data/Models/Ships/Galaxy/High/a.tga",
                                 "/data/Models/Ships/Galaxy/Low/b.tga", "/data/Icons/Ships/GalaxyIcon.tga",
                                 "/Scripts/Ships/Hardpoints/galaxy.py"})
            ASSERT_TRUE(writeFile(game + file, "x"));
        // The ship script is written separately because several tests overwrite or remove it.
        ASSERT_TRUE(writeFile(game + "/Scripts/Ships/Galaxy.py", kGalaxyScript));
        // The plugin lies in Scripts/custom/ships and carries the same name as the ship script.
        ASSERT_TRUE(writeFile(game + "/Scripts/custom/ships/Galaxy.py", kGalaxyPlugin));
    }

    std::vector<Step> steps(const packager::AutoAddPlan& plan) const
    {
        std::vector<Step> out;
        for (const packager::AutoAddStep& s : plan.steps) {
            // Every folder must lie under the root, which makes cutting off the root and its slash
            // below meaningful: root + "/game/Scripts/Ships" becomes "game/Scripts/Ships".
            EXPECT_TRUE(s.folder.startsWith(root + "/")) << s.folder.toStdString();
            out.push_back(
                {s.kind, s.folder.mid(root.size() + 1), s.match ? *s.match : QStringLiteral("*"), s.wholeName});
        }
        return out;
    }
};

TEST_F(AutoAddTest, FindsEveryFolderOfTheShipInTheSpellingOnDisk)
{
    // Expected order: the model folder and its subfolders High and Low; the plugin folder, then
    // the ship script folder; hardpoints; the TGL in the program folder; the icon. Folder names
    // follow the disk, while matches keep the script's text, such as the lower-case "galaxy".
    const packager::AutoAddPlan plan = packager::planAutoAdd("Galaxy.py", all);
    EXPECT_EQ(plan.skipped, QStringList());
    EXPECT_EQ(steps(plan), (std::vector<Step>{
                               {Kind::Models, "game/data/Models/Ships/Galaxy", "*"},
                               {Kind::Models, "game/data/Models/Ships/Galaxy/High", "*"},
                               {Kind::Models, "game/data/Models/Ships/Galaxy/Low", "*"},
                               {Kind::Scripts, "game/Scripts/custom/ships", "Galaxy"},
                               {Kind::Scripts, "game/Scripts/Ships", "Galaxy"},
                               {Kind::Hardpoints, "game/Scripts/Ships/Hardpoints", "galaxy"},
                               {Kind::ShipTGL, "pf/ShipTGLs", "Galaxy"},
                               {Kind::Icon, "game/data/Icons/Ships", "GalaxyIcon"},
                           }));
}

// A key on a commented line above the real one is no value.
TEST_F(AutoAddTest, ValuesComeFromTheScriptsCodeNotItsComments)
{
    // The real FilenameHigh line uses single quotes and ends with a comment holding a "Name" key.
    // The lines holding the Other model and the "other" hardpoint file are commented out. None of
    // these commented values may be taken.
    ASSERT_TRUE(writeFile(game + "/Scripts/Ships/Galaxy.py",
                          "kStats = {\r\n"
                          "#\t\"FilenameHigh\": \"data/Models/Ships/Other/Other.nif\",\r\n"
                          "\t\"FilenameHigh\": 'data/models/ships/galaxy/Galaxy.nif', # \"Name\": \"Old\",\r\n"
                          "\t\"Name\": \"Galaxy\",\r\n"
                          "\t#\"HardpointFile\": \"other\",\r\n"
                          "\t\"HardpointFile\": \"galaxy\",\r\n"
                          "}\r\n"));
    const packager::AutoAddPlan plan = packager::planAutoAdd("Galaxy.py", all);
    EXPECT_EQ(plan.skipped, QStringList());
    EXPECT_EQ(steps(plan).front(), (Step{Kind::Models, "game/data/Models/Ships/Galaxy", "*"}));
    // The plugin match is "Galaxy" from the real Name line, not "Old" from the trailing comment.
    EXPECT_EQ(steps(plan)[3], (Step{Kind::Scripts, "game/Scripts/custom/ships", "Galaxy"}));
    EXPECT_EQ(steps(plan)[5], (Step{Kind::Hardpoints, "game/Scripts/Ships/Hardpoints", "galaxy"}));
}

TEST_F(AutoAddTest, OnlyTheChosenStepsAreTaken)
{
    // Only the third choice yields the ShipTGL step alone.
    EXPECT_EQ(steps(packager::planAutoAdd("Galaxy.py", {false, false, true, false})),
              (std::vector<Step>{{Kind::ShipTGL, "pf/ShipTGLs", "Galaxy"}}));
    const packager::AutoAddPlan none = packager::planAutoAdd("Galaxy.py", {false, false, false, false});
    EXPECT_TRUE(none.steps.isEmpty());
    // With nothing chosen, no step is planned and nothing is said about the unchosen steps.
    EXPECT_TRUE(none.skipped.isEmpty());
}

struct ScriptCase {
    const char* name;
    // A null script makes the test remove the ship script instead of writing one.
    const char* script;  // nullptr: no ship script at all
    const char* plugin;
    // Each skipped line at the same index must start with the plugin name and contain this text,
    // and the counts must match.
    std::vector<const char*> skipped;  // a part of each line said, in order
    std::vector<Kind> kinds;           // the steps still taken
};

// Names the case in gtest output instead of dumping its fields.
void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }

class AutoAddSkipTest : public AutoAddTest, public ::testing::WithParamInterface<ScriptCase> {};

// A missing or empty value would select every file of a folder, a value
// without a folder would name the game folder itself: such steps are left
// out and said, never worked with whatever the folder list showed before.
TEST_P(AutoAddSkipTest, LeavesOutAndSaysEveryStepItCannotTake)
{
    const ScriptCase& c = GetParam();
    // Removes the fixture's script so that a null case really has none; every other case writes
    // its own below.
    QFile::remove(game + "/Scripts/Ships/Galaxy.py");
    if (c.script) {
        ASSERT_TRUE(writeFile(game + "/Scripts/Ships/Galaxy.py", c.script));
    }
    ASSERT_TRUE(writeFile(game + "/Scripts/custom/ships/Galaxy.py", c.plugin));

    const packager::AutoAddPlan plan = packager::planAutoAdd("Galaxy.py", all);

    // The count is asserted first so that the indexed checks below stay in range.
    ASSERT_EQ(plan.skipped.size(), qsizetype(c.skipped.size())) << plan.skipped.join(" | ").toStdString();
    for (size_t i = 0; i < c.skipped.size(); ++i) {
        EXPECT_TRUE(plan.skipped[qsizetype(i)].startsWith("Galaxy.py")) << plan.skipped[qsizetype(i)].toStdString();
        EXPECT_TRUE(plan.skipped[qsizetype(i)].contains(QString::fromUtf8(c.skipped[i])))
            << plan.skipped[qsizetype(i)].toStdString();
    }
    std::vector<Kind> kinds;
    for (const packager::AutoAddStep& s : plan.steps) {
        kinds.push_back(s.kind);
        // Only a Models step may lack a match and browse a whole folder; every other kind must
        // name what it takes.
        ASSERT_TRUE(s.match.has_value() || s.kind == Kind::Models);
        // A present match is never empty, since an empty match would select every file.
        EXPECT_FALSE(s.match && s.match->isEmpty());
        // Nothing is ever browsed in the game folder itself or outside it.
        EXPECT_NE(s.folder, game);
        EXPECT_FALSE(s.folder.startsWith(outside));
    }
    EXPECT_EQ(kinds, c.kinds);
}

// The Icon step comes from the plugin alone, so it survives when the ship script is missing or
// names nothing. Without a HardpointFile key, Hardpoints is said as well. Paths in the messages
// are shown with backslashes. The last lambda names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoAddSkipTest,
    ::testing::Values(
        ScriptCase{"NoShipScript", nullptr, kGalaxyPlugin, {"Ship Script \\scripts\\ships\\Galaxy.py is missing"},
                   {Kind::Icon}},
        ScriptCase{"EmptyShipScript",
                   "",
                   "iconName = ''",
                   {"missing or empty", "Icon: no iconName"},
                   {}},
        ScriptCase{"NoKeys",
                   "kStats = { }",
                   kGalaxyPlugin,
                   {"Models: no \"FilenameHigh\"", "Scripts: no \"Name\"", "Hardpoints: no \"HardpointFile\"",
                    "ShipTGL: no \"Name\""},
                   {Kind::Icon}},
        // A commented template names nothing: no value comes from a comment.
        ScriptCase{"CommentedOut",
                   "#kStats = {\r\n#\t\"FilenameHigh\": \"data/Models/Ships/Galaxy/Galaxy.nif\",\r\n"
                   "#\t\"Name\": \"Galaxy\",\r\n#\t\"HardpointFile\": \"galaxy\",\r\n#}\r\n",
                   kGalaxyPlugin,
                   {"Models: no \"FilenameHigh\"", "Scripts: no \"Name\"", "Hardpoints: no \"HardpointFile\"",
                    "ShipTGL: no \"Name\""},
                   {Kind::Icon}},
        ScriptCase{"EmptyValues",
                   "\"FilenameHigh\": \"\",\r\n\"Name\": \"\",\r\n\"HardpointFile\": \"\",\r\n",
                   "no icon here",
                   {"Models: no \"FilenameHigh\"", "Scripts: no \"Name\"", "Hardpoints: no \"HardpointFile\"",
                    "ShipTGL: no \"Name\"", "Icon: no iconName"},
                   {}},
        ScriptCase{"ModelWithoutFolder",
                   "\"FilenameHigh\": \"Galaxy.nif\",\r\n\"Name\": \"Galaxy\",\r\n\"HardpointFile\": \"galaxy\",\r\n",
                   kGalaxyPlugin,
                   {"Models: the file \\Galaxy.nif does not exist"},
                   {Kind::Scripts, Kind::Scripts, Kind::Hardpoints, Kind::ShipTGL, Kind::Icon}},
        ScriptCase{"ModelFolderMissing",
                   "\"FilenameHigh\": \"data/Models/Ships/Nova/Nova.nif\",\r\n\"Name\": \"Galaxy\",\r\n",
                   kGalaxyPlugin,
                   {"Models: the folder \\data\\Models\\Ships\\Nova\\ does not exist", "Hardpoints"},
                   {Kind::Scripts, Kind::Scripts, Kind::ShipTGL, Kind::Icon}},
        ScriptCase{"ModelFolderUpAndOut",
                   "\"FilenameHigh\": \"data/../../outside/x.nif\",\r\n\"Name\": \"Galaxy\",\r\n"
                   "\"HardpointFile\": \"galaxy\",\r\n",
                   kGalaxyPlugin,
                   {"Models: the folder \\data\\..\\..\\outside\\ can't be used"},
                   {Kind::Scripts, Kind::Scripts, Kind::Hardpoints, Kind::ShipTGL, Kind::Icon}},
        ScriptCase{"ModelFolderFromTheRoot",
                   "\"FilenameHigh\": \"c:/outside/x.nif\",\r\n\"Name\": \"Galaxy\",\r\n"
                   "\"HardpointFile\": \"galaxy\",\r\n",
                   kGalaxyPlugin,
                   {"Models: the folder \\c:\\outside\\ can't be used"},
                   {Kind::Scripts, Kind::Scripts, Kind::Hardpoints, Kind::ShipTGL, Kind::Icon}}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses only the first choice, so only Models steps are planned.
TEST_F(AutoAddTest, WhereEveryShipsModelsLieOnlyTheNamedFilesAreTaken)
{
    // The models folder itself, or a folder above it, holds other ships:
    // only the files the script names, and no subfolder.
    struct Case {
        const char* high;
        const char* med;
        std::vector<Step> steps;
        QStringList skipped;
    };
    // Puts model files of other ships directly in data/Models/Ships and data/Models, and one in
    // the game folder itself.
    ASSERT_TRUE(writeFile(game + "/data/Models/Ships/Defiant.nif", "x"));
    ASSERT_TRUE(writeFile(game + "/data/Models/Defiant_Med.NIF", "x"));
    ASSERT_TRUE(writeFile(game + "/Galaxy.nif", "x"));
    // In the first case the doubled backslashes read as single ones in the script, and the
    // lower-case medium path finds Defiant_Med.NIF as spelled on disk. In the second case, the
    // game/Galaxy.nif written above lets a model with no folder be taken from the game folder by
    // its whole name, while the missing medium file is said.
    const Case cases[] = {
        {"data\\\\Models\\\\Ships\\\\Defiant.nif", "data/models/defiant_med.nif",
         {{Kind::Models, "game/data/Models/Ships", "Defiant.nif", true},
          {Kind::Models, "game/data/Models", "Defiant_Med.NIF", true}},
         {}},
        {"Galaxy.nif", "data/Models/Ships/Gone.nif",
         {{Kind::Models, "game", "Galaxy.nif", true}},
         {"Galaxy.py Models: the file \\data\\Models\\Ships\\Gone.nif does not exist"}},
    };
    for (const Case& c : cases) {
        // The script is rewritten on each pass and holds only the two model keys.
        ASSERT_TRUE(writeFile(game + "/Scripts/Ships/Galaxy.py",
                              QByteArray("\"FilenameHigh\": \"") + c.high + "\",\r\n\"FilenameMed\": \"" + c.med
                                  + "\",\r\n"));
        const packager::AutoAddPlan plan = packager::planAutoAdd("Galaxy.py", {true, false, false, false});
        EXPECT_EQ(steps(plan), c.steps) << c.high;
        EXPECT_EQ(plan.skipped, c.skipped) << c.high;
    }
}

TEST_F(AutoAddTest, FoldersThatLeadOutThroughALinkAreNotBrowsed)
{
    // Linked leads outside the game folder and is the ship's own model folder.
    ASSERT_TRUE(QFile::link(outside, game + "/data/Models/Ships/Linked"));
    // Evil is a subfolder of the Galaxy model folder that leads outside.
    ASSERT_TRUE(QFile::link(outside, game + "/data/Models/Ships/Galaxy/Evil"));
    ASSERT_TRUE(writeFile(game + "/Scripts/Ships/Linked.py", "\"FilenameHigh\": \"data/Models/Ships/Linked/x.nif\","));

    const packager::AutoAddPlan linked = packager::planAutoAdd("Linked.py", {true, false, false, false});
    // A model folder reached through a link gives no step at all and one line saying so.
    EXPECT_TRUE(linked.steps.isEmpty());
    ASSERT_EQ(linked.skipped.size(), 1);
    EXPECT_TRUE(linked.skipped[0].contains("through a link")) << linked.skipped[0].toStdString();

    // A subfolder of the model folder that leads out is left out alone.
    const packager::AutoAddPlan galaxy = packager::planAutoAdd("Galaxy.py", {true, false, false, false});
    // Only Evil is left out; the model folder and its other subfolders are still browsed.
    EXPECT_EQ(steps(galaxy), (std::vector<Step>{{Kind::Models, "game/data/Models/Ships/Galaxy", "*"},
                                                {Kind::Models, "game/data/Models/Ships/Galaxy/High", "*"},
                                                {Kind::Models, "game/data/Models/Ships/Galaxy/Low", "*"}}));
    ASSERT_EQ(galaxy.skipped.size(), 1);
    EXPECT_TRUE(galaxy.skipped[0].contains("Evil")) << galaxy.skipped[0].toStdString();
}

TEST_F(AutoAddTest, AMissingFixedFolderIsSaid)
{
    // Removes a fixed folder that is taken from no script, to show its absence is reported.
    ASSERT_TRUE(QDir(game + "/Scripts/Ships/Hardpoints").removeRecursively());
    const packager::AutoAddPlan plan = packager::planAutoAdd("Galaxy.py", {false, true, false, false});
    EXPECT_EQ(steps(plan), (std::vector<Step>{{Kind::Scripts, "game/Scripts/custom/ships", "Galaxy"},
                                              {Kind::Scripts, "game/Scripts/Ships", "Galaxy"}}));
    // The message gives the folder in the program's own lower-case spelling, not the disk's.
    EXPECT_EQ(plan.skipped,
              QStringList{"Galaxy.py Hardpoints: the folder \\scripts\\ships\\Hardpoints\\ does not exist"});
}

TEST_F(AutoAddTest, APluginNameThatIsNoPlainNameReadsNothing)
{
    // A plugin name holding a path is refused before any script is read, so the plan has no steps
    // and a single line.
    const packager::AutoAddPlan plan = packager::planAutoAdd("..\\..\\outside\\secret.txt", all);
    EXPECT_TRUE(plan.steps.isEmpty());
    ASSERT_EQ(plan.skipped.size(), 1);
    EXPECT_TRUE(plan.skipped[0].contains("can't be used"));
}

}  // namespace
