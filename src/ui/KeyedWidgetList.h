#pragma once

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;

namespace ovrin {

// A list of widgets kept by id, top to bottom (or left to right): an update reuses the widget of every id it still
// lists, in the new order, makes widgets only for new ids and drops those of ids gone, so the
// view state of a row survives a redraw. Tab goes through the rows in the order they show, and a
// row that goes while it holds the keys hands them to the row taking its place (the next, else
// the one before), or with no row left, to the list's holder that Tab stops at, else the next
// stop after the list. The keys move on only once the list is whole, and what their moving sets
// off (a row that takes them selects what it shows, its owner updates the list again) never
// runs inside the update that moved them: an update asked for while one is under way waits
// for it to finish, and the newest of those then runs. What acts on the rows once they are
// brought up to date goes with the update as its follow-up, so that it never acts on the rows
// an update kept waiting has not yet changed.
class KeyedWidgetList : public QWidget {
    Q_OBJECT
public:
    explicit KeyedWidgetList(int spacing, QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Vertical);

    // `make` builds the widget of a new id; `update` then brings each listed widget up to date,
    // and `then`, when given, runs once they all are. Asked for while an update is under way,
    // the call is kept until that one is done (a newer call replaces a kept one, follow-up and
    // all): `make`, `update` and `then` hold by value what they use. A `make` that throws leaves
    // the rows as they were, and the list takes the next update as usual.
    void update(const QList<QUuid>& ids, const std::function<QWidget*(const QUuid&)>& make,
                const std::function<void(QWidget*, const QUuid&)>& update, const std::function<void()>& then = {});

    // Called with the widget of an id gone, just before it is deleted (a removal transition
    // grabs it there).
    void setRemovalHook(std::function<void(QWidget*, const QUuid&)> hook) { m_removalHook = std::move(hook); }
    // Called, once the list is whole, with the widget of an id gone while it holds the keys:
    // the owner that knows where they belong (the same thing shown again under a new id) puts
    // them there and gives true; false leaves them to the row taking its place.
    void setKeysHeir(std::function<bool(QWidget*, const QUuid&)> heir) { m_keysHeir = std::move(heir); }

    QWidget* widget(const QUuid& id) const { return m_widgets.value(id); }
    const QList<QUuid>& ids() const { return m_ids; }

private:
    struct Request {
        QList<QUuid> ids;
        std::function<QWidget*(const QUuid&)> make;
        std::function<void(QWidget*, const QUuid&)> update;
        std::function<void()> then;
    };
    // One update, from start to end.
    void apply(const Request& request);
    // Gives the keys of the row that was at `from` (in the order `before`) to its heir.
    void handOnKeys(const QList<QUuid>& before, qsizetype from);

    QBoxLayout* m_layout;
    QList<QUuid> m_ids;
    QHash<QUuid, QWidget*> m_widgets;
    std::function<void(QWidget*, const QUuid&)> m_removalHook;
    std::function<bool(QWidget*, const QUuid&)> m_keysHeir;
    bool m_updating = false;
    // The newest update asked for while one was under way.
    std::optional<Request> m_waiting;
};

} // namespace ovrin
