// The weapon-sound plugin: its bytes, its read-back, the hardpoint scan and
// the page's commands.

#include "gametools/SoundPlugin.h"
#include "gametools/SoundPluginCommands.h"

#include "core/PythonCheck.h"
#include "gametools/GameFolderKit.h"

#include <gtest/gtest.h>

#include <QSet>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <memory>

#include <unistd.h>
#include <vector>
#include <QStandardPaths>

namespace {

using gametest::GameFolder;
using gametest::readFile;
using gametest::writeFile;

TEST(SoundPluginTest, VolumeTextsAndTheMeter)
{
    // The volume text for 10 to 100 in steps of 10. For v=50 the index is 50/10-1=4, giving 0.5,
    // and 100 gives plain 1.
    const char* texts[] = {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"};
    for (int v = 10; v <= 100; v += 10)
        EXPECT_EQ(gametools::volumeText(v), QString::fromLatin1(texts[v / 10 - 1]));

    // A new page starts at full volume, so stepUp fails; stepDown then yields nine volumes from 90
    // to 10 and fails at 10.
    gametools::SoundPluginCommands page;
    EXPECT_EQ(page.SoundVolume(), 100);
    // The meter grows leftward: its right edge stays at 3015, while the left moves from 3000 at
    // 100 to 507 at 10, widening from 15 to 2508.
    EXPECT_EQ(page.meterLeft(), 3000);
    EXPECT_EQ(page.meterWidth(), 15);
    EXPECT_FALSE(page.stepUp());
    QList<int> volumes;
    while (page.stepDown())
        volumes << page.SoundVolume();
    EXPECT_EQ(volumes, (QList<int>{90, 80, 70, 60, 50, 40, 30, 20, 10}));
    EXPECT_EQ(page.meterLeft(), 507);
    EXPECT_EQ(page.meterWidth(), 2508);
    EXPECT_EQ(page.meterLeft() + page.meterWidth(), 3015);
}

TEST(SoundPluginTest, PluginBytesFollowTheFormat)
{
    // The header box is 87 characters wide. Inner lines are padded with blanks to end in '#'; the
    // title is 29 characters, plus 57 blanks, plus '#', which makes 87.
    const QByteArray rule(87, '#');
    const QByteArray side = '#' + QByteArray(85, ' ') + '#';
    const QByteArray head = rule + "\r\n" + "#  Custom Weapon Sound Plugin" + QByteArray(57, ' ') + "#\r\n"
                            + "#  Created by Vantrel" + QByteArray(65, ' ') + "#\r\n" + "#  Date: 12/14/24"
                            + QByteArray(68, ' ') + "#\r\n" + rule + "\r\n" + side + "\r\nimport Foundation\r\nimport App\r\n"
                            + side + "\r\n" + rule + "\r\n" + side + "\r\n";
    const QByteArray foot = side + "\r\n" + rule + "\r\n";
    // With no items the header box is followed directly by the footer box.
    EXPECT_EQ(gametools::soundPluginText({}, QStringLiteral("12/14/24")), head + foot);

    // An item holds the wav name, its closing quote, the quoted weapon name and the volume text;
    // the plugin line adds the SoundDef call, the sfx/Weapons/ prefix and the closing parenthesis.
    const QString item = gametools::soundItem(QStringLiteral("Galaxy.wav"), QStringLiteral("Galaxy Phaser Start"), 50);
    EXPECT_EQ(item, QStringLiteral("Galaxy.wav\", \"Galaxy Phaser Start\", 0.5"));
    const QStringList items{item, gametools::soundItem(QStringLiteral("Torp.wav"), QStringLiteral("Photon"), 100)};
    EXPECT_EQ(gametools::soundPluginText(items, QStringLiteral("12/14/24")),
              head + "Foundation.SoundDef(\"sfx/Weapons/Galaxy.wav\", \"Galaxy Phaser Start\", 0.5)\r\n"
                     "Foundation.SoundDef(\"sfx/Weapons/Torp.wav\", \"Photon\", 1)\r\n" + foot);
    // Splitting on LF leaves each line's CR in place; every '#' line except the date line must be
    // 87 characters plus that CR.
    for (const QByteArray& line : gametools::soundPluginText(items, QStringLiteral("12/14/24")).split('\n'))
        if (line.startsWith('#') && !line.startsWith("#  Date:")) {
            EXPECT_EQ(line.size(), 88) << line.constData();  // 87 and the CR
        }

    // Reading a written plugin back gives exactly the items written, whatever date text it
    // carries.
    EXPECT_EQ(gametools::soundPluginItems(gametools::soundPluginText(items, QStringLiteral("x"))), items);
}

// A sound plugin as mods ship them: hand-made, CR LF, a comment after a
// call, calls outside "sfx/Weapons/" (engine and bridge sounds), a commented
// item, single quotes, a call spread over two lines, no line end at the end.
const QByteArray kHandMade =
    "# Galaxy Pack sounds, by Someone\r\n"
    "import Foundation\r\n"
    "Foundation.SoundDef(\"sfx/Weapons/Galaxy.wav\", \"Galaxy Phaser Start\", 0.5)    # louder than stock\r\n"
    "Foundation.SoundDef(\"sfx/Engines/warp.wav\", \"Galaxy Warp\", 1)\r\n"
    "Foundation.SoundDef(\"sfx/Bridge/Crew/hail.wav\", \"Hail\", 0.8)\r\n"
    "#Foundation.SoundDef(\"sfx/Weapons/Old.wav\", \"Old Torpedo\", 1)\r\n"
    "Foundation.SoundDef('sfx/Weapons/Photon.wav', 'Photon', 1)\r\n"
    "Foundation.SoundDef(\"sfx/Weapons/Two.wav\",\r\n"
    "                    \"Two Lines\", 1)\r\n"
    "Foundation.SoundDef(\"sfx/Weapons/Pulse.wav\", \"Pulse\", 0.3)";

TEST(SoundPluginTest, ItemsAreReadAsPythonReadsThePlugin)
{
    // Only the three one-line calls on sfx/Weapons/ count as items. Engine and bridge sounds, the
    // commented call and the two-line call are not items, and Photon's single quotes come back as
    // double quotes.
    EXPECT_EQ(gametools::soundPluginItems(kHandMade),
              (QStringList{QStringLiteral("Galaxy.wav\", \"Galaxy Phaser Start\", 0.5"),
                           QStringLiteral("Photon.wav\", \"Photon\", 1"), QStringLiteral("Pulse.wav\", \"Pulse\", 0.3")}));
    // A weapon name that could not stand between double quotes is no item.
    EXPECT_TRUE(gametools::soundPluginItems("Foundation.SoundDef('sfx/Weapons/a.wav', 'say \"hi\"', 1)\n").isEmpty());
    // A call with leading blanks is no item.
    EXPECT_TRUE(gametools::soundPluginItems("  Foundation.SoundDef(\"sfx/Weapons/a.wav\", \"A\", 1)\n").isEmpty());
}

// Choosing the plugin and making it again keeps every line that is not a
// weapon item as it was, and the items that stay with their comments; the
// plugin still parses.
TEST(SoundPluginTest, ARewriteKeepsEveryOtherLine)
{
    // With the items unchanged the rewrite returns the input byte for byte, including the missing
    // final line end.
    QStringList items = gametools::soundPluginItems(kHandMade);
    EXPECT_EQ(gametools::soundPluginRewritten(kHandMade, items), kHandMade);

    items.removeAt(1);  // Photon out
    items << QStringLiteral("Torp.wav\", \"Quantum\", 0.7");
    const QByteArray after = gametools::soundPluginRewritten(kHandMade, items);
    QByteArray expected = kHandMade;
    // Photon's line leaves with its CR LF. The new item comes after a CR LF that now ends the old
    // last line, and it carries its own CR LF.
    expected.replace("Foundation.SoundDef('sfx/Weapons/Photon.wav', 'Photon', 1)\r\n", "");
    expected += "\r\nFoundation.SoundDef(\"sfx/Weapons/Torp.wav\", \"Quantum\", 0.7)\r\n";
    EXPECT_EQ(QString::fromLatin1(after).toStdString(), QString::fromLatin1(expected).toStdString());
    EXPECT_FALSE(after.contains(", 1)\", 1)"));
    // Both the hand-made text and the rewrite must parse as Python.
    EXPECT_PARSES_AS_PYTHON(kHandMade, after);

    // A plugin of this program without items gets them inside its box.
    const QByteArray empty = gametools::soundPluginText({}, QStringLiteral("12/14/24"));
    const QStringList two{QStringLiteral("a.wav\", \"A\", 1"), QStringLiteral("b.wav\", \"B\", 0.5")};
    // The items go inside this program's own box, so the rewrite equals a fresh plugin made with
    // them and the same date text.
    EXPECT_EQ(gametools::soundPluginRewritten(empty, two), gametools::soundPluginText(two, QStringLiteral("12/14/24")));
    // Lines ending in LF alone get LF.
    EXPECT_EQ(gametools::soundPluginRewritten("import Foundation\n", {two[0]}),
              "import Foundation\nFoundation.SoundDef(\"sfx/Weapons/a.wav\", \"A\", 1)\n");
}

// The plugin stays valid Python whatever the hardpoint scripts hold.
TEST(SoundPluginTest, WeaponNamesAreTheStringsTheHardpointsPass)
{
    gametools::WeaponNames names;
    // SetFireSound names are kept unless they are not literals or are concatenated; names with a
    // double quote, a backslash or a control character are dropped, as are empty names and
    // commented calls. For SetTorpedoScript the last dotted part is kept.
    names.addFrom("Phaser.SetFireSound(\"Galaxy Phaser\")\r\n"
                  "Torp.SetTorpedoScript(\"Tactical.Projectiles.PhotonTorpedo\")\r\n"
                  "Other.SetFireSound(GetSound())\r\n"                 // no name
                  "x = 1\r\nPulse.SetFireSound('Pulse')\r\n"          // single quotes
                  "Bad.SetFireSound('say \"hi\"')\r\n"               // a double quote inside
                  "Bad2.SetFireSound(\"back\\\\slash\")\r\n"          // a backslash inside
                  "Ctl.SetFireSound(\"a\\tb\")\r\n"                  // a control character
                  "Empty.SetFireSound(\"\")\r\n"
                  "# Old.SetFireSound(\"Commented\")\r\n"
                  "Two.SetFireSound(\"A\" + sSuffix)\r\n");
    // Names differing only in letter case are kept apart. A call inside a triple-quoted string is
    // not read, and neither is an unclosed one.
    names.addFrom("P.SetFireSound(\"Galaxy Phaser\")\nP.SetFireSound(\"galaxy phaser\")\n"
                  "T.SetTorpedoScript('Tactical.Projectiles.Quantum')\n"
                  "d = \"\"\"P.SetFireSound(\"InAString\")\"\"\"\n");
    names.addFrom("");
    names.addFrom("Unclosed.SetFireSound(\"Never");
    // The sorted order puts Galaxy Phaser before galaxy phaser, and the repeated Galaxy Phaser
    // from the second text appears once.
    EXPECT_EQ(names.sorted(), (QStringList{QStringLiteral("Galaxy Phaser"), QStringLiteral("galaxy phaser"),
                                           QStringLiteral("PhotonTorpedo"), QStringLiteral("Pulse"),
                                           QStringLiteral("Quantum")}));
}

// Hardpoints as the game's own are written: the torpedo system names each
// torpedo's script in the second argument of its call.
TEST(SoundPluginTest, TorpedoesAreListedWhereverTheCallPutsTheirScript)
{
    gametools::WeaponNames names;
    // The torpedo script is found as the second argument whatever the spacing, line break, extra
    // argument or keyword form. A plain string assignment is skipped, and so is a SetFireSound
    // with two arguments.
    names.addFrom("# Galaxy hardpoints\r\nimport App\r\nimport GlobalPropertyTemplates\r\n"
                  "#################################################\r\n"
                  "Torpedoes = App.TorpedoSystemProperty_Create(\"Torpedoes\")\r\n"
                  "Torpedoes.SetMaxCondition(3200.000000)\r\n"
                  "Torpedoes.SetNumAmmoTypes(3)\r\n"
                  "Torpedoes.SetTorpedoScript(0, \"Tactical.Projectiles.PhotonTorpedo\")\r\n"
                  "Torpedoes.SetMaxTorpedoes(0, 250)\r\n"
                  "Torpedoes.SetTorpedoScript(1, 'Tactical.Projectiles.QuantumTorpedo')\r\n"
                  "Torpedoes.SetTorpedoScript( 2 ,\r\n    \"Tactical.Projectiles.PositronTorpedo\" )\r\n"
                  "#Torpedoes.SetTorpedoScript(3, \"Tactical.Projectiles.Commented\")\r\n"
                  "Torpedoes.SetTorpedoScript(4, \"Tactical.Projectiles.Tricobalt\", 1)\r\n"
                  "Torpedoes.SetTorpedoScript(slot=5, script=\"Tactical.Projectiles.Keyword\")\r\n"
                  "sNote = \"Tactical.Projectiles.NotAnArgument\"\r\n"
                  "Phaser.SetFireSound(\"Galaxy Phaser\")\r\n"
                  "Phaser.SetFireSound(\"Two\", \"Arguments\")\r\n"
                  "App.g_kModelPropertyManager.RegisterLocalTemplate(Torpedoes)\r\n");
    names.addFrom("Pulse.SetTorpedoScript(\"Tactical.Projectiles.PulseDisruptor\")\n");
    EXPECT_EQ(names.sorted(), (QStringList{QStringLiteral("Galaxy Phaser"), QStringLiteral("Keyword"),
                                           QStringLiteral("PhotonTorpedo"), QStringLiteral("PositronTorpedo"),
                                           QStringLiteral("PulseDisruptor"), QStringLiteral("QuantumTorpedo"),
                                           QStringLiteral("Tricobalt")}));
}

// A scan of a large game meets tens of thousands of names, each many times.
TEST(SoundPluginTest, WeaponNamesAreKeptOnceAmongMany)
{
    gametools::WeaponNames names;
    // Two passes over 5000 pairs that differ only in case give 10000 distinct names; the second
    // pass adds no duplicates.
    for (int pass = 0; pass < 2; ++pass) {
        QByteArray text;
        for (int i = 0; i < 5000; ++i)
            text += "P.SetFireSound(\"Weapon " + QByteArray::number(i) + "\")\r\n"
                    + "P.SetFireSound(\"weapon " + QByteArray::number(i) + "\")\r\n";
        names.addFrom(text);
    }
    EXPECT_EQ(names.count(), 10000);
    const QStringList sorted = names.sorted();
    ASSERT_EQ(sorted.size(), 10000);
    EXPECT_EQ(QSet<QString>(sorted.cbegin(), sorted.cend()).size(), 10000);
    EXPECT_TRUE(sorted.contains(QStringLiteral("Weapon 4999")));
    EXPECT_TRUE(sorted.contains(QStringLiteral("weapon 0")));
}

TEST(SoundPluginTest, PluginNamesMustBePlainFileNames)
{
    // An empty problem text means the name is accepted. A lone blank and a dash pass; path
    // separators, a colon, a wildcard, a double quote and a tab are refused.
    for (const char* good : {"My Sounds", " ", "Galaxy-2"})
        EXPECT_TRUE(gametools::soundPluginNameProblem(QString::fromLatin1(good)).isEmpty()) << good;
    for (const char* bad : {"..\\x", "a/b", "x:y", "what?", "a\"b", "tab\there"})
        EXPECT_FALSE(gametools::soundPluginNameProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
}

class SoundPluginPageTest : public ::testing::Test {
protected:
    GameFolder f;
    gametools::SoundPluginCommands page;

    // Sound plugins are written to and listed from the game's scripts/Custom/Autoload folder.
    QString autoload(const QString& file) const { return f.game(QStringLiteral("scripts/Custom/Autoload/") + file); }
};

TEST_F(SoundPluginPageTest, ScanListsWeaponsAndPlugins)
{
    // Only .py files in Hardpoints are scanned, with the extension in any case. notes.txt is
    // skipped, and the progress callback sees the three files in sorted order with index and
    // count.
    writeFile(f.game("scripts/ships/Hardpoints/galaxy.py"), "A.SetFireSound(\"Galaxy Phaser\")\n");
    writeFile(f.game("scripts/ships/Hardpoints/Akira.PY"),
              "A.SetFireSound(\"Galaxy Phaser\")\nT.SetTorpedoScript(\"Tactical.Projectiles.Photon\")\n");
    writeFile(f.game("scripts/ships/Hardpoints/empty.py"), "");
    writeFile(f.game("scripts/ships/Hardpoints/notes.txt"), "A.SetFireSound(\"Not Read\")\n");
    // Autoload files ending in _SoundPak.py in any letter case are plugins, and the name before
    // the suffix is listed; Other.py is not.
    writeFile(autoload("Mine_SoundPak.py"), "x");
    writeFile(autoload("Theirs_soundpak.py"), "x");
    writeFile(autoload("Other.py"), "x");
    QStringList seen;
    // The reported path uses backslashes, so the last section is the file name.
    page.FillSoundLists([&](int i, int n, const QString& path) { seen << QStringLiteral("%1/%2 %3").arg(i).arg(n).arg(path.section(QLatin1Char('\\'), -1)); });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("0/3 Akira.PY"), QStringLiteral("1/3 empty.py"), QStringLiteral("2/3 galaxy.py")}));
    EXPECT_EQ(page.weapons(), (QStringList{QStringLiteral("Galaxy Phaser"), QStringLiteral("Photon")}));
    // The suffix in another letter case is still the suffix.
    EXPECT_EQ(page.pluginNames(), (QStringList{QStringLiteral("Mine"), QStringLiteral("Theirs")}));
    EXPECT_FALSE(page.needsScan());
    EXPECT_EQ(LIB().ReadChunkSize, 1024);
    EXPECT_EQ(f.played().first(), QStringLiteral("Scroll.wav:20009"));
    EXPECT_EQ(f.played().last(), QStringLiteral("BackgroundBeep.wav:20001"));

