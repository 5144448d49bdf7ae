/*
 * Passes named notifications from posters to observers through one signal, posted. A post first
 * reaches the centre's own thread, then deliver() emits the signal, and each connected lambda
 * compares the name before calling its handler. The list of observers serves only removal, as Qt's
 * connections do the delivering.
 */
#include "platform/NotificationCenter.h"

#include "platform/ErrorBoundary.h"
#include "platform/SharedInstance.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace ovrin {

NotificationCenter::NotificationCenter(QObject* parent)
    : QObject(parent)
{
}

NotificationCenter& NotificationCenter::shared()
{
    return SharedInstance<NotificationCenter>::get([] {
        auto* c = new NotificationCenter;
        // Moved to the application's thread, since the first caller may be on another one and
        // post() delivers on the thread this object lives in.
        if (QCoreApplication::instance())
            c->moveToThread(QCoreApplication::instance()->thread());
        return c;
    });
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo)
{
    // On the centre's own thread the signal is emitted before post() returns; from another thread
    // the call is queued with copies of the name and payload.
    if (QThread::currentThread() == thread()) {
        deliver(name, userInfo);
        return;
    }
    QMetaObject::invokeMethod(this, [this, name, userInfo] { deliver(name, userInfo); }, Qt::QueuedConnection);
}

void NotificationCenter::deliver(const QString& name, const QVariantMap& userInfo)
{
    Q_EMIT posted(name, userInfo);
}

void NotificationCenter::observe(const QString& name, QObject* owner, Handler handler)
{
    Observer observer{name, owner, {}};
    // The owner as context: the connection ends when the owner is destroyed.
    observer.connection = connect(this, &NotificationCenter::posted, owner,
        [name, handler = std::move(handler)](const QString& posted, const QVariantMap& userInfo) {
            // An observer that throws must not stop the others or reach the event loop.
            if (posted == name)
                ErrorBoundary::guard(QStringLiteral("Observer of ") + name, [&] { handler(userInfo); });
        });
    const bool known = std::any_of(m_observers.cbegin(), m_observers.cend(),
                                   [owner](const Observer& o) { return o.owner == owner; });
    // One destroyed connection per owner is enough, as removeObserver(owner) drops its entries
    // under every name.
    if (!known)
        connect(owner, &QObject::destroyed, this, [this, owner] { removeObserver(owner); });
    m_observers.append(observer);
}

void NotificationCenter::removeObserver(QObject* owner)
{
    // Counting down keeps the index right: removing entry 1 moves entry 2 to 1, which was already
    // looked at.
    for (qsizetype i = m_observers.size() - 1; i >= 0; --i) {
        if (m_observers[i].owner == owner) {
            disconnect(m_observers[i].connection);
            m_observers.removeAt(i);
        }
    }
}

void NotificationCenter::removeObserver(QObject* owner, const QString& name)
{
    for (qsizetype i = m_observers.size() - 1; i >= 0; --i) {
        if (m_observers[i].owner == owner && m_observers[i].name == name) {
            disconnect(m_observers[i].connection);
            m_observers.removeAt(i);
        }
    }
}

} // namespace ovrin
