#pragma once
// The progress panel of a long command of the Game Tools screen, painted at
// a steady pace: while one lives, the byte bar that ReadTextFile moves takes
// its values at once but shows them only when the panel is painted, and the
// command paints the panel at most every 30 ms (and at its end). Painting on
// every block read or every file would make a scan of thousands of files
// spend its time painting.

#include "core/AppHooks.h"

#include <QElapsedTimer>

class ProgressBarQt;
class QWidget;

class ProgressThrottle {
public:
    // Bytes: the screen's byte bar (ProgressBar2); Panel: what is painted.
    ProgressThrottle(ProgressBarQt* bytes, QWidget* panel);
    ~ProgressThrottle();
    ProgressThrottle(const ProgressThrottle&) = delete;
    ProgressThrottle& operator=(const ProgressThrottle&) = delete;

    // True when the panel is due to be painted (the first call, every 30 ms
    // after, or Last); the caller then sets what the panel shows and calls
    // paint().
    bool due(bool last = false);
    // Shows the byte bar's latest values and paints the panel now.
    void paint();

private:
    class Bytes : public ProgressBarTarget {
    public:
        explicit Bytes(ProgressBarQt* bar);
        qint64 minimum() const override { return m_min; }
        qint64 maximum() const override { return m_max; }
        qint64 value() const override { return m_value; }
        void setMaximum(qint64 max) override;
        void setValue(qint64 value) override;
        void show();

    private:
        ProgressBarQt* m_bar;
        qint64 m_min, m_max, m_value;
    };

    Bytes m_bytes;
    QWidget* m_panel;
    ProgressBarTarget* m_previous;
    QElapsedTimer m_clock;
    qint64 m_lastPaint = -1;
};
