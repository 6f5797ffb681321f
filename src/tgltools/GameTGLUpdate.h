#pragma once
// Puts ship TGL definitions into the game: each ship's three entries are
// merged into the game's Ships.TGL and QuickBattle.TGL, and then the TGL
// lines of the ship's plugin ("\scripts\Custom\Ships\" + ship + ".py") are
// switched on, so that the game takes the ship's name and description from
// the TGL tables. No widgets: the TGL Tools screen shows the progress and
// reports what comes back.

#include "core/ShipTGL.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tgltools {

// The ship of a definition file as the definition list shows it: the name
// with every ".TGL" (that spelling) taken out.
QString ShipNameOfDefinition(const QString& fileName);

// The TGL lines of a plugin switched on, for the ship whose ShipDef line
// "Foundation.ShipDef.<id> = ..." the plugin holds (the id made from
// ShipName, letter case ignored; with no ShipName, or a plugin of one ship,
// its only id). The plugin is read through the Python lexer and only these
// bytes change:
//  - each of the commented lines "# Foundation.ShipDef.<id>.hasTGLName = 1"
//    and "...hasTGLDesc = 1" (the id as the ShipDef line spells it, or the
//    ship's name with blanks, "Reman Scimitar") becomes the active line
//    "Foundation.ShipDef.<id>.hasTGLName = 1", where it stands;
//  - the ship's active description line "Foundation.ShipDef.<id>.desc = ..."
//    (one physical line, not indented) becomes a comment, "# " in front, so
//    the game takes the description from the TGL tables.
// A line already active is recognised and left as it is; a plugin whose
// lines are all on already is returned unchanged. A line is switched on only
// where it runs as the game loads the plugin: after the line that makes the
// ship ("Foundation.ShipDef.<id> = Foundation.<...>ShipDef(...)"), at the top
// or in that line's block, indented as the code that follows it. A
// commented line may name the ship in other letters; it is switched on
// spelt as the ShipDef line spells it. Otherwise the plugin is left alone,
// with the reason: no ShipDef line for the ship, its TGL lines before the
// ship is made, or naming another ship.
struct TGLLines {
    bool ok = false;       // switched on, or on already
    bool changed = false;  // ok: whether text differs from the plugin
    QByteArray text;       // ok: the new plugin text
    QString problem;       // not ok: why the plugin must be left as it is
};
TGLLines SwitchOnTGLLines(const QByteArray& plugin, const QString& shipName = QString());

// What the update did for one definition.
struct ShipUpdate {
    enum class Plugin {
        SwitchedOn,   // the plugin's TGL lines were switched on
        AlreadyOn,    // they were on already: nothing changed
        NoPlugin,     // the ship has no plugin in the game; nothing to switch on
        NotMerged,    // the merge did not succeed, so the plugin was left alone
        LeftAlone,    // the plugin does not have the lines to switch on (problem says why)
        NotRead,      // the plugin could not be read
        NotWritten,   // the plugin could not be written (problem: the system's reason)
    };
    QString fileName;  // the definition file, as listed
    QString shipName;
    ShipTGLResult merge;
    Plugin plugin = Plugin::NotMerged;
    QString pluginPath;  // Windows form
    QString problem;

    bool ok() const
    {
        return merge.ok()
               && (plugin == Plugin::SwitchedOn || plugin == Plugin::AlreadyOn || plugin == Plugin::NoPlugin);
    }
};

// Updates the game from the definition files (names as listed in
// "\ShipTGLs\"), in order. All merges go into one load and one write of each
// game table, with the tables ending exactly as updating the ships one by
// one would leave them; then each merged ship's plugin is switched on.
// BeforePlugin(i) runs before the plugin step of definition i. A failure
// stops nothing: every definition gets its result.
std::vector<ShipUpdate> UpdateGameTGLs(const QStringList& definitionFiles,
                                       const std::function<void(qsizetype)>& beforePlugin = {});

// The one message that ends an update, and its kind: the ships merged, the
// entries of the same names whose texts were replaced in the game's tables
// (named: they may have been another mod's), the plugins switched on, the
// ships without a plugin, and every definition or plugin left alone, with
// why. "Critical" when a merge, a read or a write failed, "Warning" when a
// plugin was left alone, else "Information". Plugins whose lines were on
// already are not named.
struct UpdateReport {
    QString text;
    QString kind;
};
UpdateReport ReportOfUpdate(const std::vector<ShipUpdate>& updates);

}  // namespace tgltools
