#pragma once

#include "theme/Theme.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

namespace ovrin {

// Where the theme picker finds the user's saved custom themes. The theme library installs a
// loader over its store at start-up; until then there are none.
class CustomThemeSource {
public:
    struct Entry {
        QUuid id;
        QString name;
        Theme theme;
    };
    using Loader = std::function<QList<Entry>()>;

    static CustomThemeSource& shared();

    // Replaces the loader; an empty one gives no themes again.
    void install(Loader loader) { m_loader = std::move(loader); }
    // The saved themes in the loader's order; none without a loader.
    QList<Entry> load() const;

private:
    Loader m_loader;
};

} // namespace ovrin
