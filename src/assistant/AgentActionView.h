#pragma once

#include "director/ActionResult.h"
#include "director/AgentAction.h"
#include "model/Presentation.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace ovrin {

class ActionDetailView;
class ClipBox;

// One action of a Director group: a header naming the kind of change and, for text-block
// edits, the slide; below it the preview while expanded, else a one-line status. A pending
// action opens on its preview and closes once its group is decided; a click on the header
// toggles. The only action of a group carries the group's Approve and Reject.
class AgentActionView : public QWidget {
    Q_OBJECT
public:
    explicit AgentActionView(QWidget* parent = nullptr);

    static constexpr double expansionSeconds = 0.2;

    // The row starts expanded when the first result it is given is none.
    void setAction(const AgentAction& action, const std::optional<ActionResult>& result,
                   const Presentation& presentation, bool isSingularAction);

    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded);

    // "Edited Content" ... by the action's kind.
    static QString kindLabel(const AgentAction& action);
    // "• Slide N" for text-block kinds whose slide exists; none otherwise.
    static std::optional<QString> slideNumberText(const AgentAction& action, const Presentation& presentation);
    struct Status {
        QString symbol;
        QString text;
        QColor symbolColor;
    };
    static Status status(const std::optional<ActionResult>& result);
    // "CurtainRed" for a failed group, the accent otherwise.
    static QColor tint(const std::optional<ActionResult>& result);
    // The row of a pending group's decision: a filled approve capsule, then a plain reject one.
    static QWidget* makeDecisionButtons(const QString& approveText, const QString& rejectText, QWidget* parent,
                                        QPushButton** approve, QPushButton** reject);

Q_SIGNALS:
    void approveRequested();
    void rejectRequested();
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(bool expansionChanged = false);

    std::optional<AgentAction> m_action;
    std::optional<ActionResult> m_result;
    bool m_isSingularAction = false;
    bool m_isExpanded = true;
    bool m_hasBeenShown = false;

    QWidget* m_header;
    QLabel* m_kindLabel;
    QLabel* m_slideLabel;
    QLabel* m_chevron;
    ClipBox* m_body;
    QWidget* m_expandedBody;
    ActionDetailView* m_detail;
    QWidget* m_buttons;
    QPushButton* m_approve;
    QPushButton* m_reject;
    QLabel* m_statusLine;
};

} // namespace ovrin
