#include "ui/KeyedWidgetList.h"

#include <QBoxLayout>

namespace ovrin {

KeyedWidgetList::KeyedWidgetList(int spacing, QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent)
    , m_layout(new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

void KeyedWidgetList::update(const QList<QUuid>& ids, const std::function<QWidget*(const QUuid&)>& make,
                             const std::function<void(QWidget*, const QUuid&)>& update)
{
    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        if (m_removalHook)
            m_removalHook(it.value(), it.key());
        delete it.value();
        it = m_widgets.erase(it);
    }
    for (qsizetype i = 0; i < ids.size(); ++i) {
        QWidget*& widget = m_widgets[ids[i]];
        const bool made = !widget;
        if (made)
            widget = make(ids[i]);
        if (m_layout->indexOf(widget) != i) {
            m_layout->removeWidget(widget);
            m_layout->insertWidget(int(i), widget);
        }
        update(widget, ids[i]);
        // A new row shows at once, within the change that made it, rather than on the layout's
        // later turn: what it takes when it shows (a new text block takes the keys) is taken
        // before input already queued behind the change is handled. A row its maker hid stays
        // hidden.
        if (made && isVisible() && !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            widget->show();
    }
    m_ids = ids;
}

} // namespace ovrin
