#pragma once

#include "model/PredefinedBlockType.h"
#include "platform/SharedInstance.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace ovrin {

class Defaults;

// The favourite story-block kinds of the library, shared by every window and kept in the
// user defaults under "favoriteStoryBlocks" as the kinds' display names, oldest first. The
// stored list is read and cleaned when the manager is made, and again as another Ovrin's changes
// to it are taken in; each toggle writes it, entry by entry.
class FavoritesManager : public QObject {
    Q_OBJECT
public:
    static constexpr auto userDefaultsKey = "favoriteStoryBlocks";

    // Reads and cleans the list stored in `defaults`.
    explicit FavoritesManager(Defaults& defaults, QObject* parent = nullptr);

    // Over the shared user defaults; made on first use, kept for the life of the process.
    static FavoritesManager& shared();

    const QStringList& favoriteBlockTypes() const { return m_favoriteBlockTypes; }
    // Removes the kind when it is a favourite, else appends it; stores the list and tells
    // observers once.
    void toggleFavorite(PredefinedBlockType kind);
    QList<PredefinedBlockType> favoriteBlocks() const;
    bool isFavorite(PredefinedBlockType kind) const;

Q_SIGNALS:
    void changed();

private:
    void load();
    // The known kinds of a stored list, once each.
    static QStringList cleaned(const QStringList& stored);

    Defaults& m_defaults;
    QStringList m_favoriteBlockTypes;
};

} // namespace ovrin