    // A second scan replaces the plugin list instead of appending to it.
    page.FillSoundLists();  // a second scan lists each plugin once
    EXPECT_EQ(page.pluginNames().size(), 2);
}

TEST_F(SoundPluginPageTest, AddItemsAskingForPhasersThenWriteAndReadBack)
{
    const QString name = QStringLiteral("My Sounds");
    // The three refusals are no plugin name, no sound file and no weapon; each says one warning
    // and adds no item.
    page.AddSound(QString(), QStringLiteral("Photon"), QStringLiteral("Torp.wav"));
    page.AddSound(name, QString(), QStringLiteral("Torp.wav"));
    page.AddSound(name, QStringLiteral("Photon"), QString());
    EXPECT_EQ(f.said(), (QStringList{QStringLiteral("Warning: Please Specify a File Name First!"),
                                     QStringLiteral("Warning: You did not Select a Weapon and Sound File!!!"),
                                     QStringLiteral("Warning: You did not Select a Weapon and Sound File!!!")}));
    EXPECT_TRUE(page.items().isEmpty());
    f.hooks.pac.said.clear();

    // Two steps down from 100 give 80, the volume 0.8 of every item added below.
    page.stepDown();
    page.stepDown();  // 80
    page.AddSound(name, QStringLiteral("Photon"), QStringLiteral("Torp.wav"));
    page.AddSound(name, QStringLiteral("phaser cannon"), QStringLiteral("Pc.wav"));  // lower case: no question
    EXPECT_TRUE(f.hooks.pac.questions.isEmpty());
    f.hooks.pac.answer = QStringLiteral("Yes");
    // A weapon name containing Phaser with that capital asks for the phaser sound type. The two
    // answers give the two items, Loop and Start; a lower-case name is added as typed, without
    // asking.
    page.AddSound(name, QStringLiteral("Galaxy Phaser"), QStringLiteral("Galaxy.wav"));
    f.hooks.pac.answer = QString();  // closed without a button
    page.AddSound(name, QStringLiteral("Galaxy Phaser"), QStringLiteral("Galaxy.wav"));
    EXPECT_EQ(f.hooks.pac.questions, QStringList(2, QStringLiteral("Choose Phaser Sound Type...")));
    const QStringList expected{QStringLiteral("Galaxy.wav\", \"Galaxy Phaser Loop\", 0.8"),
                               QStringLiteral("Galaxy.wav\", \"Galaxy Phaser Start\", 0.8"),
                               QStringLiteral("Pc.wav\", \"phaser cannon\", 0.8"),
                               QStringLiteral("Torp.wav\", \"Photon\", 0.8")};
    // Items are listed in sorted order, not in the order added.
    EXPECT_EQ(page.items(), expected);
    // A wav name with a double quote would break the plugin's string, so it is not added.
    page.AddSound(name, QStringLiteral("Photon"), QStringLiteral("bad\".wav"));  // would break the plugin
    EXPECT_EQ(page.items(), expected);

    // Success writes Name_SoundPak.py, clears the items and lists the new plugin name.
    ASSERT_TRUE(page.MakeSoundPlugin(name));
    const QByteArray text = readFile(autoload(QStringLiteral("My Sounds_SoundPak.py")));
    EXPECT_TRUE(text.contains("Foundation.SoundDef(\"sfx/Weapons/Galaxy.wav\", \"Galaxy Phaser Loop\", 0.8)\r\n"
                              "Foundation.SoundDef(\"sfx/Weapons/Galaxy.wav\", \"Galaxy Phaser Start\", 0.8)\r\n"));
    EXPECT_TRUE(f.said().contains(QStringLiteral("Information: Custom Sound Plugin My Sounds_SoundPak.py has been Created!!!")));
    EXPECT_TRUE(page.items().isEmpty());
    EXPECT_EQ(page.pluginNames(), QStringList{name});

    // ReadBack loads the plugin's items into the list; making it again asks before replacing, and
    // is answered Yes.
    page.ReadBack(name);
    EXPECT_EQ(page.items(), expected);
    const QByteArray first = text;
    f.hooks.pac.answer = QStringLiteral("Yes");  // to the question before the plugin is replaced
    ASSERT_TRUE(page.MakeSoundPlugin(name));  // written again from what was read: the same lines, listed once
    QByteArrayList again = readFile(autoload(QStringLiteral("My Sounds_SoundPak.py"))).split('\n');
    QByteArrayList before = first.split('\n');
    again.removeAt(3);  // the date line
    before.removeAt(3);
    EXPECT_EQ(again, before);
    EXPECT_EQ(page.pluginNames(), QStringList{name});
    page.ReadBack(name);
    // Index -1 is ignored, so only one item goes and four become three.
    page.RemoveSound(1);
    page.RemoveSound(-1);
    EXPECT_EQ(page.items().size(), 3);
    // Editing the name drops the items read back.
    page.NameEdited();
    EXPECT_TRUE(page.items().isEmpty());

    // The written plugin is parsed with Python's ast only when python3 is on the PATH; otherwise
    // this part checks nothing.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!python.isEmpty()) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import ast,sys; ast.parse(open(sys.argv[1],'rb').read())"),
                         autoload(QStringLiteral("My Sounds_SoundPak.py"))});
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }
}

