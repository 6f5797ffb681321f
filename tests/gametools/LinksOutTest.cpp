// Links placed in the game folder or the program folder that lead out of
// it, for every command that writes, deletes or reads there: nothing outside
// is written, deleted or read, and where the command reports, it names the
// link.

#include "core/LIB_Vantrel.h"
#include "core/ShipTGL.h"
#include "gametools/GameFolderKit.h"
#include "gametools/PluginFolder.h"
#include "gametools/PluginRefile.h"
#include "gametools/QBMenus.h"
#include "gametools/SoundPlugin.h"
#include "gametools/SoundPluginCommands.h"
#include "library/ErrorObject.h"
#include "packager/PackagerTestKit.h"
#include "tgltools/GameTGLUpdate.h"
#include "tgltools/ShipTGLDefinition.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>


#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using gametest::GameFolder;
using gametest::writeFile;

QByteArray hardpoint(const char* weapon)
{
    return QByteArray("Phaser = App.PhaserProperty_Create(\"Phaser\")\r\nPhaser.SetFireSound(\"") + weapon + "\")\r\n";
}

// One layout per case: a game folder with tables, a plugin, a hardpoint and
// a sound plugin, a program folder with a definition and a species list,
// and a folder outside both that the case links to.
struct Layout {
    GameFolder f;
    QTemporaryDir other;
    QString outside = other.path() + "/outside";

    Layout()
    {
        gametest::writeTable(f.game("data/TGL/Ships.TGL"), {{"Akira", "USS Akira"}});
        gametest::writeTable(f.game("data/TGL/QuickBattle/QuickBattle.TGL"), {{"Akira", "Akira"}});
        gametest::writeTable(f.pf("QBMenus/Species.TGL"), {{"Borg Ships", "Borg Ships"}});
        QDir().mkpath(f.pf("ShipTGLs"));
        ShipTGLFields fields;
        fields.longName = "USS Galaxy";
        WriteShipTGL("Galaxy", fields);
        f.addShip("Galaxy", "Federation Ships", "Federation");
        writeFile(f.game("scripts/ships/Hardpoints/galaxy.py"), hardpoint("Inside"));
        writeFile(f.game("scripts/Custom/Autoload/Mine_SoundPak.py"),
                  gametools::soundPluginText({gametools::soundItem("a.wav", "Inside", 100)}, "1/2/2024"));
        writeFile(f.game("sfx/Weapons/Galaxy.wav"), "RIFF");
        QDir().mkpath(f.pf("Foundation/scripts/Custom"));
        writeFile(f.pf("Foundation/scripts/Custom/FoundationConfig.py"), "config");
    }
    // Moves Rel (game or program folder) outside and leaves a link to it.
    void linkOut(const QString& at)
    {
        const QString moved = outside + "/" + QFileInfo(at).fileName();
        QDir().mkpath(outside);
        ASSERT_TRUE(QDir().rename(at, moved)) << at.toStdString();
        ASSERT_EQ(::symlink(QFile::encodeName(moved).constData(), QFile::encodeName(at).constData()), 0);
    }
    QString leadsOut(const QString& at, const QString& root) const
    {
        return platform::shownPath(at) + " is a link that leads out of " + platform::shownPath(root);
    }
};

enum class Check {
    NamesTheLink,    // the answer says that the link leads out
    NamesTheFile,    // the answer names the linked file as one it can't read
    NothingRead,     // a reader: what it shows holds nothing from outside (checked in the case)
};

struct Case {
    const char* what;
    // The entry linked out, below the game folder ("game/...") or program folder ("pf/...").
    const char* linked;
    // Runs the command; answers what it said or returned.
    std::function<QString(Layout&)> run;
    Check check = Check::NamesTheLink;
    std::function<void(Layout&)> before = {};  // done before the entry is linked out
};

// "Add QB Menu" of one more menu; answers what went wrong.
QString addMenu(Layout&)
{
    gametools::SpeciesTables tables;
    QString problem;
    if (tables.load(&problem)) {
        tables.add("Romulan");
        tables.write(&problem);
    }
    return problem;
}

QString said(Layout& l)
{
    return (l.f.hooks.boxes.boxes.empty() ? QString() : l.f.hooks.boxes.boxes.back().text) + l.f.said().join('\n');
}

// "Test Sound" of the game's Galaxy.wav: nothing is handed to the player.
QString testSound(Layout& l)
{
    gametools::SoundPluginCommands page;
    page.PlaySound("Galaxy.wav");
    EXPECT_TRUE(l.f.hooks.sounds.played.empty());
    return said(l);
}

