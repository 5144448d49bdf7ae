#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <coroutine>

namespace ovrin {

// `co_await ResumeOn(context)` continues the coroutine on the thread of `context`, by way of
// that thread's event loop; on that thread already, it goes straight on. Work that belongs to
// one thread (the backend client, the sign-in state) is reached this way from another.
// Should the context be gone, the coroutine is not resumed.
class ResumeOn {
public:
    explicit ResumeOn(QObject* context) : m_context(context) {}

    bool await_ready() const noexcept { return m_context && m_context->thread() == QThread::currentThread(); }
    void await_suspend(std::coroutine_handle<> awaiting) const
    {
        if (m_context)
            QMetaObject::invokeMethod(m_context.data(), [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QObject> m_context;
};

} // namespace ovrin
