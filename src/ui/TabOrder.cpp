#include "ui/TabOrder.h"

#include <QHash>
#include <QWidget>

namespace ovrin {

void TabOrder::follow(QWidget* holder, const QList<QWidget*>& parts)
{
    if (!holder || parts.isEmpty())
        return;
    QHash<const QWidget*, qsizetype> partIndex;
    for (qsizetype i = 0; i < parts.size(); ++i)
        partIndex.insert(parts[i], i);
    // The widgets of each part as the window's chain holds them now: one walk round the chain.
    // All of them move, not only the stops: a list inside a part must stay where its rows
    // are, for they follow it when it changes. A widget whose focus goes to another keeps its
    // place; its stop is the other.
    // The walk ends once it has met every widget of the holder's own window beneath it: a list
    // inside each row of another list would otherwise walk the whole window once for each row.
    qsizetype unmet = 0;
    for (const QWidget* inside : holder->findChildren<QWidget*>())
        unmet += inside->window() == holder->window() ? 1 : 0;
    QList<QList<QWidget*>> widgets(parts.size());
    for (QWidget* widget = holder->nextInFocusChain(); widget && widget != holder && unmet > 0;
         widget = widget->nextInFocusChain()) {
        if (!holder->isAncestorOf(widget))
            continue;
        --unmet;
        if (widget->focusProxy())
            continue;
        const QWidget* part = widget;
        while (part && part->parentWidget() != holder)
            part = part->isWindow() ? nullptr : part->parentWidget();
        if (const auto found = partIndex.constFind(part); part && found != partIndex.cend())
            widgets[*found].append(widget);
    }
    // Qt threads only widgets Tab could stop at: the others are such while they are threaded.
    QList<QWidget*> unstopped;
    const auto threadable = [&unstopped](QWidget* widget) {
        if (widget->focusPolicy() == Qt::NoFocus) {
            unstopped.append(widget);
            widget->setFocusPolicy(Qt::TabFocus);
        }
    };
    threadable(holder);
    QWidget* previous = holder;
    for (const QList<QWidget*>& partWidgets : std::as_const(widgets))
        for (QWidget* widget : partWidgets) {
            threadable(widget);
            QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    for (QWidget* widget : std::as_const(unstopped))
        widget->setFocusPolicy(Qt::NoFocus);
}

} // namespace ovrin
