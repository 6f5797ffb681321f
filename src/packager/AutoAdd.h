#pragma once
// Auto-Add: which folders of the game (and the program's "\ShipTGLs\") hold
// the files of an installed ship, read from its ship script and its plugin.
// The screen then browses to each folder and adds the files that match.
//
// For a plugin S.py of the game's "\scripts\Custom\Ships\":
//  - Models: the folder of the ship script's "FilenameHigh" model and each
//    of its direct subfolders, every file; but when that folder is the
//    game's "\data\Models\Ships\" itself or above it, where other ships
//    live, only the model files the script names ("FilenameHigh",
//    "FilenameMed", "FilenameLow") and no subfolder;
//  - Scripts: the files whose name contains the script's "Name" in
//    "\scripts\Custom\Ships\" and "\scripts\ships\", then those containing
//    its "HardpointFile" in "\scripts\ships\Hardpoints\";
//  - Ship TGL: the program's "\ShipTGLs\" files containing "Name";
//  - Icon: the game's "\data\Icons\Ships\" files containing the plugin's
//    icon name (read as the Ship Plugin page reads it back).
// The ship script is the game's "\scripts\ships\" file of the plugin's name.
//
// A step whose value is missing or empty, or whose folder is missing or
// does not lie in its base folder, is left out and said why: an empty value
// would match every file, and no value is ever taken from another step or
// another plugin.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace packager {

struct AutoAddChoices {
    bool models = true;
    bool scripts = true;
    bool shipTGL = false;
    bool icon = false;
};

struct AutoAddStep {
    enum class Kind { Models, Scripts, Hardpoints, ShipTGL, Icon };
    Kind kind = Kind::Models;
    QString folder;                // native path of the folder to browse
    std::optional<QString> match;  // add the files whose name contains it; none: every file
    bool wholeName = false;        // add only the file named Match (as the folder spells it)
};

struct AutoAddPlan {
    QList<AutoAddStep> steps;  // in the order the files are added
    QStringList skipped;       // one line per step left out, saying why
};

// The line that names a step whose value matched no file of its folder:
// "<plugin> <step>: no File in <folder> has "<value>" in its Name".
QString nothingFoundText(const QString& pluginFileName, const AutoAddStep& step);

// The steps for one plugin, by its file name. Reads the ship script and,
// for the icon, the plugin, with ReadTextFile.
AutoAddPlan planAutoAdd(const QString& pluginFileName, const AutoAddChoices& choices);

}  // namespace packager
