#include "shell/ui/DesktopQt.h"

#include "platform/WinPath.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>

bool DesktopQt::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool DesktopQt::hasHandlerFor(const QString& mimeType)
{
#ifdef Q_OS_WIN
    Q_UNUSED(mimeType);
    return true;
#else
    // The desktop's own answer, under the type's name or any of its aliases.
    QStringList names{mimeType};
    names += QMimeDatabase().mimeTypeForName(mimeType).aliases();
    for (const QString& name : std::as_const(names)) {
        QProcess query;
        query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), name});
        if (!query.waitForFinished(3000)) {
            query.kill();
            query.waitForFinished(1000);
            continue;
        }
        if (query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
            && !query.readAllStandardOutput().trimmed().isEmpty())
            return true;
    }
    return false;
#endif
}

bool DesktopQt::startProgram(const QString& nativePath)
{
    QProcess process;
#ifdef Q_OS_WIN
    process.setProgram(nativePath);
#else
    // The prefix the program found the tool in, also when it is the default one.
    process.setProgram(QStringLiteral("wine"));
    process.setArguments({nativePath});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), platform::winePrefix());
    process.setProcessEnvironment(environment);
#endif
    return process.startDetached();
}
