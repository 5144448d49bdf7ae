#pragma once

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

class QBoxLayout;

namespace ovrin {

// A list of widgets kept by id, top to bottom (or left to right): an update reuses the widget of every id it still
// lists, in the new order, makes widgets only for new ids and drops those of ids gone, so the
// view state of a row survives a redraw. Tab goes through the rows in the order they show, and a
// row that goes while it holds the keys hands them to the row taking its place (the next, else
// the one before), or with no row left, to the list's holder that Tab stops at, else the next
// stop after the list.
class KeyedWidgetList : public QWidget {
    Q_OBJECT
public:
    explicit KeyedWidgetList(int spacing, QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Vertical);

    // `make` builds the widget of a new id; `update` then brings each listed widget up to date.
    void update(const QList<QUuid>& ids, const std::function<QWidget*(const QUuid&)>& make,
                const std::function<void(QWidget*, const QUuid&)>& update);

    // Called with the widget of an id gone, just before it is deleted (a removal transition
    // grabs it there).
    void setRemovalHook(std::function<void(QWidget*, const QUuid&)> hook) { m_removalHook = std::move(hook); }

    QWidget* widget(const QUuid& id) const { return m_widgets.value(id); }
    const QList<QUuid>& ids() const { return m_ids; }

private:
    // Gives the keys of the row that was at `from` (in the order `before`) to its heir.
    void handOnKeys(const QList<QUuid>& before, qsizetype from);

    QBoxLayout* m_layout;
    QList<QUuid> m_ids;
    QHash<QUuid, QWidget*> m_widgets;
    std::function<void(QWidget*, const QUuid&)> m_removalHook;
};

} // namespace ovrin
