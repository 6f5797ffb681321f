#pragma once
// Whether texts parse as Python, asked of python3 (which the test machine
// has: scripts/setup.sh installs it). The game's files are Windows-1252, so
// the bytes are handed over as Latin-1 text: every byte is a character and
// none makes the parse fail on its own.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace pytest {

// Empty when every text parses; else python's complaint about the first that does not.
inline QString pythonParseProblem(const QList<QByteArray>& texts)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QStringLiteral("python3 is not installed (scripts/setup.sh installs it)");
    QTemporaryDir dir;
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import ast,sys\n"
                                    "for name in sys.argv[1:]:\n"
                                    "    ast.parse(open(name,'rb').read().decode('latin-1'), name)\n")};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("text%1.py").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(texts[i]) != texts[i].size())
            return QStringLiteral("could not write ") + path;
        args << path;
    }
    QProcess p;
    p.start(python, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("python3 did not finish");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardError());
    return QString();
}

}  // namespace pytest

#define EXPECT_PARSES_AS_PYTHON(...)                                                  \
    do {                                                                              \
        const QString problem_ = pytest::pythonParseProblem(QList<QByteArray>{__VA_ARGS__}); \
        EXPECT_TRUE(problem_.isEmpty()) << problem_.toStdString();                    \
    } while (0)
