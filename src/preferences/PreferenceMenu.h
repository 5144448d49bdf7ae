#pragma once

#include "ui/SelectorView.h"

#include <functional>

namespace ovrin {

// A 150-wide menu bound to one stored integer: its face is the item whose value the store
// reads (else the fallback title), each item writes its value, and a change made elsewhere
// shows at once. Items with a description show it as a second line.
class PreferenceMenu : public SelectorView {
    Q_OBJECT

public:
    struct Item {
        QString title;
        std::optional<QString> description;
        qint64 value = 0;
    };

    PreferenceMenu(const QString& name, const QString& key, QList<Item> items, QString fallbackTitle,
                   std::function<qint64()> read, std::function<void(qint64)> write, QWidget* parent = nullptr);

    // Chooses the item with this title, as a click on it does.
    void choose(const QString& title);

private:
    void refresh();

    QList<Item> m_items;
    std::function<qint64()> m_read;
    std::function<void(qint64)> m_write;
};

} // namespace ovrin
