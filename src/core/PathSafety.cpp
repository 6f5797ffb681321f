#include "core/PathSafety.h"

#include "platform/CodePage.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>

namespace core {
namespace {

const QString kShipTGLs = QStringLiteral("\\ShipTGLs\\");
const QString kTglExtension = QStringLiteral(".TGL");

bool isDeviceName(QStringView name)
{
    // Windows opens the device whatever follows the first dot, and ignores
    // blanks before it.
    qsizetype stem = name.indexOf(QLatin1Char('.'));
    if (stem < 0)
        stem = name.size();
    while (stem > 0 && name[stem - 1] == QLatin1Char(' '))
        --stem;
    if (stem != 3 && stem != 4)
        return false;
    const QString upper = name.left(stem).toString().toUpper();
    if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL")
        return true;
    if (stem == 4 && (upper.startsWith(u"COM") || upper.startsWith(u"LPT"))) {
        const QChar d = upper[3];
        return (d >= u'1' && d <= u'9') || d == u'\u00B9' || d == u'\u00B2' || d == u'\u00B3';
    }
    return false;
}

QString componentProblem(QStringView name)
{
    if (name.isEmpty())
        return QStringLiteral("it holds an empty name");
    if (name == u"." || name == u"..")
        return QStringLiteral("it holds \"%1\"").arg(name);
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F)
            return QStringLiteral("it holds a control character");
        switch (u) {
        case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
            return QStringLiteral("it holds the character \"%1\"").arg(c);
        default:
            break;
        }
    }
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return QStringLiteral("a name in it ends with a dot or a blank");
    if (isDeviceName(name))
        return QStringLiteral("it names the device \"%1\"").arg(name);
    return QString();
}

// Checks "\a\b\c" component by component; the leading "\" is checked by the caller.
QString componentsProblem(QStringView rest)
{
    for (QStringView part : rest.split(QLatin1Char('\\'))) {
        const QString problem = componentProblem(part);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

QString leadProblem(const QString& path)
{
    if (path.size() > kMaxEntryLength)
        return QStringLiteral("it is longer than %1 characters").arg(kMaxEntryLength);
    if (!path.startsWith(QLatin1Char('\\')))
        return QStringLiteral("it does not begin with \"\\\"");
    if (path.startsWith(QStringLiteral("\\\\")))
        return QStringLiteral("it names a network path");
    if (!platform::ansiCanHold(path))
        return QStringLiteral("it holds a character that the Windows code page cannot hold");
    return QString();
}

bool isInside(const QString& path, const QString& base)
{
    if (path == base)
        return true;
    return base.endsWith(QLatin1Char('/')) ? path.startsWith(base) : path.startsWith(base + QLatin1Char('/'));
}

}  // namespace

// Path with every link resolved, or the empty text when the system cannot
// resolve it. QFileInfo::canonicalFilePath will not do: on a link loop, or a
// result longer than a path may be, it gives the path back unresolved, links
// and all, while a write through it still follows them.
QString resolvedPath(const QString& path)
{
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString result = QFile::decodeName(resolved);
    std::free(resolved);
    return result;
}

QString plainFileNameProblem(const QString& name)
{
    return componentProblem(name);
}

QString entryProblem(const QString& entry)
{
    QString problem = leadProblem(entry);
    if (problem.isEmpty())
        problem = componentsProblem(QStringView(entry).mid(1));
    if (!problem.isEmpty())
        return problem;
    // A program-folder entry may only carry a ship TGL definition: anything
    // else there (the species list, the program's own files) is not a
    // package's to replace.
    if (entry.endsWith(QStringLiteral("TGL"))) {
        // The merge takes the ship name by removing every ".TGL", so a name
        // holding one more (or "." before it) would merge another file than
        // the one written, or none.
        const QString ship = entry.mid(kShipTGLs.size(), entry.size() - kShipTGLs.size() - kTglExtension.size());
        const bool shape = entry.startsWith(kShipTGLs) && entry.endsWith(kTglExtension)
                           && entry.size() > kShipTGLs.size() + kTglExtension.size()
                           && !ship.contains(kTglExtension) && componentProblem(ship).isEmpty();
        if (!shape)
            return QStringLiteral("a TGL entry must be \\ShipTGLs\\ followed by one file name and .TGL");
    }
    return QString();
}

QString folderProblem(const QString& folder)
{
    QString problem = leadProblem(folder);
    if (!problem.isEmpty())
        return problem;
    QStringView rest = QStringView(folder).mid(1);
    if (rest.endsWith(QLatin1Char('\\')))
        rest.chop(1);
    return rest.isEmpty() ? QString() : componentsProblem(rest);
}

ConfinedPath resolveConfined(const QString& base, const QString& entry)
{
    const QString canonicalBase = resolvedPath(platform::nativePath(base));
    if (canonicalBase.isEmpty())
        return {QString(), QStringLiteral("the folder %1 does not exist").arg(base)};

    // Walk up to the deepest part that exists (a link counts, even a broken
    // one); everything below it is created by us as plain folders and files.
    QString existing = platform::nativePath(base + entry);
    QStringList missing;
    for (;;) {
        const QFileInfo info(existing);
        if (info.exists() || info.isSymLink())
            break;
        const QString parent = info.path();
        if (parent == existing || parent.isEmpty())
            return {QString(), QStringLiteral("it leads out of %1").arg(base)};
        missing.prepend(info.fileName());
        existing = parent;
    }
    const QString canonical = resolvedPath(existing);
    if (canonical.isEmpty())
        return {QString(), QStringLiteral("it leads through a broken link")};
    if (!isInside(canonical, canonicalBase))
        return {QString(), QStringLiteral("it leads out of %1 through a link").arg(base)};
    QString target = canonical;
    for (const QString& part : missing)
        target += QLatin1Char('/') + part;
    return {target, QString()};
}

}  // namespace core
