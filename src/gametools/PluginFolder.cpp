#include "gametools/PluginFolder.h"

#include "app/LIB_Vantrel.h"
#include "gametools/ShipPlugin.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace gametools {

namespace {

const QString kPy = QStringLiteral(".py");
const QString kDisabled = QStringLiteral(".Disabled");
const QString kPyc = QStringLiteral(".pyc");

QString pluginPath(const QString& name, const QString& extension)
{
    return ShipPluginFolder() + name + extension;
}

QString nativePluginPath(const QString& name, const QString& extension)
{
    return platform::nativePath(pluginPath(name, extension));
}

// Removes a file; one that is not there counts as removed.
bool removeFile(const QString& native, QString* problem)
{
    QFile file(native);
    if (!QFileInfo(native).isFile() && !QFileInfo(native).isSymLink())
        return true;
    if (file.remove())
        return true;
    *problem = QFileInfo(native).fileName() + QStringLiteral(" could not be deleted: ") + file.errorString();
    return false;
}

// Renames within the plugin folder; never replaces an existing file.
SwitchResult renamePlugin(const QString& name, const QString& from, const QString& to)
{
    SwitchResult result;
    const QString source = nativePluginPath(name, from);
    const QString target = nativePluginPath(name, to);
    if (!QFileInfo(source).isFile()) {
        result.problem = name + from + QStringLiteral(" is not there any more.");
        return result;
    }
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        result.problem = name + from + QStringLiteral(" and ") + QFileInfo(target).fileName()
                         + QStringLiteral(" are both there: nothing was changed.");
        return result;
    }
    QFile file(source);
    if (!file.rename(target)) {
        result.problem = name + from + QStringLiteral(" could not be renamed: ") + file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace

bool listOrderLess(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void sortListOrder(QStringList& names)
{
    std::sort(names.begin(), names.end(), listOrderLess);
}

QStringList pluginFolderFiles(const QString& suffix)
{
    const QString folder = platform::nativePath(ShipPluginFolder());
    if (LIB().GamePath.isEmpty() || folder.isEmpty())
        return {};
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*") + suffix}, QDir::Files | QDir::System, QDir::Name | QDir::IgnoreCase);
    QStringList matching;
    for (const QString& file : files)
        if (file.endsWith(suffix, Qt::CaseInsensitive))
            matching << file;
    return matching;
}

PluginLists readPluginLists()
{
    PluginLists lists;
    for (const QString& file : pluginFolderFiles(kPy)) {
        const QString name = file.chopped(kPy.size());
        if (!name.isEmpty() && name != QLatin1String("__init__"))
            lists.enabled << name;
    }
    for (const QString& file : pluginFolderFiles(kDisabled)) {
        const QString name = file.chopped(kDisabled.size());
        if (!name.isEmpty())
            lists.disabled << name;
    }
    sortListOrder(lists.enabled);
    sortListOrder(lists.disabled);
    return lists;
}

SwitchResult disablePlugin(const QString& name)
{
    SwitchResult result = renamePlugin(name, kPy, kDisabled);
    if (result.ok && !removeFile(nativePluginPath(name, kPyc), &result.problem))
        result.problem = QStringLiteral("Disabled, but ") + result.problem;
    return result;
}

SwitchResult enablePlugin(const QString& name)
{
    return renamePlugin(name, kDisabled, kPy);
}

SwitchResult deletePluginFiles(const QString& name)
{
    SwitchResult result;
    const QString folder = platform::nativePath(ShipPluginFolder());
    const QString prefix = name + QLatin1Char('.');
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    QStringList problems;
    for (const QString& file : files) {
        if (!file.startsWith(prefix, Qt::CaseSensitive))
            continue;
        const QStringView extension = QStringView(file).sliced(prefix.size());
        if (extension.isEmpty() || extension.contains(QLatin1Char('.')))
            continue;
        QString problem;
        if (!removeFile(folder + QLatin1Char('/') + file, &problem))
            problems << problem;
    }
    result.ok = problems.isEmpty();
    result.problem = problems.join(QStringLiteral("\r\n"));
    return result;
}

SwitchResult deleteDisabledPlugin(const QString& name)
{
    SwitchResult result;
    result.ok = removeFile(nativePluginPath(name, kDisabled), &result.problem);
    return result;
}

QByteArray PluginTextCache::text(const QString& name)
{
    const QString path = pluginPath(name, kPy);
    const QFileInfo info(platform::nativePath(path));
    if (!info.isFile()) {
        m_entries.remove(name);
        return {};
    }
    const auto it = m_entries.constFind(name);
    if (it != m_entries.constEnd() && it->size == info.size() && it->modified == info.lastModified())
        return it->text;
    Entry entry;
    entry.size = info.size();
    entry.modified = info.lastModified();
    entry.text = ReadTextFile(path);
    m_entries.insert(name, entry);
    return entry.text;
}

}  // namespace gametools
