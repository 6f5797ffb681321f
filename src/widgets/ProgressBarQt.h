#pragma once
// A progress bar whose Min, Max and Value are 64-bit, so that it can count
// the bytes of files past 2 GiB; the bar drawn is scaled to fit. It can be
// handed to AppHooks::setProgressBar, so that ReadTextFile moves it.

#include "core/AppHooks.h"

#include <QProgressBar>

class ProgressBarQt : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBarQt(QWidget* parent = nullptr);
    ~ProgressBarQt() override;

    qint64 Min() const { return m_min; }
    qint64 Max() const { return m_max; }
    qint64 Value() const { return m_value; }
    // Max is kept above Min and Value between them.
    void setMin(qint64 min);
    void setMax(qint64 max);
    void setValue(qint64 value);

    // The bar as ReadTextFile sees it.
    ProgressBarTarget* target() { return &m_target; }

private:
    class Target : public ProgressBarTarget {
    public:
        explicit Target(ProgressBarQt* bar) : m_bar(bar) {}
        qint64 minimum() const override { return m_bar->Min(); }
        qint64 maximum() const override { return m_bar->Max(); }
        qint64 value() const override { return m_bar->Value(); }
        void setMaximum(qint64 max) override { m_bar->setMax(max); }
        void setValue(qint64 value) override { m_bar->setValue(value); }

    private:
        ProgressBarQt* m_bar;
    };

    void show64();

    qint64 m_min = 0;
    qint64 m_max = 100;
    qint64 m_value = 0;
    Target m_target{this};
};
