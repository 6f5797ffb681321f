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
#include <QStringList>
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

// Runs each text as the game loads a plugin, under python3 against a small
// stand-in of the Foundation framework: ShipDef is a class whose attributes
// are the ships (so "Foundation.ShipDef.<name>" of a ship not made yet
// raises AttributeError, as in the game), FedShipDef, StarBaseDef and the other makers
// return a ship, and App's constants are numbers. For each text, in order:
// the empty text when it ran to its end, else the error it raised.
inline QStringList pythonRunProblems(const QList<QByteArray>& texts)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QStringList(texts.size(), QStringLiteral("python3 is not installed (scripts/setup.sh installs it)"));
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QByteArray foundation =
        "class ShipDef(object):\n"
        "    def __init__(self, abbrev=None, species=None, dict=None, **kw):\n"
        "        self.abbrev, self.species, self.dict = abbrev, species, dict or {}\n"
        "    def RegisterQBShipMenu(self, menu): pass\n"
        "    def RegisterQBPlayerShipMenu(self, menu): pass\n"
        "def __getattr__(name):\n"
        "    if name.endswith('Def'):\n"
        "        return ShipDef\n"
        "    raise AttributeError(\"module 'Foundation' has no attribute '%s'\" % name)\n"
        "class _Keys(dict):\n"
        "    def has_key(self, key): return key in self\n"
        "class _ShipList(object):\n"
        "    _keyList = _Keys()\n"
        "    def __getitem__(self, key): return self._keyList[key]\n"
        "shipList = _ShipList()\n";
    const QByteArray app = "def __getattr__(name):\n    return 0\n";
    if (!write(QStringLiteral("Foundation.py"), foundation) || !write(QStringLiteral("App.py"), app))
        return QStringList(texts.size(), QStringLiteral("could not write the stand-in modules"));
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import sys, traceback\n"
                                    "sys.path.insert(0, sys.argv[1])\n"
                                    "for name in sys.argv[2:]:\n"
                                    "    for module in ('Foundation', 'App'):\n"
                                    "        sys.modules.pop(module, None)\n"
                                    "    try:\n"
                                    "        source = open(name, 'rb').read().decode('latin-1')\n"
                                    "        exec(compile(source, name, 'exec'), {'__name__': 'plugin'})\n"
                                    "        print('ran')\n"
                                    "    except Exception as e:\n"
                                    "        print(('%s: %s' % (type(e).__name__, e)).replace('\\n', ' '))\n"),
                     dir.path()};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString name = QStringLiteral("plugin%1.py").arg(i);
        if (!write(name, texts[i]))
            return QStringList(texts.size(), QStringLiteral("could not write ") + name);
        args << dir.filePath(name);
    }
    QProcess p;
    p.start(python, args);
    if (!p.waitForFinished(60000))
        return QStringList(texts.size(), QStringLiteral("python3 did not finish"));
    QStringList results = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    results.resize(texts.size());
    for (QString& r : results)
        r = r == QLatin1String("ran") ? QString() : (r.isEmpty() ? QStringLiteral("no result") : r);
    return results;
}

}  // namespace pytest

#define EXPECT_PARSES_AS_PYTHON(...)                                                  \
    do {                                                                              \
        const QString problem_ = pytest::pythonParseProblem(QList<QByteArray>{__VA_ARGS__}); \
        EXPECT_TRUE(problem_.isEmpty()) << problem_.toStdString();                    \
    } while (0)
