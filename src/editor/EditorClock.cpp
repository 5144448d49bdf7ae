/*
 * Supplies the real clock and timers behind the EditorClock interface. A timer keeps its pending
 * action beside a QTimer and gives it up when it fires or is stopped.
 */
#include "editor/EditorClock.h"

#include <QTimer>

#include <utility>

namespace ovrin {

namespace {

class SystemTimer final : public EditorClock::Timer {
public:
    SystemTimer()
    {
        m_timer.setSingleShot(true);
        // Capturing this is sound because m_timer is a member, so the connection ends with the
        // object.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Taken out first: the action may start this timer again with another one.
            const std::function<void()> action = std::exchange(m_action, nullptr);
            action();
        });
    }

    void start(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        // Replaces an action still waiting; only the latest one runs.
        m_action = std::move(action);
        m_timer.start(delay);
    }
    void stop() override
    {
        m_timer.stop();
        m_action = nullptr;
    }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};

class SystemClock final : public EditorClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    std::unique_ptr<Timer> makeTimer() override { return std::make_unique<SystemTimer>(); }
};

} // namespace

EditorClock& EditorClock::system()
{
    // Built on the first call and shared by all callers.
    static SystemClock clock;
    return clock;
}

} // namespace ovrin
