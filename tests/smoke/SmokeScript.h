#pragma once
// A script of steps run from a timer inside the program's own event loops (the
// modal boxes' too): each step waits for a condition, then acts once. An act
// that opens a modal box does not hold up the script: the next steps run in
// the box's loop. Input goes through the X server (xdotool), as a user's does.

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace smoke {

class Script : public QObject {
public:
    explicit Script(QString shotFolder);

    // Waits (up to timeoutMs) until `ready` holds, then runs `act` once.
    void step(const QString& what, std::function<bool()> ready, std::function<void()> act = {},
              int timeoutMs = 15000);
    // Runs `act` once the earlier steps are done.
    void then(const QString& what, std::function<void()> act) { step(what, [] { return true; }, std::move(act)); }

    // Records a failed check (the run goes on; the program's exit code says it).
    void check(bool ok, const QString& what);
    // Top-left corners within `tolerance` pixels of each other.
    void checkAt(const QPoint& actual, const QPoint& expected, const QString& what, int tolerance = 2);

    void start();
    bool finished() const { return m_index >= m_steps.size(); }
    const QStringList& failures() const { return m_failures; }

    // Handles the program's events (no user input) for a while; the script
    // itself waits meanwhile.
    void settle(int ms);

    // Screenshot of the whole screen into the shot folder (when one was given).
    void shot(const QString& name);

    // Input through the X server.
    static void click(QWidget* widget);
    static void key(const QString& keys);
    static void moveWindow(QWidget* window, const QPoint& to);
    // Where the X server has the window's inside (nothing when it cannot tell).
    static std::optional<QPoint> xPosition(const QWidget* window);
    // The window the window manager has made active (nothing without one).
    static std::optional<qulonglong> activeXWindow();

private:
    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<void()> act;
        int timeoutMs;
    };
    void tick();

    std::vector<Step> m_steps;
    std::size_t m_index = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QStringList m_failures;
    bool m_settling = false;
    QString m_shots;
    int m_shotCount = 0;
};

}  // namespace smoke
