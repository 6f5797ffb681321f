#pragma once
// Runs the tests' child program as another user (nobody, 65534), for the
// tests of files and folders that belong to somebody else. Needs root and
// setpriv; a test without them is skipped (see canRunAsAnotherUser).

#include "platform/SkipOrFail.h"

#include <QDir>
#include <QFile>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <functional>

#include <unistd.h>

namespace fstest {

inline constexpr uid_t kOtherUser = 65534;

inline bool canRunAsAnotherUser()
{
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

struct ChildRun {
    bool started = false;
    bool killed = false;  // ended by a signal
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// A folder of that user's own (made if missing), as its XDG_DATA_HOME, for
// the commands that keep this user's records there.
inline QProcessEnvironment ownDataHome(const QString& folder)
{
    QDir().mkpath(folder);
    QProcessEnvironment env;
    if (::chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser) == 0)
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder);
    return env;
}

// Args go to the child program; Env is added to the environment (its own
// XDG_DATA_HOME, say, which that user may write). WhenPaused, when given, is
// called once the child says "paused" (VANTREL_TEST_PAUSE_AT_OPEN), and the
// child then goes on.
inline ChildRun runAsAnotherUser(const QStringList& args, const QProcessEnvironment& env = {},
                                 const std::function<void()>& whenPaused = {})
{
    QProcess p;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(env);
    p.setProcessEnvironment(all);
    p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                   QStringLiteral("--clear-groups"), QStringLiteral(VANTREL_TEST_CHILD)}
                                           + args);
    ChildRun run;
    run.started = p.waitForStarted(30000);
    if (run.started && whenPaused) {
        while (!run.out.contains("paused\n") && (p.bytesAvailable() > 0 || p.waitForReadyRead(60000)))
            run.out += p.readAllStandardOutput();
        if (run.out.contains("paused\n"))
            whenPaused();
        p.write("go\n");
        p.closeWriteChannel();
    }
    run.started = run.started && p.waitForFinished(60000);
    run.killed = p.exitStatus() == QProcess::CrashExit;
    run.exitCode = p.exitCode();
    run.out += p.readAllStandardOutput();
    run.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return run;
}

}  // namespace fstest
