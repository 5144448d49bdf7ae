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
        if (!widget)
            widget = make(ids[i]);
        if (m_layout->indexOf(widget) != i) {
            m_layout->removeWidget(widget);
            m_layout->insertWidget(int(i), widget);
        }
        update(widget, ids[i]);
    }
    m_ids = ids;
}

} // namespace ovrin