TEST(LinksOutTest, NoCommandWritesDeletesOrReadsThroughALinkThatLeadsOut)
{
    const std::vector<Case> cases = {
        {"merge, Ships.TGL linked", "game/data/TGL/Ships.TGL",
         [](Layout&) { return InstallShipTGL("Galaxy", "Add").reason; }},
        {"merge, data\\TGL linked", "game/data/TGL", [](Layout&) { return InstallShipTGL("Galaxy", "Add").reason; }},
        {"plugin written, the plugin linked", "game/scripts/Custom/Ships/Galaxy.py",
         [](Layout& l) {
             EXPECT_FALSE(WriteTextFile(l.f.plugin("Galaxy.py"), "plugin"));
             return said(l);
         }},
        {"plugin written, the plugin folder linked", "game/scripts/Custom/Ships",
         [](Layout& l) {
             EXPECT_FALSE(WriteTextFile(l.f.plugin("Nova.py"), "plugin"));
             return said(l);
         }},
        {"plugins re-filed, the plugin linked", "game/scripts/Custom/Ships/Galaxy.py",
         [](Layout&) { return gametools::MoveMenuShipsToOther("Federation Ships").failed.join('\n'); }},
        {"Update All TGL, the plugin linked", "game/scripts/Custom/Ships/Galaxy.py",
         [](Layout&) { return tgltools::ReportOfUpdate(tgltools::UpdateGameTGLs({"Galaxy.TGL"})).text; }, Check::NamesTheFile},
        {"sound plugin written, Autoload linked", "game/scripts/Custom/Autoload",
         [](Layout& l) {
             EXPECT_FALSE(WriteTextFile(gametools::soundPluginPath("Mine"), "sounds"));
             return said(l);
         }},
        {"definition saved, the definition linked", "pf/ShipTGLs/Galaxy.TGL",
         [](Layout&) {
             try {
                 WriteShipTGL("Galaxy", ShipTGLFields{});
             } catch (const ErrorObject& e) {
                 return e.description();
             }
             return QString("saved");
         }},
        {"definition deleted, ShipTGLs linked", "pf/ShipTGLs",
         [](Layout&) {
             QString error;
             EXPECT_FALSE(DeleteShipTGL("Galaxy.TGL", &error));
             return error;
         }},
        {"definition read, the definition linked", "pf/ShipTGLs/Galaxy.TGL",
         [](Layout&) {
             try {
                 LoadShipTGL("Galaxy");
             } catch (const ErrorObject& e) {
                 return e.description();
             }
             return QString("read");
         }},
        {"QB menu added, Species.TGL linked", "pf/QBMenus/Species.TGL",
         addMenu},
        {"first QB menu added, QBMenus linked", "pf/QBMenus",
         addMenu,
         Check::NamesTheLink, [](Layout& l) { QFile::remove(l.f.pf("QBMenus/Species.TGL")); }},
        {"plugin switched off, the plugin folder linked", "game/scripts/Custom/Ships",
         [](Layout&) { return gametools::disablePlugin("Galaxy").problem; }},
        {"hardpoints scanned, a hardpoint linked", "game/scripts/ships/Hardpoints/galaxy.py",
         [](Layout&) {
             gametools::SoundPluginCommands page;
             page.FillSoundLists();
             EXPECT_FALSE(page.weapons().contains("Inside"));
             return QString();
         }, Check::NothingRead},
        {"sound plugin read back, the plugin linked", "game/scripts/Custom/Autoload/Mine_SoundPak.py",
         [](Layout&) {
             gametools::SoundPluginCommands page;
             page.ReadBack("Mine");
             EXPECT_TRUE(page.items().isEmpty());
             return QString();
         }, Check::NothingRead},
        {"sound tested, the wave linked", "game/sfx/Weapons/Galaxy.wav", testSound},
        {"sound tested, sfx\\Weapons linked", "game/sfx/Weapons", testSound},
        {"Foundation copied, scripts linked", "game/scripts",
         [](Layout& l) {
             CopyFolder(ProgramFolder() + "\\Foundation\\*", LIB().GamePath);
             EXPECT_FALSE(QFile::exists(l.outside + "/scripts/Custom/FoundationConfig.py"));
             return QString();
         }, Check::NothingRead},
        {"Ships.TGL made writable, the table linked", "game/data/TGL/Ships.TGL",
         [](Layout& l) {
             const QString table = l.outside + "/Ships.TGL";
             ::chmod(QFile::encodeName(table).constData(), 0444);
             ClearFileAttributes(LIB().GamePath + "\\data\\TGL\\Ships.TGL");
             EXPECT_EQ(QFileInfo(table).permissions() & QFileDevice::WriteOwner, 0);
             ::chmod(QFile::encodeName(table).constData(), 0644);
             return QString();
         }, Check::NothingRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout l;
        const QString linked = QString::fromLatin1(c.linked);
        const bool inGame = linked.startsWith("game/");
        const QString at = inGame ? l.f.game(linked.mid(5)) : l.f.pf(linked.mid(3));
        if (c.before)
            c.before(l);
        l.linkOut(at);
        const auto before = packtest::snapshot(l.outside);
        const QString answer = c.run(l);
        EXPECT_EQ(packtest::snapshot(l.outside), before);
        const QString root = inGame ? LIB().GamePath : ProgramFolder();
        if (c.check == Check::NamesTheLink) {
            EXPECT_TRUE(answer.contains(l.leadsOut(at, root))) << answer.toStdString();
        } else if (c.check == Check::NamesTheFile) {
            EXPECT_TRUE(answer.contains("Can't read the File " + platform::shownPath(at))) << answer.toStdString();
        }
    }
}

}  // namespace
