/*
 * Reads and switches the ship plugins in core::ShipPluginFolder() by renaming and deleting files
 * there. Every switch or delete that takes a name first passes refusedName. Each then builds its
 * path as folder + name + extension. Renames go through renamePlugin, which finds the source in
 * any letter case and tells an existing target apart from other errors. Failures come back as
 * SwitchResult text for the caller to show. stamp and readPlugin serve PluginCache, which reads
 * N.py again only when its size or nanosecond time differs from the last read.
 */
#include "gametools/PluginFolder.h"

#include "core/LIB_Vantrel.h"
#include "core/ShipPlugin.h"
#include "platform/FileOps.h"
#include "platform/FoldedText.h"
#include "platform/WinPath.h"

#include <QFileInfo>

#include <cerrno>

namespace gametools {

namespace {

const QString kPy = QStringLiteral(".py");
const QString kDisabled = QStringLiteral(".Disabled");
const QString kPyc = QStringLiteral(".pyc");

// The parts are joined with no separator added: "Galaxy" and ".py" give ShipPluginFolder()
// followed by "Galaxy.py".
QString pluginPath(const QString& name, const QString& extension)
{
    return core::ShipPluginFolder() + name + extension;
}

// Removes a file (never a folder); one that is not there counts as
// removed. A read-only file is refused, as Windows refuses it.
bool removeFile(const QString& path, QString* problem)
{
    struct stat st;
    // statAnyCase finds the entry in any letter case. A folder is left untouched and still
    // reported as removed, so no caller sees a problem for it.
    if (platform::statAnyCase(path, &st) && S_ISDIR(st.st_mode))
        return true;
    const int code = platform::deleteFile(path);
    // ENOENT counts as success, so a .pyc the game never made, or a file gone since the folder was
    // listed, is no failure.
    if (code == 0 || code == ENOENT)
        return true;
    *problem = QFileInfo(platform::nativePath(path)).fileName() + QStringLiteral(" could not be deleted: ")
               + platform::errorText(code).trimmed();
    return false;
}

// A name holding a separator would lead the switch to another file than the
// plugin's, wherever the name came from. Other characters are the file's own
// (a plugin named "*.py" is switched as it is).
bool refusedName(const QString& name, SwitchResult& result)
{
    // An empty name would reach the bare-extension file, for example ".py". A NUL would end the
    // path early for any C call that gets it.
    const bool refused = name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/'))
                         || name.contains(QChar(0));
    if (refused)
        result.problem = QStringLiteral("The plugin name \"%1\" can't be used: it is no plain file name.").arg(name);
    return refused;
}

// Renames within the plugin folder; never replaces an existing file, in any
// letter case.
SwitchResult renamePlugin(const QString& name, const QString& from, const QString& to)
{
    // ok starts false, so every early return reports a failure.
    SwitchResult result;
    if (refusedName(name, result))
        return result;
    const QString source = pluginPath(name, from);
    const QString target = pluginPath(name, to);
    struct stat st;
    // The source must be a regular file; a folder called N.py is reported as not there.
    if (!platform::statAnyCase(source, &st) || !S_ISREG(st.st_mode)) {
        result.problem = name + from + QStringLiteral(" is not there any more.");
        return result;
    }
    const int code = platform::renameFile(source, target);
    // EEXIST is told apart so the message names both files and states that nothing changed.
    if (code == EEXIST) {
        result.problem = name + from + QStringLiteral(" and ") + QFileInfo(platform::nativePath(target)).fileName()
                         + QStringLiteral(" are both there: nothing was changed.");
        return result;
    }
    if (code != 0) {
        result.problem = name + from + QStringLiteral(" could not be renamed: ") + platform::errorText(code).trimmed();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace

bool listOrderLess(const QString& a, const QString& b)
{
    return platform::nameOrderLess(a, b);
}

void sortListOrder(QStringList& names)
{
    platform::sortNameOrder(names);
}

PluginLists readPluginLists()
{
    PluginLists lists;
    for (const QString& file : core::PluginFolderFiles(kPy)) {
        const QString name = file.chopped(kPy.size());
        // A file named just ".py" gives an empty name and is skipped. "__init__" is compared
        // case-sensitively, so "__INIT__" would be listed.
        if (!name.isEmpty() && name != QLatin1String("__init__"))
            lists.enabled << name;
    }
    for (const QString& file : core::PluginFolderFiles(kDisabled)) {
        const QString name = file.chopped(kDisabled.size());
        // Disabled names get no "__init__" exclusion.
        if (!name.isEmpty())
            lists.disabled << name;
    }
    // Sorting here makes both lists independent of the order the folder listing returns.
    sortListOrder(lists.enabled);
    sortListOrder(lists.disabled);
    return lists;
}

SwitchResult disablePlugin(const QString& name)
{
    SwitchResult result = renamePlugin(name, kPy, kDisabled);
    // The .pyc is removed only after the rename succeeded. If that removal fails, ok stays true
    // while problem starts with "Disabled, but", so callers must read problem even on success.
    if (result.ok && !removeFile(pluginPath(name, kPyc), &result.problem))
        result.problem = QStringLiteral("Disabled, but ") + result.problem;
    return result;
}

SwitchResult enablePlugin(const QString& name)
{
    // Enabling leaves any N.pyc where it is.
    return renamePlugin(name, kDisabled, kPy);
}

SwitchResult deletePluginFiles(const QString& name)
{
    SwitchResult result;
    if (refusedName(name, result))
        return result;
    const QString folder = core::ShipPluginFolder();
    const QString prefix = name + QLatin1Char('.');
    const QStringList files = platform::listFolder(folder, platform::Listed::Files, QString(), true);
    QStringList problems;
    for (const QString& file : files) {
        // The prefix holds the point and is compared case-sensitively. For "Galaxy", "Galaxy.pyc"
        // matches, but "galaxy.py" and "GalaxyX.py" do not.
        if (!file.startsWith(prefix, Qt::CaseSensitive))
            continue;
        const QStringView extension = QStringView(file).sliced(prefix.size());
        // "Galaxy." (empty extension) and "Galaxy.py.bak" (a further point) are skipped.
        if (extension.isEmpty() || extension.contains(QLatin1Char('.')))
            continue;
        QString problem;
        // A failure does not stop the loop, so every matching file is tried. ok is true when
        // nothing failed, including when nothing matched. The problems are joined by CRLF.
        if (!removeFile(folder + file, &problem))
            problems << problem;
    }
    result.ok = problems.isEmpty();
    result.problem = problems.join(QStringLiteral("\r\n"));
    return result;
}

SwitchResult deleteDisabledPlugin(const QString& name)
{
    SwitchResult result;
    if (refusedName(name, result))
        return result;
    result.ok = removeFile(pluginPath(name, kDisabled), &result.problem);
    return result;
}

bool stamp(const QString& name, qint64* size, qint64* modifiedNs)
{
    struct stat st;
    // A missing file or a folder returns false and leaves both outputs untouched.
    if (!platform::statAnyCase(pluginPath(name, kPy), &st) || !S_ISREG(st.st_mode))
        return false;
    *size = st.st_size;
    *modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

QByteArray readPlugin(const QString& name)
{
    return ReadTextFile(pluginPath(name, kPy));
}

}  // namespace gametools
