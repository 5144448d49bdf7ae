/*
 * Shows one key of the store as a number without keeping a copy: reads and writes go straight to
 * the store, whose change signal, filtered by key, alone triggers valueChanged.
 */
#include "platform/StoredInt.h"

#include "platform/Defaults.h"

namespace ovrin {

StoredInt::StoredInt(QString key, qint64 fallback, Defaults& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_key(std::move(key))
    , m_fallback(fallback)
{
    connect(&store, &Defaults::changed, this, [this](const QString& changedKey) {
        if (changedKey == m_key)
            Q_EMIT valueChanged(value());
    });
}

qint64 StoredInt::value() const
{
    return m_store.intValue(m_key, m_fallback);
}

void StoredInt::setValue(qint64 value)
{
    m_store.setInt(m_key, value);
}

} // namespace ovrin
