#include "ui/KeyedWidgetList.h"

#include "ui/FocusIndicator.h"
#include "ui/TabOrder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>

#include <utility>

namespace ovrin {

namespace {

bool holds(const QWidget* widget, const QWidget* focus)
{
    return focus && (widget == focus || widget->isAncestorOf(focus));
}

} // namespace

KeyedWidgetList::KeyedWidgetList(int spacing, QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent)
    , m_layout(new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

void KeyedWidgetList::update(const QList<QUuid>& ids, const std::function<QWidget*(const QUuid&)>& make,
                             const std::function<void(QWidget*, const QUuid&)>& update, const std::function<void()>& then)
{
    if (m_updating) {
        m_waiting = Request{ids, make, update, then};
        return;
    }
    const QPointer<KeyedWidgetList> self(this);
    m_updating = true;
    // Whatever ends the updates, a throw among them too, the list takes the next one; an update
    // kept behind one that threw is dropped with it.
    const auto done = qScopeGuard([this, self] {
        if (!self)
            return;
        m_updating = false;
        m_waiting.reset();
    });
    const auto run = [this, &self](const Request& request) {
        apply(request);
        if (self && request.then)
            request.then();
    };
    run(Request{ids, make, update, then});
    // The rows may hand the keys on again as the waiting update runs: each waits its turn.
    while (self && m_waiting)
        run(*std::exchange(m_waiting, std::nullopt));
}

void KeyedWidgetList::apply(const Request& request)
{
    const QList<QUuid>& ids = request.ids;
    // Every new row is made before anything changes, so that a make that throws leaves the
    // rows as they were; those made before it wait, unplaced, for the next update to place or
    // drop them.
    QSet<QUuid> made;
    for (const QUuid& id : ids)
        if (!m_widgets.contains(id)) {
            m_widgets.insert(id, request.make(id));
            made.insert(id);
        }
    // The rows that go leave once the list is in its new order, so that one holding the keys
    // can hand them on first.
    const QList<QUuid> before = m_ids;
    const QSet<QUuid> kept(ids.cbegin(), ids.cend());
    QList<std::pair<QUuid, QWidget*>> gone;
    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        gone.append({it.key(), it.value()});
        m_layout->removeWidget(it.value());
        it = m_widgets.erase(it);
    }
    bool rearranged = false;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        QWidget* widget = m_widgets.value(ids[i]);
        if (m_layout->indexOf(widget) != i) {
            m_layout->removeWidget(widget);
            m_layout->insertWidget(int(i), widget);
            rearranged = true;
        }
        request.update(widget, ids[i]);
        // A new row shows at once, within the change that made it, rather than on the layout's
        // later turn: what it takes when it shows (a new text block takes the keys) is taken
        // before input already queued behind the change is handled. A row its maker hid stays
        // hidden.
        if (made.contains(ids[i]) && isVisible()
            && !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            widget->show();
    }
    m_ids = ids;
    // Tab goes through the rows in the order they show, whenever they were made.
    if (rearranged) {
        QList<QWidget*> rows;
        for (const QUuid& id : ids)
            rows.append(m_widgets.value(id));
        TabOrder::follow(this, rows);
    }
    // The list is whole: the keys of a row that goes move on to one in its final place.
    const QPointer<KeyedWidgetList> self(this);
    for (const auto& [id, widget] : std::as_const(gone))
        if (holds(widget, QApplication::focusWidget())) {
            if (!(m_keysHeir && m_keysHeir(widget, id)))
                handOnKeys(before, before.indexOf(id));
            break;
        }
    // Taking the keys may have closed what holds the list, and the rows that went with it.
    if (!self)
        return;
    for (const auto& [id, widget] : std::as_const(gone)) {
        if (m_removalHook)
            m_removalHook(widget, id);
        delete widget;
    }
}

void KeyedWidgetList::handOnKeys(const QList<QUuid>& before, qsizetype from)
{
    // The row that takes the place of the one going (the next, else the one before it).
    QList<QWidget*> heirs;
    for (qsizetype i = from + 1; i < before.size(); ++i)
        heirs.append(m_widgets.value(before[i]));
    for (qsizetype i = from - 1; i >= 0; --i)
        heirs.append(m_widgets.value(before[i]));
    for (const QUuid& id : std::as_const(m_ids))
        heirs.append(m_widgets.value(id));
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* heir : std::as_const(heirs)) {
        if (!heir || !heir->isVisible())
            continue;
        FocusIndicator::focusFirstControl(heir);
        if (QApplication::focusWidget() != focus)
            return;
    }
    // No row left to take them: the nearest holder of the list that Tab stops at, else the
    // next stop after the list.
    for (QWidget* holder = parentWidget(); holder && !holder->isWindow(); holder = holder->parentWidget())
        if ((holder->focusPolicy() & Qt::TabFocus) && holder->isVisible()) {
            holder->setFocus(Qt::OtherFocusReason);
            return;
        }
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && !isAncestorOf(next) && next->isVisible() && next->isEnabled()
            && !next->focusProxy()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
}

} // namespace ovrin
