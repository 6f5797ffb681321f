#include "shell/ui/DesktopQt.h"

#include "platform/WinPath.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace {

// The openers that have not gone yet. One still running when the program
// ends is not killed (it may be running the browser it started): it is left
// running, and kept in reach here rather than lost.
QSet<QProcess*>& openers()
{
    static auto* running = new QSet<QProcess*>;
    return *running;
}

}  // namespace

bool DesktopQt::openUrl(const QUrl& url, std::function<void()> failed)
{
#ifdef Q_OS_WIN
    // The shell's answer says whether a program took the address.
    Q_UNUSED(failed);
    const QString opener;
#else
    const QString opener = m_opener.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : m_opener;
#endif
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    // Watched, not detached: the opener answers only by its exit status. It
    // has no parent, which would kill it on the way out, and goes once it
    // has ended.
    auto* process = new QProcess;
    openers().insert(process);
    QObject::connect(process, &QObject::destroyed, [process] { openers().remove(process); });
    process->setProgram(opener);
    process->setArguments({QString::fromUtf8(url.toEncoded())});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if ((status != QProcess::NormalExit || exitCode != 0) && failed)
                             failed();
                     });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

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
