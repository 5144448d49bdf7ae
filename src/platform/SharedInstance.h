#pragma once

#include <utility>

namespace ovrin {

// The one long-lived instance of T that T::shared() returns: made on first use by the
// type's own factory and never released, unless a replacement is installed for a while
// (a test's own store, client or manager), which then stands in until it is uninstalled.
//
//     Foo& Foo::shared() { return SharedInstance<Foo>::get([] { return new Foo(...); }); }
//
// Every shared type follows this form, so one ScopedShared<T> swaps any of them.
template <class T>
class SharedInstance {
public:
    template <class Make>
    static T& get(Make make)
    {
        if (T* replacement = installedSlot())
            return *replacement;
        static T* const made = make();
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
