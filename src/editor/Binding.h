#pragma once

#include <functional>
#include <utility>

namespace ovrin {

// A two-way binding handed to a view: it reads the current value and writes a changed one
// back through its owner, which decides what a write does (undo, document, stamps).
template <class T>
class Binding {
public:
    Binding(std::function<T()> getter, std::function<void(const T&)> setter)
        : m_getter(std::move(getter))
        , m_setter(std::move(setter))
    {
    }

    T get() const { return m_getter(); }
    void set(const T& value) const { m_setter(value); }

private:
    std::function<T()> m_getter;
    std::function<void(const T&)> m_setter;
};

} // namespace ovrin
