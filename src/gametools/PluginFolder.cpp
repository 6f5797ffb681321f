#include "gametools/PluginFolder.h"

#include "app/LIB_Vantrel.h"
#include "gametools/ShipPlugin.h"
#include "platform/FileOps.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace gametools {

namespace {

const QString kPy = QStringLiteral(".py");
const QString kDisabled = QStringLiteral(".Disabled");
const QString kPyc = QStringLiteral(".pyc");

QString pluginPath(const QString& name, const QString& extension)
{
    return ShipPluginFolder() + name + extension;
}

// Removes a file (never a folder); one that is not there counts as
// removed. A read-only file is refused, as Windows refuses it.
bool removeFile(const QString& path, QString* problem)
{
    if (QFileInfo(platform::nativePath(path)).isDir())
        return true;
    const int code = platform::deleteFile(path);
    if (code == 0 || code == ENOENT)
        return true;
    *problem = QFileInfo(platform::nativePath(path)).fileName() + QStringLiteral(" could not be deleted: ")
               + platform::errorText(code).trimmed();
    return false;
}

// Renames within the plugin folder; never replaces an existing file, in any
// letter case.
SwitchResult renamePlugin(const QString& name, const QString& from, const QString& to)
{
    SwitchResult result;
    const QString source = pluginPath(name, from);
    const QString target = pluginPath(name, to);
    if (!QFileInfo(platform::nativePath(source)).isFile()) {
        result.problem = name + from + QStringLiteral(" is not there any more.");
        return result;
    }
    const int code = platform::renameFile(source, target);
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
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void sortListOrder(QStringList& names)
{
    // Names in ASCII, nearly all, are compared through their lower-case
    // bytes, made once each; a name beyond ASCII through listOrderLess.
    struct Keyed {
        QByteArray lower;
        bool ascii = true;
        qsizetype index = 0;
    };
    std::vector<Keyed> keyed(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        Keyed& k = keyed[size_t(i)];
        k.index = i;
        k.lower.resize(names[i].size());
        for (qsizetype c = 0; c < names[i].size() && k.ascii; ++c) {
            const char16_t u = names[i][c].unicode();
            k.ascii = u < 0x80;
            k.lower[c] = char(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
        }
    }
    std::sort(keyed.begin(), keyed.end(), [&names](const Keyed& a, const Keyed& b) {
        if (!a.ascii || !b.ascii)
            return listOrderLess(names[a.index], names[b.index]);
        const int folded = a.lower.compare(b.lower);
        return folded != 0 ? folded < 0 : names[a.index] < names[b.index];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const Keyed& k : keyed)
        sorted << names[k.index];
    names = std::move(sorted);
}

QStringList sortedFolderFiles(const QString& nativeFolder, const QString& pattern, QDir::Filters filters)
{
    // Listed as the system gives them and sorted once here: QDir's own sort
    // costs far more for each comparison.
    QStringList files = QDir(nativeFolder).entryList({pattern}, filters, QDir::Unsorted);
    sortListOrder(files);
    return files;
}

QStringList pluginFolderFiles(const QString& suffix)
{
    const QString folder = platform::nativePath(ShipPluginFolder());
    if (LIB().GamePath.isEmpty() || folder.isEmpty())
        return {};
    const QStringList files = sortedFolderFiles(folder, QStringLiteral("*") + suffix, QDir::Files | QDir::System);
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
    if (result.ok && !removeFile(pluginPath(name, kPyc), &result.problem))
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
    const QString folder = ShipPluginFolder();
    const QString prefix = name + QLatin1Char('.');
    const QStringList files = QDir(platform::nativePath(folder)).entryList(QDir::Files | QDir::System | QDir::Hidden);
    QStringList problems;
    for (const QString& file : files) {
        if (!file.startsWith(prefix, Qt::CaseSensitive))
            continue;
        const QStringView extension = QStringView(file).sliced(prefix.size());
        if (extension.isEmpty() || extension.contains(QLatin1Char('.')))
            continue;
        QString problem;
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
    result.ok = removeFile(pluginPath(name, kDisabled), &result.problem);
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
