#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace ovrin {

// Time as the editor sees it: the date that edits stamp and single-shot timers for
// debounced work. The application runs on system(); tests drive a clock of their own, so
// the debounce rules are checked without waiting.
class EditorClock {
public:
    // A single-shot timer. Destroying it cancels it, so its action never outlives its owner.
    class Timer {
    public:
        virtual ~Timer() = default;
        // Runs `action` once after `delay` on the owner's thread; a running timer is restarted.
        virtual void start(std::chrono::milliseconds delay, std::function<void()> action) = 0;
        virtual void stop() = 0;
        virtual bool isActive() const = 0;
    };

    virtual ~EditorClock() = default;

    virtual QDateTime now() const = 0;
    virtual std::unique_ptr<Timer> makeTimer() = 0;

    // The current date in UTC and QTimer.
    static EditorClock& system();
};

} // namespace ovrin
