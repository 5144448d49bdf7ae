#pragma once

#include "director/ChatMessage.h"
#include "model/Presentation.h"
#include "ui/Motion.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QSpacerItem;

namespace ovrin {

class ActionGroupView;
class KeyedWidgetList;
class RevealTextView;

// One message of the Director chat. A user message is an accent bubble at the trailing edge;
// a reply is plain text at the leading edge followed by its action groups. While a reply is
// revealed only its first words and groups show, and a click on its text skips to the end.
// A change of the counts only changes the text of one label and which groups are visible.
class MessageBubbleView : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultTextSize = 15;

    explicit MessageBubbleView(QWidget* parent = nullptr);

    void setMessage(const ChatMessage& message, const Presentation& presentation);
    // The host's reveal state: whether this message is under reveal and, while it is, how many
    // words and groups show.
    void setStreaming(bool isStreaming);
    void setVisibleWordCount(int count);
    void setVisibleActionGroupCount(int count);
    void setTextSize(double size);

    const ChatMessage& message() const { return m_message; }
    bool isStreaming() const { return m_isStreaming; }
    // The text drawn now.
    QString shownText() const;
    ActionGroupView* groupView(const QUuid& groupId);

    QSize sizeHint() const override;

Q_SIGNALS:
    void approveRequested(const ActionGroup& group);
    void rejectRequested(const ActionGroup& group);
    void skipStreamingRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool isRevealing() const;
    void refreshText(const std::optional<Curve>& fadeIn = std::nullopt);
    void refreshGroupVisibility(const std::optional<Curve>& curve = std::nullopt);
    void setGroupShown(QWidget* group, bool shown, const std::optional<Curve>& curve);
    void applyRole();
    // Fills a group's view; `ahead`: out of sight before the reveal reaches it, drawn once.
    void fillGroup(ActionGroupView* view, const ActionGroup& group, const Presentation& presentation, bool ahead);
    void fillNextGroup();
    // Fills the groups not filled in yet among the first `count`.
    void fillGroupsNow(qsizetype count);

    // Groups made but not filled in yet, in order: each is filled on a turn of its own.
    struct UnfilledGroup {
        QUuid id;
        ActionGroup group;
        Presentation presentation;
    };
    QList<UnfilledGroup> m_unfilledGroups;
    QTimer m_fillTimer;

    ChatMessage m_message;
    QStringList m_words;
    bool m_isStreaming = false;
    int m_visibleWordCount = 0;
    int m_visibleActionGroupCount = 0;
    double m_textSize = defaultTextSize;

    QHBoxLayout* m_textRow;
    QSpacerItem* m_lead;
    // A user's bubble; a reply's text, which may be long and grows during a reveal.
    QLabel* m_text;
    RevealTextView* m_reply;
    KeyedWidgetList* m_groups;
};

} // namespace ovrin
