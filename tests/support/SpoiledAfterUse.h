#pragma once

#include <cstring>
#include <new>
#include <utility>

namespace ovrin::test {

// An object in storage of its own that is overwritten with a pattern as soon as it is destroyed,
// so that whatever touches it afterwards reads nonsense and fails at once, also in a build
// without a sanitizer, where freed memory would often still read as it was.
template <typename T>
class SpoiledAfterUse {
public:
    template <typename... Args>
    explicit SpoiledAfterUse(Args&&... args) : m_object(new (m_storage) T(std::forward<Args>(args)...))
    {
    }
    ~SpoiledAfterUse() { destroy(); }
    SpoiledAfterUse(const SpoiledAfterUse&) = delete;
    SpoiledAfterUse& operator=(const SpoiledAfterUse&) = delete;

    T& operator*() const { return *m_object; }
    T* operator->() const { return m_object; }

    void destroy()
    {
        if (!m_object)
            return;
        m_object->~T();
        m_object = nullptr;
        std::memset(m_storage, 0xa5, sizeof m_storage);
    }

private:
    alignas(T) unsigned char m_storage[sizeof(T)];
    T* m_object;
};

} // namespace ovrin::test
