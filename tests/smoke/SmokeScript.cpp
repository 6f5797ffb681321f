/*
 * Runs a smoke test of a Qt program as a queue of steps polled every 50 ms. Each step waits until
 * its ready check passes, then runs its act. A step that waits past its timeout ends the process
 * with code 2. Input is sent with xdotool and window positions are read with xwininfo, so the run
 * needs an X server. Checks print ok or FAIL to stderr and record failures, and shots save
 * numbered screen grabs.
 */
#include "smoke/SmokeScript.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace smoke {

namespace {

// Returns the program's standard output, or an empty string if it is still running after 10
// seconds; standard error is never read.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

}  // namespace

Script::Script(QString shotFolder) : m_shots(std::move(shotFolder))
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &Script::tick);
}

void Script::step(const QString& what, std::function<bool()> ready, std::function<void()> act, int timeoutMs)
{
    m_steps.push_back({what, std::move(ready), std::move(act), timeoutMs});
}

void Script::check(bool ok, const QString& what)
{
    std::fprintf(stderr, "%s %s\n", ok ? "ok  " : "FAIL", qPrintable(what));
    if (!ok)
        m_failures << what;
}

void Script::checkAt(const QPoint& actual, const QPoint& expected, const QString& what, int tolerance)
{
    // Both axes are judged apart: actual 103,98 against expected 100,100 passes with tolerance 3,
    // since the offsets are 3 and -2.
    const QPoint d = actual - expected;
    check(std::abs(d.x()) <= tolerance && std::abs(d.y()) <= tolerance,
          QStringLiteral("%1 at %2,%3 (expected %4,%5)")
              .arg(what)
              .arg(actual.x())
              .arg(actual.y())
              .arg(expected.x())
              .arg(expected.y()));
}

void Script::start()
{
    m_clock.start();
    m_timer.start();
}

void Script::settle(int ms)
{
    // While this flag is set, tick returns at once, so a timer tick handled inside the loop below
    // cannot advance the script partway through settle.
    m_settling = true;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    m_settling = false;
}

void Script::tick()
{
    if (m_settling)
        return;
    if (finished()) {
        m_timer.stop();
        return;
    }
    const Step& current = m_steps[m_index];
    if (!current.ready()) {
        // m_clock restarts on every advance, so each step's timeout counts from the moment it
        // became current.
        if (m_clock.elapsed() > current.timeoutMs) {
            // The program is stuck where no user could go on either: say
            // where, leave a picture of it, and end the run.
            check(false, QStringLiteral("timed out waiting: ") + current.what);
            shot(QStringLiteral("timeout"));
            std::fflush(stderr);
            std::_Exit(2);
        }
        return;
    }
    std::fprintf(stderr, "step %s\n", qPrintable(current.what));
    // Moved on before acting: an act that opens a modal box returns only when
    // the box closes, and the steps after it run inside the box's loop.
    const std::function<void()> act = current.act;
    ++m_index;
    m_clock.restart();
    if (act)
        act();
}

void Script::shot(const QString& name)
{
    // An empty folder turns screenshots off.
    if (m_shots.isEmpty())
        return;
    QDir().mkpath(m_shots);
    // The counter is raised before use and padded to two digits, so the first shot of a timeout is
    // named 01-timeout.png.
    const QString file =
        QDir(m_shots).filePath(QStringLiteral("%1-%2.png").arg(++m_shotCount, 2, 10, QLatin1Char('0')).arg(name));
    // The whole screen as the X server shows it, window manager's frames included.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(file);
}

void Script::click(QWidget* widget)
{
    // The widget's centre in global coordinates; --sync makes xdotool wait until the pointer
    // arrives there before clicking.
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void Script::key(const QString& keys)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

void Script::moveWindow(QWidget* window, const QPoint& to)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QString::number(window->winId()),
                                    QString::number(to.x()), QString::number(to.y())});
}

std::optional<QPoint> Script::xPosition(const QWidget* window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    // The patterns accept negative coordinates, for windows placed partly off screen.
    const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)"));
    const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)"));
    const auto mx = x.match(info);
    const auto my = y.match(info);
    // Empty output, as after a timeout, matches neither pattern and gives no position.
    if (!mx.hasMatch() || !my.hasMatch())
        return std::nullopt;
    return QPoint(mx.captured(1).toInt(), my.captured(1).toInt());
}

std::optional<qulonglong> Script::activeXWindow()
{
    bool ok = false;
    // An empty or non-numeric reply leaves ok false, and the result is then empty.
    const qulonglong id = run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong(&ok);
    return ok ? std::optional<qulonglong>(id) : std::nullopt;
}

}  // namespace smoke
