#pragma once

#include <atomic>
#include <mutex>
#include <utility>

namespace ovrin {

// How long a shared instance made by its type's factory lives.
enum class SharedLifetime {
    // Never released: it is still there for whatever runs while the process ends.
    process,
    // Released when the application object goes (among its post routines), so that what it holds
    // ends while Qt still runs: a network manager's thread left running past the application
    // object takes events for objects Qt has already torn down. Asked for again later, it is
    // made anew.
    application,
};

// Has `release` run when the application object is destroyed.
void releaseWithTheApplication(void (*release)());

// The one long-lived instance of T that T::shared() returns: made on first use by the
// type's own factory and kept for the lifetime given, unless a replacement is installed for a
// while (a test's own store, client or manager), which then stands in until it is uninstalled.
//
//     Foo& Foo::shared() { return SharedInstance<Foo>::get([] { return new Foo(...); }); }
//
// Every shared type follows this form, so one ScopedShared<T> swaps any of them.
template <class T>
class SharedInstance {
public:
    template <class Make>
    static T& get(Make make, SharedLifetime lifetime = SharedLifetime::process)
    {
        if (T* replacement = installedSlot())
            return *replacement;
        if (T* made = madeSlot().load(std::memory_order_acquire))
            return *made;
        // Made once, whichever thread asks first.
        static std::mutex making;
        const std::lock_guard lock(making);
        T* made = madeSlot().load(std::memory_order_relaxed);
        if (!made) {
            made = make();
            madeSlot().store(made, std::memory_order_release);
            if (lifetime == SharedLifetime::application)
                releaseWithTheApplication(&release);
        }
        return *made;
    }

    // The installed replacement, or nullptr when the made instance is in use.
    static T* installed() { return installedSlot(); }

    // Installs `replacement` (nullptr: none) and gives back the one it displaces.
    static T* install(T* replacement) { return std::exchange(installedSlot(), replacement); }

private:
    static T*& installedSlot()
    {
        static T* slot = nullptr;
        return slot;
    }
    static std::atomic<T*>& madeSlot()
    {
        static std::atomic<T*> slot = nullptr;
        return slot;
    }
    static void release() { delete madeSlot().exchange(nullptr); }
};

// Installs a replacement for T::shared() for the lifetime of this object, then puts back
// whatever was installed before (scopes nest).
template <class T>
class ScopedShared {
public:
    explicit ScopedShared(T& replacement) : m_previous(SharedInstance<T>::install(&replacement)) {}
    ~ScopedShared() { SharedInstance<T>::install(m_previous); }
    ScopedShared(const ScopedShared&) = delete;
    ScopedShared& operator=(const ScopedShared&) = delete;

private:
    T* m_previous;
};

} // namespace ovrin
