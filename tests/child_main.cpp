// A program the tests start as a process of its own, to make faults happen
// for real: killed at a random moment, or running beside another one.
//
//   vantrel_test_child merge <program folder> <game folder> <ship> <times> [Delete|Series]
//       merges the ship's definition Times times ("Add"; with Delete, "Add"
//       and "Delete" in turn; with Series the ships <ship>0, <ship>1 ...
//       once each); exits 1 when a merge failed.
//   vantrel_test_child species <program folder> <game folder> <name> <times>
//       adds the QB menus <name>0, <name>1 ... one at a time, as "Add QB
//       Menu" does; exits 1 when one could not be added.
//   vantrel_test_child deletemenu <program folder> <game folder> <entry>
//       "Delete QB Menu" of the custom menu Entry ("Borg Ships"): out of both
//       tables, its ships re-filed under "Other Ships"; exits 1 when it failed.
//   vantrel_test_child tglupdate <program folder> <game folder>
//       "Update All TGL": every definition of "\ShipTGLs\" merged into the
//       game and its plugin's TGL lines switched on; exits 1 when one did
//       not go in whole.
//   vantrel_test_child replace <native path> <text>|@<file>
//       replaces the file with the text (or another file's bytes), as the
//       program replaces game files.
//   vantrel_test_child read <path>
//       writes the file's bytes, read as the program reads game files, to
//       the standard output; exits 1 (the reason on the standard error) when
//       it cannot be read.
//   vantrel_test_child install <program folder> <game folder> <package name>
//       installs the program folder's package, answering "Yes to All".
//   vantrel_test_child addsound <program folder> <game folder> <plugin> <weapon> <times> <start file>
//       adds a sound to the sound plugin Times times as the user does: the
//       plugin chosen from the list, the sound <weapon><i> (wave
//       <weapon>.wav) added, "Make Plugin" answered Yes. First it makes
//       <start file>.<its pid> and waits for <start file>, so that two start
//       together; exits 1 when a plugin was not made.
//   vantrel_test_child tear <native path> <text>
//       keeps the file's bytes aside, as a write in place does, writes the
//       text over its start and is killed: what a kill in the middle of a
//       write in place leaves.
//
// With "--stop-at=N" after the arguments, the program kills itself when a
// change of two TGL tables reaches step N (core::TableStep).
//
// Faults made on purpose, by environment variable:
//   VANTREL_TEST_LOCK_ERROR=<errno>     every lock taken fails with it
//   VANTREL_TEST_KILL_IN_PLACE=<bytes>  killed once that many bytes are written
//                                       into a file in place
//   VANTREL_TEST_RECORD_CALLS=1         each file system call of the file layer
//                                       on a line of the standard output, before
//                                       it is made (platform/FileCallLog.h)
//   VANTREL_TEST_PAUSE_AT_OPEN=<name>   at the first open of a file of that name,
//                                       "paused" on the standard output, then
//                                       waits for a line on the standard input

#include "core/AppFakes.h"
#include "core/LIB_Vantrel.h"
#include "core/ShipTGL.h"
#include "core/PluginFolderLock.h"
#include "core/TablePairCommit.h"
#include "gametools/PluginRefile.h"
#include "gametools/QBMenus.h"
#include "gametools/SoundPluginCommands.h"
#include "packager/PackageReader.h"
#include "platform/FileCallLog.h"
#include "platform/KeptAside.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"
#include "tgltools/GameTGLUpdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

int g_lockError = 0;
qint64 g_killAfter = 0;
std::unique_ptr<fstest::FileCallLog> g_calls;

