/*
 * Catches what escapes from tasks nobody awaits, logs it and passes its text to one process-wide
 * hook. A failure goes from run() to report(), which logs on the calling thread before alert() is
 * called or queued on the application's thread. The hook has no lock.
 */
#include "platform/ErrorBoundary.h"

#include "platform/Error.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QThread>

namespace ovrin::ErrorBoundary {

namespace {

AlertHook& alertHook()
{
    static AlertHook hook;
    return hook;
}

void alert(const QString& text)
{
    // An alert that fails to show must not take the boundary down with it.
    try {
        if (const AlertHook& hook = alertHook())
            hook(text);
    } catch (...) {
        qCWarning(logPlatform).noquote() << QStringLiteral("[ErrorBoundary] Could not show the alert: ") + text;
    }
}

// The parameters are taken by value so that the coroutine's frame owns them: `start` must outlive
// the task it makes, whose captures live in it. `context` is checked once, before the start; it
// does not stop a task already suspended.
QCoro::Task<> run(QPointer<QObject> context, QString where, std::function<QCoro::Task<>()> start)
{
    if (!context)
        co_return;
    try {
        QCoro::Task<> task = start();
        co_await std::move(task);
    } catch (...) {
        report(where, std::current_exception());
    }
}

} // namespace

void setAlertHook(AlertHook hook)
{
    alertHook() = std::move(hook);
}

QString textOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error& error) {
        // Error derives from std::exception, so it must be caught first to keep its own QString.
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("An unexpected error occurred.");
    }
}

void report(const QString& where, const std::exception_ptr& failure)
{
    const QString text = textOf(failure);
    qCWarning(logPlatform).noquote() << QStringLiteral("[ErrorBoundary] ") + where + QStringLiteral(" failed: ") + text;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object the hook runs right here, on whichever thread failed.
    if (!app || QThread::currentThread() == app->thread())
        alert(text);
    else
        QMetaObject::invokeMethod(app, [text] { alert(text); }, Qt::QueuedConnection);
}

void spawn(QObject* context, QString where, std::function<QCoro::Task<>()> start)
{
    // The task runs on by itself once started; its frame is freed when it finishes.
    run(QPointer<QObject>(context), std::move(where), std::move(start));
}

} // namespace ovrin::ErrorBoundary
