/*
 * Holds the byte bar's values in Bytes while a command runs and lets the command paint the panel
 * only when due, at most every 30 ms.
 */
#include "gametools/ui/ProgressThrottle.h"

#include "widgets/ProgressBarQt.h"

#include <QWidget>

#include <algorithm>

namespace {

const QString kGameTools = QStringLiteral("Game Tools");
constexpr qint64 kPaintEveryMs = 30;

}  // namespace

ProgressThrottle::Bytes::Bytes(ProgressBarQt* bar)
    : m_bar(bar), m_min(bar->Min()), m_max(bar->Max()), m_value(bar->Value())
{
}

// The same rules as the bar's own: Max above Min, Value between them.
void ProgressThrottle::Bytes::setMaximum(qint64 max)
{
    // Keeps Max above Min: with Min 0, a Max of 0 becomes 1, and a Value of 5 is clamped to 1.
    m_max = std::max(max, m_min + 1);
    m_value = std::clamp(m_value, m_min, m_max);
}

void ProgressThrottle::Bytes::setValue(qint64 value)
{
    m_value = std::clamp(value, m_min, m_max);
}

void ProgressThrottle::Bytes::show()
{
    m_bar->setMax(m_max);
    m_bar->setValue(m_value);
}

ProgressThrottle::ProgressThrottle(ProgressBarQt* bytes, QWidget* panel)
    : m_bytes(bytes), m_panel(panel), m_previous(AppHooks::progressBar(kGameTools))
{
    // Replaces the "Game Tools" progress target for the throttle's life; the destructor shows the
    // last values first, then puts the previous target back.
    AppHooks::setProgressBar(kGameTools, &m_bytes);
    m_clock.start();
}

ProgressThrottle::~ProgressThrottle()
{
    m_bytes.show();
    AppHooks::setProgressBar(kGameTools, m_previous);
}

bool ProgressThrottle::due(bool last)
{
    // m_lastPaint is −1 until the first paint, so the first call is always due.
    return last || m_lastPaint < 0 || m_clock.elapsed() - m_lastPaint >= kPaintEveryMs;
}

void ProgressThrottle::paint()
{
    m_lastPaint = m_clock.elapsed();
    m_bytes.show();
    m_panel->repaint();
}