void installFaults()
{
    const bool record = qEnvironmentVariableIsSet("VANTREL_TEST_RECORD_CALLS");
    const QByteArray pauseAt = '/' + qgetenv("VANTREL_TEST_PAUSE_AT_OPEN");
    if (record || pauseAt.size() > 1) {
        g_calls = std::make_unique<fstest::FileCallLog>();
        g_calls->before = [record, pauseAt, paused = false](const fstest::SeenCall& call) mutable {
            if (record) {
                std::fprintf(stdout, "%s\n", call.line().constData());
                std::fflush(stdout);
            }
            if (!paused && pauseAt.size() > 1 && call.call == platform::FileCall::Open && call.path.endsWith(pauseAt)) {
                paused = true;
                std::fprintf(stdout, "paused\n");
                std::fflush(stdout);
                std::string line;
                std::getline(std::cin, line);
            }
        };
    }
    g_lockError = qEnvironmentVariableIntValue("VANTREL_TEST_LOCK_ERROR");
    if (g_lockError)
        platform::faultHooks().lock = [](int, int) {
            errno = g_lockError;
            return -1;
        };
    g_killAfter = qEnvironmentVariable("VANTREL_TEST_KILL_IN_PLACE").toLongLong();
    if (g_killAfter > 0)
        platform::faultHooks().writtenInPlace = [](qint64 bytes) {
            if (bytes >= g_killAfter)
                std::raise(SIGKILL);
        };
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    installFaults();
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.last().startsWith("--stop-at=")) {
        const int stop = args.takeLast().mid(10).toInt();
        core::setTableStepHook([stop](core::TableStep step) {
            if (int(step) == stop)
                std::raise(SIGKILL);
        });
    }
    if (args.value(0) == "deletemenu" && args.size() == 4) {
        SetProgramFolder(args[1]);
        LIB().GamePath = args[2];
        const core::PluginFolderLock plugins;
        gametools::SpeciesTables tables;
        QString problem;
        gametools::RefileReport refiled;
        if (!plugins.locked() || !tables.load(&problem)
            || !gametools::RemoveMenuWithShips(tables, args[3], &refiled, &problem)) {
            std::fprintf(stderr, "%s %s\n", qPrintable(plugins.reason()), qPrintable(problem));
            return 1;
        }
        return refiled.failed.isEmpty() ? 0 : 1;
    }
    if (args.value(0) == "tglupdate" && args.size() == 3) {
        SetProgramFolder(args[1]);
        LIB().GamePath = args[2];
        const QStringList definitions = QDir(platform::nativePath(ProgramFolder() + "\\ShipTGLs"))
                                            .entryList({"*.TGL"}, QDir::Files, QDir::Name);
        bool ok = true;
        for (const tgltools::ShipUpdate& u : tgltools::UpdateGameTGLs(definitions)) {
            if (!u.ok())
                std::fprintf(stderr, "%s: %s %s\n", qPrintable(u.shipName), qPrintable(u.merge.reason),
                             qPrintable(u.problem));
            ok = ok && u.ok();
        }
        return ok ? 0 : 1;
    }
    if (args.value(0) == "merge" && args.size() >= 5) {
        SetProgramFolder(args[1]);
        LIB().GamePath = args[2];
        LIB().AppVersion = "BETA v4.4";
        const bool alternate = args.value(5) == "Delete";
        const bool series = args.value(5) == "Series";
        bool ok = true;
        for (int i = 0; i < args[4].toInt(); ++i) {
            const QString ship = series ? args[3] + QString::number(i) : args[3];
            const ShipTGLResult r = InstallShipTGL(ship, alternate && i % 2 ? "Delete" : "Add");
            if (!r.ok())
                std::fprintf(stderr, "%s: %s\n", qPrintable(r.path), qPrintable(r.reason));
            ok = ok && r.ok();
        }
        return ok ? 0 : 1;
    }
    if (args.value(0) == "species" && args.size() == 5) {
        SetProgramFolder(args[1]);
        LIB().GamePath = args[2];
        for (int i = 0; i < args[4].toInt(); ++i) {
            gametools::SpeciesTables tables;
            QString problem;
            if (!tables.load(&problem)) {
                std::fprintf(stderr, "%s\n", qPrintable(problem));
                return 1;
            }
            tables.add(args[3] + QString::number(i));
            if (!tables.write(&problem)) {
                std::fprintf(stderr, "%s\n", qPrintable(problem));
                return 1;
            }
        }
        return 0;
    }
    if (args.value(0) == "replace" && args.size() == 3) {
        platform::ReplacingFile out(args[1]);
        QFile source(args[2].mid(1));
        const QByteArray text =
            args[2].startsWith('@') && source.open(QIODevice::ReadOnly) ? source.readAll() : args[2].toUtf8();
        if (out.open() && out.write(text.constData(), text.size()) && out.commit())
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(out.errorString()));
        return 1;
    }
    if (args.value(0) == "tear" && args.size() == 3) {
        const int fd = ::open(QFile::encodeName(args[1]).constData(), O_RDWR | O_CLOEXEC);
        platform::KeptAside aside;
        QString problem;
        if (fd < 0 || !aside.keep(fd, &problem)) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            return 1;
        }
        const QByteArray text = args[2].toUtf8();
        if (::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size())
            return 1;
        std::raise(SIGKILL);
    }
    if (args.value(0) == "read" && args.size() == 2) {
        bool ok = false;
        QString why;
        const QByteArray bytes = ReadTextFile(args[1], &ok, &why);
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        return 0;
    }
    if (args.value(0) == "install" && args.size() == 4) {
        SetProgramFolder(args[1]);
        LIB().GamePath = args[2];
        LIB().AppVersion = "BETA v4.4";
        const auto yesToAll = [](const QString&) { return QStringLiteral("All"); };
        const packager::InstallResult r = packager::UnpakTest(args[3], {}, yesToAll);
        return r.installed ? 0 : 1;
    }
    if (args.value(0) == "addsound" && args.size() == 7) {
        apptest::HookScope hooks;
        hooks.pac.answer = QStringLiteral("Yes");
        SetProgramFolder(args[1]);
        LIB().GamePath = args[2];
        QFile ready(args[6] + "." + QString::number(QCoreApplication::applicationPid()));
        ready.open(QIODevice::WriteOnly);
        for (int waited = 0; !QFile::exists(args[6]) && waited < 30000; ++waited)
            QThread::msleep(1);
        gametools::SoundPluginCommands page;
        for (int i = 0; i < args[5].toInt(); ++i) {
            page.ReadBack(args[3]);
            page.AddSound(args[3], args[4] + QString::number(i), args[4] + ".wav");
            if (!page.MakeSoundPlugin(args[3])) {
                std::fprintf(stderr, "%s\n", qPrintable(hooks.pac.said.join('\n')));
                return 1;
            }
        }
        return 0;
    }
    return 2;
}
