#pragma once
// A miniature game folder and program folder for the Game Tools tests, with
// ship plugins of the maker's 62-line shape and hand-made ones, ship scripts
// and TGL tables.

#include "core/AppFakes.h"
#include "core/LIB_Vantrel.h"
#include "core/ShipPlugin.h"
#include "library/TGLFile.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace gametest {

using apptest::readFile;
using apptest::writeFile;

// A ship plugin as the maker writes it for a species box entry: the race
// class follows from the species, and an empty one stands for a custom
// species chosen from the list.
inline QByteArray makerPlugin(const QString& ship, const QString& species, const QString& race,
                              const QString& icon = QString(), const QString& author = QStringLiteral("Someone"))
{
    core::ShipPluginFields fields;
    fields.shipName = ship;
    fields.species = species;
    fields.customSpecies = race.isEmpty();
    fields.iconName = icon.isEmpty() ? ship : icon;
    fields.modName = ship;
    fields.author = author;
    fields.version = QStringLiteral("1.0");
    fields.sources = QStringLiteral("http://");
    return core::ShipPluginText(fields, QStringLiteral("12/14/2024"));
}

// A ship plugin written by hand for a mod, as real ones are: its own AI,
// warp speed and description, a comment, lines this program never writes,
// CR LF line ends.
inline QByteArray handMadePlugin(const QByteArray& ship = "Sovereign")
{
    return "# " + ship + " Refit 2.1 by J. Smith -- please ask before changing\r\n"
           "import App\r\nimport Foundation\r\n\r\n"
           "abbrev = '" + ship + "'\r\n"
           "iconName = '" + ship + "'\r\n"
           "longName = 'USS " + ship + "'\r\n"
           "shipFile = '" + ship + "'\r\n"
           "menuGroup = 'Fed Ships'\r\n"
           "playerMenuGroup = 'Fed Ships'\r\n"
           "species = App.SPECIES_SOVEREIGN\r\n"
           "credits = {\r\n\t'modName': '" + ship + " Refit',\r\n\t'author': 'J. Smith',\r\n"
           "\t'version': '2.1',\r\n\t'sources': [ 'http://example.org/refit' ],\r\n\t'comments': 'Hand tuned'\r\n}\r\n"
           "Foundation.ShipDef." + ship + " = Foundation.FedShipDef(abbrev, species, { 'name': longName, "
           "'iconName': iconName, 'shipFile': shipFile })\r\n"
           "Foundation.ShipDef." + ship + ".fMaxWarp = 9.7 + 0.0001\r\n"
           "Foundation.ShipDef." + ship + ".sAI = 'Custom.AI." + ship + "AI'\r\n"
           "Foundation.ShipDef." + ship + ".desc = 'The refit, with quantum torpedoes.'\r\n"
           "if menuGroup:           Foundation.ShipDef." + ship + ".RegisterQBShipMenu(menuGroup)\r\n"
           "if playerMenuGroup:     Foundation.ShipDef." + ship + ".RegisterQBPlayerShipMenu(playerMenuGroup)\r\n";
}

// A ship script whose five files all exist once writeShipFiles has run.
inline QByteArray shipScript(const QString& ship)
{
    const QByteArray s = ship.toLatin1();
    return "def GetShipStats():\n\tkShipStats = {\n"
           "\t\t\"FilenameHigh\": \"data/Models/Ships/" + s + "/" + s + ".nif\",\n"
           "\t\t\"FilenameMed\": \"data/Models/Ships/" + s + "/" + s + ".nif\",\n"
           "\t\t\"FilenameLow\": \"data/Models/Ships/" + s + "/" + s + ".nif\",\n"
           "\t\t\"Name\": \"" + s + "\",\n"
           "\t\t\"HardpointFile\": \"" + s.toLower() + "\",\n\t}\n\treturn kShipStats\n";
}

// A game folder and a program folder in a temporary folder, with the hooks
// recording what is said and played.
class GameFolder {
public:
    apptest::HookScope hooks;

    GameFolder()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("game/data/TGL/QuickBattle"));
        QDir(m_dir.path()).mkpath(QStringLiteral("game/scripts/Custom/Ships"));
        QDir(m_dir.path()).mkpath(QStringLiteral("game/scripts/Custom/Autoload"));
        QDir(m_dir.path()).mkpath(QStringLiteral("game/scripts/ships/Hardpoints"));
        QDir(m_dir.path()).mkpath(QStringLiteral("game/sfx/Weapons"));
        QDir(m_dir.path()).mkpath(QStringLiteral("pf"));
        writeFile(game(QStringLiteral("stbc.exe")), QByteArray());
        LIB().GamePath = game(QString());
        LIB().GamePath.chop(1);
        SetProgramFolder(pf(QString()));
        LIB().SoundFXOn = true;
    }

    QString game(const QString& rel) const { return m_dir.path() + QStringLiteral("/game/") + rel; }
    QString pf(const QString& rel) const { return m_dir.path() + QStringLiteral("/pf/") + rel; }
    QString plugin(const QString& file) const { return game(QStringLiteral("scripts/Custom/Ships/") + file); }

    // An enabled plugin with its ship script and the script's files.
    void addShip(const QString& ship, const QString& group, const QString& race, bool withFiles = true)
    {
        writeFile(plugin(ship + QStringLiteral(".py")), makerPlugin(ship, group, race));
        if (withFiles)
            writeShipFiles(ship);
    }
    void writeShipFiles(const QString& ship)
    {
        writeFile(game(QStringLiteral("scripts/ships/") + ship + QStringLiteral(".py")), shipScript(ship));
        writeFile(game(QStringLiteral("data/Models/Ships/") + ship + QLatin1Char('/') + ship + QStringLiteral(".nif")));
        writeFile(game(QStringLiteral("scripts/ships/Hardpoints/") + ship.toLower() + QStringLiteral(".py")));
    }

    QStringList said() const { return hooks.pac.said; }
    QStringList played() const
    {
        QStringList names;
        for (const auto& [file, mode] : hooks.sounds.played)
            names << QFileInfo(file).fileName() + QStringLiteral(":") + QString::number(mode, 16);
        return names;
    }

private:
    QTemporaryDir m_dir;
};

// The files of a folder, hidden ones too, by name.
inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A TGL table written by the program's own writer.
inline void writeTable(const QString& path, const std::vector<std::pair<QString, QString>>& entries)
{
    QDir().mkpath(QFileInfo(path).path());
    TGLFile table;
    table.setFilename(path);
    for (const auto& [name, data] : entries)
        table.Strings()->Add(name, data, QStringLiteral("sfx/QuickBattle/") + name + QStringLiteral(".mp3"));
    table.Update(path, true);
}

// The entries of a TGL table in file order: "name|data|media".
inline QStringList tableEntries(const QString& path)
{
    TGLFile table;
    table.setFilename(path);
    table.Load();
    QStringList entries;
    for (const auto& e : *table.Strings())
        entries << e->Name() + QLatin1Char('|') + e->Data() + QLatin1Char('|') + e->MediaFilename();
    return entries;
}

}  // namespace gametest
