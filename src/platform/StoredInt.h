#pragma once

#include <QObject>
#include <QString>

namespace ovrin {

class Defaults;

// An integer of the defaults store as a two-way binding: reading gives the stored value (the
// fallback while unset), writing stores it, and every change of the key is announced, whether
// it came through here or from any other writer of the store.
class StoredInt : public QObject {
    Q_OBJECT
public:
    StoredInt(QString key, qint64 fallback, Defaults& store, QObject* parent = nullptr);

    const QString& key() const { return m_key; }
    qint64 value() const;
    void setValue(qint64 value);

Q_SIGNALS:
    void valueChanged(qint64 value);

private:
    Defaults& m_store;
    QString m_key;
    qint64 m_fallback;
};

} // namespace ovrin
