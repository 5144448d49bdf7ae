#pragma once

#include "editor/EditorClock.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace ovrin::test {

// An editor clock that stands still until the test moves it on; timers fire inside
// advance(), in the order of their deadlines. It must outlive the timers it made.
class ManualClock final : public EditorClock {
public:
    explicit ManualClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1750000000, Qt::UTC))
        : m_now(std::move(start))
    {
    }

    QDateTime now() const override { return m_now; }

    std::unique_ptr<Timer> makeTimer() override { return std::make_unique<ManualTimer>(*this); }

    // Moves time on by `delay`, running every timer that falls due on the way.
    void advance(std::chrono::milliseconds delay)
    {
        const qint64 target = m_elapsed + delay.count();
        while (ManualTimer* next = nextDue(target)) {
            m_now = m_now.addMSecs(next->deadline - m_elapsed);
            m_elapsed = next->deadline;
            next->fire();
        }
        m_now = m_now.addMSecs(target - m_elapsed);
        m_elapsed = target;
    }

private:
    struct ManualTimer final : Timer {
        explicit ManualTimer(ManualClock& clock) : clock(clock) { clock.m_timers.append(this); }
        ~ManualTimer() override { clock.m_timers.removeOne(this); }

        void start(std::chrono::milliseconds delay, std::function<void()> newAction) override
        {
            action = std::move(newAction);
            deadline = clock.m_elapsed + delay.count();
        }
        void stop() override { action = nullptr; }
        bool isActive() const override { return bool(action); }
        void fire() { std::exchange(action, nullptr)(); }

        ManualClock& clock;
        std::function<void()> action;
        qint64 deadline = 0;
    };

    ManualTimer* nextDue(qint64 target) const
    {
        ManualTimer* next = nullptr;
        for (ManualTimer* timer : m_timers) {
            if (timer->isActive() && timer->deadline <= target && (!next || timer->deadline < next->deadline))
                next = timer;
        }
        return next;
    }

    QDateTime m_now;
    qint64 m_elapsed = 0;
    QList<ManualTimer*> m_timers;
};

} // namespace ovrin::test
