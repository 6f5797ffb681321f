/*
 * Plans which folders and file-name matches an automatic add should collect for one plugin; it
 * reads scripts and folder listings but writes nothing. planAutoAdd checks the plugin name and the
 * game folder, reads the ship script once and hands its values to a Planner. The Planner appends
 * an AutoAddStep for each usable folder, or a reason line to plan.skipped. Every folder goes
 * through browseFolder, which keeps it below its base and resolves it to the on-disk path.
 * nothingFoundText words a message, in the style of the skip lines, for a step that later matched
 * nothing.
 */
#include "packager/AutoAdd.h"

#include "core/LIB_Vantrel.h"
#include "core/ShipPlugin.h"
#include "core/ShipScriptValues.h"
#include "core/PathSafety.h"
#include "platform/CodePage.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>

namespace packager {
namespace {

// Only one field is set: native on success, problem on failure, and callers test problem.
struct Folder {
    QString native;
    QString problem;
};

// A folder below Base named by Rel ("\a\b\"): its native path in the
// spelling on disk, or why it can't be browsed.
Folder browseFolder(const QString& base, const QString& rel)
{
    if (const QString problem = core::folderProblem(rel); !problem.isEmpty())
        return {QString(), QStringLiteral("the folder %1 can't be used: %2").arg(rel, problem)};
    // Trailing backslashes are dropped but one character is kept, so "\a\b\" becomes "\a\b" while
    // "\" stays as it is.
    QString entry = rel;
    while (entry.size() > 1 && entry.endsWith(QLatin1Char('\\')))
        entry.chop(1);
    // The base itself must exist; an empty canonical path means it is missing, and the message
    // names the base rather than Rel.
    if (QFileInfo(platform::nativePath(base)).canonicalFilePath().isEmpty())
        return {QString(), QStringLiteral("the folder %1 does not exist").arg(base)};
    const core::ConfinedPath target = core::resolveConfined(base, entry);
    if (!target.problem.isEmpty())
        return {QString(), QStringLiteral("the folder %1 can't be used: %2").arg(rel, target.problem)};
    // A path that resolves to a file instead of a folder is reported as not existing.
    if (!QFileInfo(target.nativePath).isDir())
        return {QString(), QStringLiteral("the folder %1 does not exist").arg(rel)};
    return {target.nativePath, QString()};
}

// The file of Folder (native) named Name without regard to case, as the
// folder spells it (the exact spelling first); empty when there is none.
QString fileOnDisk(const QString& folder, const QString& name)
{
    // Hidden and system files are searched too, in name order. Example: with "ship.nif" in the
    // folder, the name "Ship.NIF" returns "ship.nif".
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (files.contains(name))
        return name;
    for (const QString& file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return file;
    return QString();
}

QString stepName(AutoAddStep::Kind kind)
{
    switch (kind) {
    case AutoAddStep::Kind::Models:
        return QStringLiteral("Models");
    case AutoAddStep::Kind::Scripts:
        return QStringLiteral("Scripts");
    case AutoAddStep::Kind::Hardpoints:
        return QStringLiteral("Hardpoints");
    case AutoAddStep::Kind::ShipTGL:
        return QStringLiteral("ShipTGL");
    case AutoAddStep::Kind::Icon:
        // Icon falls through to the single return after the switch, which also covers any value
        // outside the enumeration.
        break;
    }
    return QStringLiteral("Icon");
}

// A value that is there and not empty: an empty one is contained in every name.
std::optional<QString> given(const std::optional<QString>& value)
{
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

// Fills a plan it does not own, so the plan must outlive the Planner.
class Planner {
public:
    Planner(const QString& plugin, AutoAddPlan& plan) : m_plugin(plugin), m_plan(plan) {}

    void skip(AutoAddStep::Kind kind, const QString& why)
    {
        // Each line reads "<plugin> <step>: <reason>", e.g. "a.py Models: no "FilenameHigh" in the
        // Ship Script".
        m_plan.skipped << QStringLiteral("%1 %2: %3").arg(m_plugin, stepName(kind), why);
    }

    // Adds a step for the files of Base + Rel that contain Match (all
    // files when none), or says why it is left out.
    bool add(AutoAddStep::Kind kind, const QString& base, const QString& rel, const std::optional<QString>& match)
    {
        const Folder folder = browseFolder(base, rel);
        if (!folder.problem.isEmpty()) {
            skip(kind, folder.problem);
            return false;
        }
        m_plan.steps.append(AutoAddStep{kind, folder.native, match});
        return true;
    }

    void models(const shipscript::Values& script)
    {
        const auto kind = AutoAddStep::Kind::Models;
        const std::optional<QString> model = given(script.value(shipscript::kFilenameHigh));
        if (!model) {
            skip(kind, QStringLiteral("no \"FilenameHigh\" in the Ship Script"));
            return;
        }
        // The model's folder: the value less its file name.
        const QString rel = QLatin1Char('\\') + model->left(model->lastIndexOf(QLatin1Char('\\')) + 1);
        // True when rel is the shared ships folder or one of its parents: "\data\" and "\" also
        // take this path, while "\data\models\ships\x\" does not.
        if (QStringLiteral("\\data\\models\\ships\\").startsWith(rel.toCaseFolded())) {
            // Every ship's models live here or below: only this one's files.
            namedModels(script);
            return;
        }
        // When the folder is unusable, add has already recorded the skip line, so nothing more is
        // planned.
        if (!add(kind, LIB().GamePath, rel, std::nullopt))
            return;
        // Its direct subfolders, in the order the folder list shows them.
        const QStringList subfolders = QDir(m_plan.steps.last().folder)
                                           .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : subfolders) {
            // A subfolder name that is not a plain file name is reported and not resolved.
            if (const QString problem = core::plainFileNameProblem(name); !problem.isEmpty()) {
                skip(kind, QStringLiteral("the folder %1%2 can't be used: %3").arg(rel, name, problem));
                continue;
            }
            add(kind, LIB().GamePath, rel + name + QLatin1Char('\\'), std::nullopt);
        }
    }

    // The model files the script names, each alone, in its folder's spelling.
    void namedModels(const shipscript::Values& script)
    {
        const auto kind = AutoAddStep::Kind::Models;
        // Keeps the values already planned, so a file named by High, Med and Low alike is added
        // once, compared without regard to case.
        QStringList done;
        for (const QString& key : {shipscript::kFilenameHigh, shipscript::kFilenameMed, shipscript::kFilenameLow}) {
            const std::optional<QString> value = given(script.value(key));
            if (!value || done.contains(*value, Qt::CaseInsensitive))
                continue;
            done << *value;
            // Example: "data\Models\Ships\x.nif" splits into the folder "\data\Models\Ships\" and
            // the name "x.nif".
            const qsizetype cut = value->lastIndexOf(QLatin1Char('\\'));
            const QString folder = QLatin1Char('\\') + value->left(cut + 1);
            const QString name = value->mid(cut + 1);
            if (const QString problem = core::plainFileNameProblem(name); !problem.isEmpty()) {
                skip(kind, QStringLiteral("the file %1%2 can't be used: %3").arg(folder, name, problem));
                continue;
            }
            const Folder found = browseFolder(LIB().GamePath, folder);
            if (!found.problem.isEmpty()) {
                skip(kind, found.problem);
                continue;
            }
            const QString onDisk = fileOnDisk(found.native, name);
            if (onDisk.isEmpty()) {
                skip(kind, QStringLiteral("the file %1%2 does not exist").arg(folder, name));
                continue;
            }
            // wholeName marks match as one exact file name in the folder's spelling, not a part of
            // a name; nothingFoundText words its message by it.
            AutoAddStep step{kind, found.native, onDisk};
            step.wholeName = true;
            m_plan.steps.append(step);
        }
    }

    void scripts(const shipscript::Values& script)
    {
        if (const std::optional<QString> name = given(script.value(shipscript::kName))) {
            // Both the custom and the standard ships script folders are searched for names
            // containing Name; each add records its own skip when its folder is unusable.
            add(AutoAddStep::Kind::Scripts, LIB().GamePath, QStringLiteral("\\scripts\\Custom\\Ships\\"), name);
            add(AutoAddStep::Kind::Scripts, LIB().GamePath, QStringLiteral("\\scripts\\ships\\"), name);
        } else {
            skip(AutoAddStep::Kind::Scripts, QStringLiteral("no \"Name\" in the Ship Script"));
        }
        // The hardpoint step does not depend on Name, so it is still planned when Name is missing.
        if (const std::optional<QString> hardpoint = given(script.value(shipscript::kHardpointFile)))
            add(AutoAddStep::Kind::Hardpoints, LIB().GamePath, QStringLiteral("\\scripts\\ships\\Hardpoints\\"),
                hardpoint);
        else
            skip(AutoAddStep::Kind::Hardpoints, QStringLiteral("no \"HardpointFile\" in the Ship Script"));
    }

    void shipTGL(const shipscript::Values& script)
    {
        const std::optional<QString> name = given(script.value(shipscript::kName));
        if (!name) {
            skip(AutoAddStep::Kind::ShipTGL, QStringLiteral("no \"Name\" in the Ship Script"));
            return;
        }
        // ShipTGLs are looked up below the program's folder, not the game folder.
        add(AutoAddStep::Kind::ShipTGL, ProgramFolder(), QStringLiteral("\\ShipTGLs\\"), name);
    }

    void icon()
    {
        // The plugin is read from the custom ships folder without the ship script, so this step
        // works even when no ship script was read.
        const QString plugin =
            platform::fromAnsi(ReadTextFile(LIB().GamePath + QStringLiteral("\\scripts\\Custom\\Ships\\") + m_plugin));
        const std::optional<QString> icon = given(core::PluginIconName(plugin));
        if (!icon) {
            skip(AutoAddStep::Kind::Icon, QStringLiteral("no iconName in the Plugin"));
            return;
        }
        add(AutoAddStep::Kind::Icon, LIB().GamePath, QStringLiteral("\\data\\Icons\\Ships\\"), icon);
    }

private:
    QString m_plugin;
    AutoAddPlan& m_plan;
};

}  // namespace

QString nothingFoundText(const QString& pluginFileName, const AutoAddStep& step)
{
    // A step without a match shows an empty value in the message.
    const QString value = step.match.value_or(QString());
    // Example: a wholeName step gives "a.py Models: the File x.nif is not in <folder>"; any other
    // step quotes the part that no file name contained.
    return step.wholeName ? QStringLiteral("%1 %2: the File %3 is not in %4")
                                .arg(pluginFileName, stepName(step.kind), value, platform::shownPath(step.folder))
                          : QStringLiteral("%1 %2: no File in %3 has \"%4\" in its Name")
                                .arg(pluginFileName, stepName(step.kind), platform::shownPath(step.folder), value);
}

AutoAddPlan planAutoAdd(const QString& pluginFileName, const AutoAddChoices& choices)
{
    AutoAddPlan plan;
    // An unusable plugin name or a missing game folder ends planning with one skip line and no
    // steps.
    if (const QString problem = core::plainFileNameProblem(pluginFileName); !problem.isEmpty()) {
        plan.skipped << QStringLiteral("%1: the name can't be used: %2").arg(pluginFileName, problem);
        return plan;
    }
    if (LIB().GamePath.isEmpty()) {
        plan.skipped << QStringLiteral("%1: there is no Game Folder").arg(pluginFileName);
        return plan;
    }
    Planner planner(pluginFileName, plan);
    // The ship script is read only when a step needs it, and once for all three.
    if (choices.models || choices.scripts || choices.shipTGL) {
        const QString scriptPath = QStringLiteral("\\scripts\\ships\\") + pluginFileName;
        const QByteArray text = ReadTextFile(LIB().GamePath + scriptPath);
        // An empty read stands for both a missing and an empty script; models, scripts and shipTGL
        // then get only this one skip line, not their own.
        if (text.isEmpty()) {
            plan.skipped << QStringLiteral("%1: its Ship Script %2 is missing or empty").arg(pluginFileName, scriptPath);
        } else {
            const shipscript::Values script(text);
            if (choices.models)
                planner.models(script);
            if (choices.scripts)
                planner.scripts(script);
            if (choices.shipTGL)
                planner.shipTGL(script);
        }
    }
    if (choices.icon)
        planner.icon();
    return plan;
}

}  // namespace packager
