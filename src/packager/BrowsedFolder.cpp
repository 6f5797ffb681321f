#include "packager/BrowsedFolder.h"

#include "core/LIB_Vantrel.h"
#include "packager/PackageFormat.h"
#include "core/PathSafety.h"
#include "platform/BeneathRoot.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace packager {
namespace {

QString canonical(const QString& path)
{
    return path.isEmpty() ? QString() : platform::realPath(platform::nativePath(path));
}

// The part of Path below Base ("" for Base itself, else "a/b"); nothing
// when Path does not lie in Base.
std::optional<QString> below(const QString& path, const QString& base)
{
    QByteArray rest;
    if (path.isEmpty() || base.isEmpty() || !platform::inside(QFile::encodeName(path), QFile::encodeName(base), &rest))
        return std::nullopt;
    return QFile::decodeName(rest);
}

}  // namespace

BrowsedFolder::BrowsedFolder(const QString& folder)
    : m_folder(canonical(folder)), m_gameBase(canonical(LIB().GamePath)), m_programBase(canonical(ProgramFolder()))
{
}

BrowsedFolder::Entry BrowsedFolder::entryFor(const QString& fileName) const
{
    // A name is one name: on Linux it may hold "\", which the entry would
    // read as a folder.
    if (const QString problem = core::plainFileNameProblem(fileName); !problem.isEmpty())
        return {QString(), problem};
    const bool programFile = isProgramFolderEntry(fileName);
    const QString& base = programFile ? m_programBase : m_gameBase;
    if (!programFile && base.isEmpty())
        return {QString(), QStringLiteral("there is no Game Folder")};
    const std::optional<QString> rest = below(m_folder, base);
    if (!rest) {
        if (programFile)
            return {QString(), QStringLiteral("a File ending in TGL must come from the Program's ShipTGLs Folder")};
        return {QString(), QStringLiteral("it is not in the Game Folder")};
    }
    QString entry;
    for (const QString& part : rest->split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (const QString problem = core::plainFileNameProblem(part); !problem.isEmpty())
            return {QString(), problem};
        entry += QLatin1Char('\\') + part;
    }
    entry += QLatin1Char('\\') + fileName;
    // ";" would end the package's list early for every reader.
    if (entry.contains(QLatin1Char(';')))
        return {QString(), QStringLiteral("it holds \";\"")};
    if (const QString problem = core::entryProblem(entry); !problem.isEmpty())
        return {QString(), problem};
    // The folder lies in its base; the file itself may be a link that leads elsewhere.
    if (QFileInfo(m_folder + QLatin1Char('/') + fileName).isSymLink()) {
        const core::ConfinedPath target = core::resolveConfined(programFile ? ProgramFolder() : LIB().GamePath, entry);
        if (!target.problem.isEmpty())
            return {QString(), target.problem};
    }
    return {entry, QString()};
}

}  // namespace packager
