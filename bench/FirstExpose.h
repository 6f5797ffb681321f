#pragma once
// For the start-up benchmark: an application-wide event filter that, when
// the first window is exposed, prints the monotonic clock in nanoseconds and
// ends the process at once.

#include <QEvent>
#include <QObject>
#include <QWindow>

#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace bench {

class FirstExpose : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                ::_exit(0);
            }
        }
        return false;
    }
};

}  // namespace bench
