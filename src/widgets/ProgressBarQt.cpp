/*
 * Keeps the 64-bit range and value itself and shows only their share on a Qt bar whose range is
 * fixed at 0 to kSteps. Each setter clamps first, then show64 moves the drawn bar.
 */
#include "widgets/ProgressBarQt.h"

#include <algorithm>

namespace {

// The drawn bar counts in steps of at most this many.
constexpr int kSteps = 10000;

}  // namespace

ProgressBarQt::ProgressBarQt(QWidget* parent) : QProgressBar(parent)
{
    QProgressBar::setRange(0, kSteps);
    setTextVisible(false);
    show64();
}

ProgressBarQt::~ProgressBarQt() = default;

void ProgressBarQt::setMin(qint64 min)
{
    m_min = min;
    // Max stays at least Min + 1, so show64 never divides by zero.
    m_max = std::max(m_max, m_min + 1);
    m_value = std::clamp(m_value, m_min, m_max);
    show64();
}

void ProgressBarQt::setMax(qint64 max)
{
    m_max = std::max(max, m_min + 1);
    m_value = std::clamp(m_value, m_min, m_max);
    show64();
}

void ProgressBarQt::setValue(qint64 value)
{
    m_value = std::clamp(value, m_min, m_max);
    show64();
}

void ProgressBarQt::show64()
{
    // For example, Min 0, Max 4 GiB and Value 1 GiB give a share of 0.25 and a drawn value of
    // 2500.
    const double share = double(m_value - m_min) / double(m_max - m_min);
    QProgressBar::setValue(int(share * kSteps));
}
