/*
 * Shows a group of edits as a list of rows, with one pair of buttons for the whole group below it.
 * setGroup() hands the action ids to a keyed list, which calls back to create a row or to fill it;
 * requests from the rows and from the group's buttons leave through the same two signals, so the
 * owner need not know which was pressed. The number of actions decides who offers the buttons: the
 * row itself for one, the group for two or more.
 */
#include "assistant/ActionGroupView.h"

#include "assistant/AgentActionView.h"
#include "ui/KeyedWidgetList.h"
#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovrin {

ActionGroupView::ActionGroupView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ActionGroupView"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(6, 6, 6, 6);
    stack->setSpacing(8);
    m_rows = new KeyedWidgetList(8, this);
    stack->addWidget(m_rows);
    m_buttons = AgentActionView::makeDecisionButtons(QStringLiteral("Approve All"), QStringLiteral("Reject All"), this,
                                                     &m_approveAll, &m_rejectAll);
    m_buttons->setObjectName(QStringLiteral("groupButtons"));
    stack->addWidget(m_buttons);
    connect(m_approveAll, &QPushButton::clicked, this, &ActionGroupView::approveRequested);
    connect(m_rejectAll, &QPushButton::clicked, this, &ActionGroupView::rejectRequested);
}

void ActionGroupView::setGroup(const ActionGroup& group, const Presentation& presentation)
{
    const bool singular = group.actions.size() == 1;
    // The ids are gathered in the order of group.actions, so an index found in one list is valid
    // in the other.
    QList<QUuid> ids;
    for (const AgentAction& action : group.actions)
        ids.append(action.id());
    m_rows->update(
        ids,
        [this](const QUuid&) -> QWidget* {
            auto* row = new AgentActionView(m_rows);
            // Only the row of a one-action group shows buttons, so only it can ask.
            connect(row, &AgentActionView::approveRequested, this, &ActionGroupView::approveRequested);
            connect(row, &AgentActionView::rejectRequested, this, &ActionGroupView::rejectRequested);
            return row;
        },
        [ids, group, presentation, singular](QWidget* widget, const QUuid& id) {
            // This callback holds its own copies of the group and the presentation, so it does not
            // depend on the caller's objects. The id must be one of those passed to update().
            const qsizetype index = ids.indexOf(id);
            static_cast<AgentActionView*>(widget)->setAction(group.actions[index], group.result, presentation,
                                                             singular);
        });
    // The buttons go once there is a result, while the border depends on the count alone and stays
    // around a decided group of several actions.
    m_buttons->setVisible(!group.result && group.actions.size() >= 2);
    m_hasBorder = group.actions.size() >= 2;
    update();
}

AgentActionView* ActionGroupView::row(const QUuid& actionId) const
{
    // The unchecked cast relies on setGroup() creating nothing but AgentActionView rows.
    return static_cast<AgentActionView*>(m_rows->widget(actionId));
}

void ActionGroupView::paintEvent(QPaintEvent*)
{
    if (!m_hasBorder)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1-point line lies inside the card's edge.
    painter.setPen(QPen(NamedColors::accentColor(), 1));
    // The pen is centred on the path: at a width of 100 the path runs from 0.5 to 99.5 and the
    // line covers 0 to 1 and 99 to 100.
    painter.drawPath(ContinuousCorners::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 26));
}

} // namespace ovrin
