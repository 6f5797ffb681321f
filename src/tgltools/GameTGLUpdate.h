#pragma once
// Puts ship TGL definitions into the game: each ship's three entries are
// merged into the game's Ships.TGL and QuickBattle.TGL, and then the TGL
// lines of the ship's plugin ("\scripts\Custom\Ships\" + ship + ".py") are
// switched on, so that the game takes the ship's name and description from
// the TGL tables. No widgets: the TGL Tools screen shows the progress and
// reports what comes back.

#include "app/ShipTGL.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tgltools {

// The ship of a definition file as the definition list shows it: the name
// with every ".TGL" (that spelling) taken out.
QString ShipNameOfDefinition(const QString& fileName);

// The ship's plugin in the game folder (Windows form).
QString ShipPluginPath(const QString& shipName);

// The TGL lines of a plugin switched on. The plugin must hold the line
// "# Uncomment these if you have TGL" and, after it, a line
// "Foundation.ShipDef.<name>.desc = '..." (or that line already turned into
// a comment), the first ".desc = '" of the file; and a ShipDef line
// "Foundation.ShipDef.<identifier> =", whose identifier the new lines use.
// The text is kept up to the marker and the two characters after it (never
// a line break), then come the active hasTGLName and hasTGLDesc lines, an
// empty line, the "# Otherwise ..." comment and the description line as a
// comment that keeps what followed its "'". Running it again changes nothing.
struct TGLLines {
    bool ok = false;
    QByteArray text;  // ok: the new plugin text
    QString problem;  // not ok: why the plugin must be left as it is
};
TGLLines SwitchOnTGLLines(const QByteArray& plugin);

// What the update did for one definition.
struct ShipUpdate {
    enum class Plugin {
        SwitchedOn,   // the plugin's TGL lines are on (also when they already were)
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

    bool ok() const { return merge.ok() && (plugin == Plugin::SwitchedOn || plugin == Plugin::NoPlugin); }
};

// Updates the game from the definition files (names as listed in
// "\ShipTGLs\"), in order. All merges go into one load and one write of each
// game table, with the tables ending exactly as updating the ships one by
// one would leave them; then each merged ship's plugin is switched on.
// BeforePlugin(i) runs before the plugin step of definition i. A failure
// stops nothing: every definition gets its result.
std::vector<ShipUpdate> UpdateGameTGLs(const QStringList& definitionFiles,
                                       const std::function<void(qsizetype)>& beforePlugin = {});

// One message for every definition that did not go in whole, and its kind
// ("Critical" when a merge or a write failed, else "Warning"); an empty text
// when all went well.
struct UpdateReport {
    QString text;
    QString kind;
};
UpdateReport ReportOfUpdate(const std::vector<ShipUpdate>& updates);

}  // namespace tgltools
