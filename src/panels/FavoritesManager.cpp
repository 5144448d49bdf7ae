#include "panels/FavoritesManager.h"

#include "platform/Defaults.h"

#include <QSet>

namespace ovrin {

FavoritesManager::FavoritesManager(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    load();
    // Another Ovrin's favourites, taken in as the store writes, show here too.
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key != QLatin1StringView(userDefaultsKey))
            return;
        const QStringList before = m_favoriteBlockTypes;
        m_favoriteBlockTypes = cleaned(m_defaults.stringListValue(key).value_or(QStringList()));
        if (m_favoriteBlockTypes != before)
            Q_EMIT changed();
    });
}

FavoritesManager& FavoritesManager::shared()
{
    return SharedInstance<FavoritesManager>::get([] { return new FavoritesManager(Defaults::shared()); });
}

void FavoritesManager::load()
{
    const QString key = QString::fromLatin1(userDefaultsKey);
    // The store reads back only what it holds as texts (a one-element list comes back as a
    // plain text, a number inside a list as text); anything else is left as it is.
    const std::optional<QStringList> stored = m_defaults.stringListValue(key);
    if (!stored)
        return;
    m_favoriteBlockTypes = cleaned(*stored);
    if (m_favoriteBlockTypes != *stored) {
        // What is not a kind (or not under its name) goes from every Ovrin's list.
        QSet<QString> removed(stored->cbegin(), stored->cend());
        removed.subtract(QSet<QString>(m_favoriteBlockTypes.cbegin(), m_favoriteBlockTypes.cend()));
        m_defaults.setStringList(key, m_favoriteBlockTypes, -1, removed);
    }
}

QStringList FavoritesManager::cleaned(const QStringList& stored)
{
    QStringList kept;
    for (const QString& name : stored) {
        const std::optional<PredefinedBlockType> kind = PredefinedBlockType::fromLegacyName(name);
        if (kind && !kept.contains(kind->displayName()))
            kept.append(kind->displayName());
    }
    return kept;
}

void FavoritesManager::toggleFavorite(PredefinedBlockType kind)
{
    const QString name = kind.displayName();
    QSet<QString> removed;
    if (m_favoriteBlockTypes.contains(name)) {
        m_favoriteBlockTypes.removeAll(name);
        removed.insert(name);
    } else {
        m_favoriteBlockTypes.append(name);
    }
    m_defaults.setStringList(QString::fromLatin1(userDefaultsKey), m_favoriteBlockTypes, -1, removed);
    Q_EMIT changed();
}

QList<PredefinedBlockType> FavoritesManager::favoriteBlocks() const
{
    QList<PredefinedBlockType> kinds;
    for (const QString& name : m_favoriteBlockTypes)
        if (const std::optional<PredefinedBlockType> kind = PredefinedBlockType::fromLegacyName(name))
            kinds.append(*kind);
    return kinds;
}

bool FavoritesManager::isFavorite(PredefinedBlockType kind) const
{
    return m_favoriteBlockTypes.contains(kind.displayName());
}

} // namespace ovrin
