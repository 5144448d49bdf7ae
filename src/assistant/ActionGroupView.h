#pragma once

#include "director/ActionGroup.h"
#include "model/Presentation.h"

#include <QWidget>

class QPushButton;

namespace ovrin {

class AgentActionView;
class KeyedWidgetList;

// One group of Director edits as a card of its action rows. A pending group of several
// actions ends with "Approve All" and "Reject All" inside an accent border; a group of one
// puts "Approve" and "Reject" on its only row and has no visible border. Rows are kept by
// action id, so their expansion survives a redraw.
class ActionGroupView : public QWidget {
    Q_OBJECT
public:
    explicit ActionGroupView(QWidget* parent = nullptr);

    void setGroup(const ActionGroup& group, const Presentation& presentation);
    AgentActionView* row(const QUuid& actionId) const;
    // The accent border of a group of several actions.
    bool hasBorder() const { return m_hasBorder; }

Q_SIGNALS:
    void approveRequested();
    void rejectRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeyedWidgetList* m_rows;
    QWidget* m_buttons;
    QPushButton* m_approveAll;
    QPushButton* m_rejectAll;
    bool m_hasBorder = false;
};

} // namespace ovrin
