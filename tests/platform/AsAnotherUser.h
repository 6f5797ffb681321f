#pragma once
// Runs the tests' child program as another user (nobody, 65534), for the
// tests of files and folders that belong to somebody else. Needs root and
// setpriv; a test without them is skipped (see canRunAsAnotherUser).

#include "platform/SkipOrFail.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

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

// Args go to the child program; Env is added to the environment (its own
// XDG_DATA_HOME, say, which that user may write).
inline ChildRun runAsAnotherUser(const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess p;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(env);
    p.setProcessEnvironment(all);
    p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                   QStringLiteral("--clear-groups"), QStringLiteral(VANTREL_TEST_CHILD)}
                                           + args);
    ChildRun run;
    run.started = p.waitForStarted(30000) && p.waitForFinished(60000);
    run.killed = p.exitStatus() == QProcess::CrashExit;
    run.exitCode = p.exitCode();
    run.out = p.readAllStandardOutput();
    run.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return run;
}

}  // namespace fstest
