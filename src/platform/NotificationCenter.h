#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace ovrin {

// Named notifications between windows and services ("app.ovrin.Ovrin.commandSave" with
// userInfo {"documentId": ...}). Observers run on the GUI thread, whichever thread posts.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariantMap& userInfo)>;

    explicit NotificationCenter(QObject* parent = nullptr);

    static NotificationCenter& shared();

    void post(const QString& name, const QVariantMap& userInfo = {});

    // Calls `handler` for every notification named `name` until `owner` is destroyed
    // or removeObserver(owner) is called.
    void observe(const QString& name, QObject* owner, Handler handler);
    void removeObserver(QObject* owner);
    void removeObserver(QObject* owner, const QString& name);

Q_SIGNALS:
    void posted(const QString& name, const QVariantMap& userInfo);

private:
    void deliver(const QString& name, const QVariantMap& userInfo);

    struct Observer {
        QString name;
        QObject* owner;
        QMetaObject::Connection connection;
    };
    QList<Observer> m_observers;
};

} // namespace ovrin