// A mod's own plugin, its suffix in another letter case: chosen from the
// list, read back and made again, it is rewritten under its own name, keeps
// its other sounds and comments, and parses.
TEST_F(SoundPluginPageTest, AChosenPluginIsMadeAgainUnderItsOwnNameWithNothingLost)
{
    // The suffix is in a third letter case, _Soundpak, and it must survive the rewrite.
    writeFile(autoload(QStringLiteral("Galaxy Pack_Soundpak.py")), kHandMade);
    page.FillSoundLists();
    ASSERT_EQ(page.pluginNames(), QStringList{QStringLiteral("Galaxy Pack")});
    page.ReadBack(QStringLiteral("Galaxy Pack"));
    EXPECT_EQ(page.items().size(), 3);
    f.hooks.pac.answer = QStringLiteral("Yes");  // should the plugin's replacement be asked about

    // Made again unchanged, the plugin keeps its own file name, no second file appears, and the
    // bytes equal kHandMade.
    ASSERT_TRUE(page.MakeSoundPlugin(QStringLiteral("Galaxy Pack")));
    EXPECT_EQ(QDir(f.game(QStringLiteral("scripts/Custom/Autoload"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Galaxy Pack_Soundpak.py")});
    EXPECT_EQ(readFile(autoload(QStringLiteral("Galaxy Pack_Soundpak.py"))), kHandMade);

    // Take one item out and add one: only those lines change.
    page.ReadBack(QStringLiteral("Galaxy Pack"));
    page.RemoveSound(int(page.items().indexOf(QStringLiteral("Pulse.wav\", \"Pulse\", 0.3"))));
    // Added at the page's volume of 100, so the volume text is 1.
    page.AddSound(QStringLiteral("Galaxy Pack"), QStringLiteral("Quantum"), QStringLiteral("Torp.wav"));
    ASSERT_TRUE(page.MakeSoundPlugin(QStringLiteral("Galaxy Pack")));
    const QByteArray after = readFile(autoload(QStringLiteral("Galaxy Pack_Soundpak.py")));
    QByteArray expected = kHandMade;
    // Pulse's line was last and had no line end; the new line takes its place and ends with CR LF.
    expected.replace("\r\nFoundation.SoundDef(\"sfx/Weapons/Pulse.wav\", \"Pulse\", 0.3)",
                     "\r\nFoundation.SoundDef(\"sfx/Weapons/Torp.wav\", \"Quantum\", 1)\r\n");
    EXPECT_EQ(QString::fromLatin1(after).toStdString(), QString::fromLatin1(expected).toStdString());
    EXPECT_PARSES_AS_PYTHON(after);
}

TEST_F(SoundPluginPageTest, AFailedWriteKeepsTheItems)
{
    page.AddSound(QStringLiteral("x"), QStringLiteral("Photon"), QStringLiteral("Torp.wav"));
    // The Autoload folder is a file here: nothing can be written into it.
    QDir(f.game(QStringLiteral("scripts/Custom/Autoload"))).removeRecursively();
    writeFile(f.game(QStringLiteral("scripts/Custom/Autoload")), "not a folder");
    // A failed write shows one Can't write to File box. It says no success, keeps the items and
    // lists no plugin.
    EXPECT_FALSE(page.MakeSoundPlugin(QStringLiteral("Lost")));
    EXPECT_EQ(page.items().size(), 1);
    EXPECT_TRUE(page.pluginNames().isEmpty());
    ASSERT_EQ(f.hooks.boxes.boxes.size(), 1u);
    EXPECT_TRUE(f.hooks.boxes.boxes[0].text.startsWith(QStringLiteral("Can't write to File ")));
    EXPECT_FALSE(f.said().join(QLatin1Char('\n')).contains(QStringLiteral("has been Created")));

    f.hooks.pac.said.clear();
    // A name refused by the name rule and an empty name each say one warning and keep the items.
    EXPECT_FALSE(page.MakeSoundPlugin(QStringLiteral("..\\elsewhere")));
    EXPECT_FALSE(page.MakeSoundPlugin(QString()));
    EXPECT_EQ(f.said().size(), 2);
    EXPECT_TRUE(f.said()[0].startsWith(QStringLiteral("Warning: The Plugin Name ..\\elsewhere cannot be used")));
    EXPECT_EQ(f.said()[1], QStringLiteral("Warning: You did not specify a File Name!!!"));
    EXPECT_EQ(page.items().size(), 1);
}

TEST_F(SoundPluginPageTest, TestSoundPlaysTheGamesWave)
{
    // An empty sound name plays nothing.
    page.PlaySound(QString());
    EXPECT_TRUE(f.hooks.sounds.played.empty());
    writeFile(f.game(QStringLiteral("sfx/Weapons/Galaxy.wav")), "RIFF");
    page.PlaySound(QStringLiteral("Galaxy.wav"));
    ASSERT_EQ(f.hooks.sounds.played.size(), 1u);
    EXPECT_EQ(f.hooks.sounds.played[0].first, f.game(QStringLiteral("sfx/Weapons/Galaxy.wav")));
    EXPECT_EQ(f.hooks.sounds.played[0].second, 0x20001u);
    // The player is handed the open file itself; a link that stays in the
    // game folder is played as the file it leads to.
    const QString real = QFileInfo(f.game(QStringLiteral("sfx/Weapons/Galaxy.wav"))).canonicalFilePath();
    EXPECT_EQ(f.hooks.sounds.handles[0], real);
    ASSERT_EQ(::symlink("Galaxy.wav", QFile::encodeName(f.game(QStringLiteral("sfx/Weapons/Alias.wav"))).constData()), 0);
    page.PlaySound(QStringLiteral("Alias.wav"));
    ASSERT_EQ(f.hooks.sounds.handles.size(), 2);
    EXPECT_EQ(f.hooks.sounds.handles[1], real);
    EXPECT_TRUE(f.said().isEmpty());
}

// Items read back from a plugin are changes to it: made again, the plugin
// loses what the user took out and gains what the user added, and keeps
// what was added to it meanwhile. Items begun under a typed name replace the
// plugin's (the user was asked).
TEST_F(SoundPluginPageTest, ItemsReadBackAreChangesToThePluginAsItIsNow)
{
    using gametools::soundItem;
    const QString plugin = autoload(QStringLiteral("Fleet_SoundPak.py"));
    // Writes a fresh plugin with exactly these items, as another program would change it.
    const auto write = [&](const QStringList& items) {
        writeFile(plugin, gametools::soundPluginText(items, "1/2/2024"));
    };
    // Sorted, so the checks ignore the order of lines in the plugin.
    const auto itemsOnDisk = [&] {
        QStringList items = gametools::soundPluginItems(readFile(plugin));
        items.sort();
        return items;
    };
    const QString a = soundItem("a.wav", "A", 100), b = soundItem("b.wav", "B", 100),
                  c = soundItem("c.wav", "C", 100), d = soundItem("d.wav", "D", 100);
    f.hooks.pac.answer = QStringLiteral("Yes");
    write({a, b});
    page.ReadBack(QStringLiteral("Fleet"));
    page.RemoveSound(int(page.items().indexOf(a)));
    page.AddSound(QStringLiteral("Fleet"), QStringLiteral("C"), QStringLiteral("c.wav"));
    // The page applies its own changes (A removed, C added) to the plugin as it is on disk now, so
    // D, written after the read-back, stays: B, C and D.
    write({a, b, d});  // another program added D meanwhile
    ASSERT_TRUE(page.MakeSoundPlugin(QStringLiteral("Fleet")));
    EXPECT_EQ(itemsOnDisk(), (QStringList{b, c, d}));

    // After NameEdited the items are begun under a typed name, so with Yes they replace the
    // plugin's content entirely, leaving only A.
    page.NameEdited();
    page.AddSound(QStringLiteral("Fleet"), QStringLiteral("A"), QStringLiteral("a.wav"));
    ASSERT_TRUE(page.MakeSoundPlugin(QStringLiteral("Fleet")));
    EXPECT_EQ(itemsOnDisk(), QStringList{a});
}

// Two programs add sounds to one plugin at once, each as the user does it
// (the plugin chosen from the list, a sound added, Make Plugin): every sound
// of both is kept, and the plugin still parses.
TEST_F(SoundPluginPageTest, TwoProgramsAddingSoundsToOnePluginLoseNone)
{
    const int times = 15;
    // Holds each round's start file and the files the children make beside it to show they are
    // running.
    QTemporaryDir flags;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString plugin = autoload(QStringLiteral("Fleet_SoundPak.py"));
        writeFile(plugin, gametools::soundPluginText({gametools::soundItem("Torp.wav", "Photon", 100)}, "1/2/2024"));
        const QString start = flags.filePath(QStringLiteral("start%1").arg(round));
        std::vector<std::unique_ptr<QProcess>> children;
        QStringList expected{gametools::soundItem("Torp.wav", "Photon", 100)};
        for (const QString weapon : {"Alpha", "Beta"}) {
            children.push_back(std::make_unique<QProcess>());
            // Each child is started with the plugin name, its weapon, the count and the start
            // file. Its sounds are expected as the weapon name plus index, with a wav of the
            // weapon's name at volume 100.
            children.back()->start(QStringLiteral(VANTREL_TEST_CHILD),
                                   {"addsound", f.pf(QString()), LIB().GamePath, "Fleet", weapon,
                                    QString::number(times), start});
            for (int i = 0; i < times; ++i)
                expected << gametools::soundItem(weapon + ".wav", weapon + QString::number(i), 100);
        }
        // Both have started before either adds a sound.
        QElapsedTimer waited;
        waited.start();
        // Waits up to 30 seconds until both children have made a start.* file, then makes start
        // itself so both begin adding at once.
        while (QDir(flags.path()).entryList({QFileInfo(start).fileName() + ".*"}, QDir::Files).size() < 2
               && waited.elapsed() < 30000)
            QThread::usleep(200);
        writeFile(start, QByteArray());
        for (const auto& child : children) {
            ASSERT_TRUE(child->waitForFinished(60000));
            EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        }
        // Expected are 31 items: Photon plus 15 from each child; a lost update would drop some.
        QStringList items = gametools::soundPluginItems(readFile(plugin));
        items.sort();
        expected.sort();
        EXPECT_EQ(items, expected);
        EXPECT_PARSES_AS_PYTHON(readFile(plugin));
    }
}

}  // namespace
