#include "assistant/MessageBubbleView.h"

#include "assistant/ActionGroupView.h"
#include "ui/KeyedWidgetList.h"
#include "assistant/RevealTextView.h"
#include "assistant/StreamingController.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"
#include "ui/Motion.h"
#include "ui/Transition.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace ovrin {

namespace {

// A user's text on its rounded accent fill. It is as wide as its text on one line, so it hugs
// a short message, and wraps only where the row is narrower (a label's own hint wraps a
// longer text at about half its length, a width the row never gives it).
class BubbleText : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        const int natural = int(std::ceil(QFontMetricsF(font()).size(0, text()).width())) + 1;
        const int width = natural + 2 * margin() + contentsMargins().left() + contentsMargins().right();
        return {width, heightForWidth(width)};
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(ContinuousCorners::roundedRect(rect(), 20), NamedColors::accentColor());
        }
        QLabel::paintEvent(event);
    }
};

// A group the reveal brings in rises from 10 points below, growing from 95 % as it fades
// in, on the reveal's group spring; a group that goes fades out.
Presence groupArrival()
{
    Presence presence = Transition::faded();
    presence.scale = 0.95;
    presence.offset = QPointF(0, 10);
    return presence;
}

} // namespace

MessageBubbleView::MessageBubbleView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MessageBubbleView"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    m_textRow = new QHBoxLayout();
    m_textRow->setContentsMargins(0, 0, 0, 0);
    m_textRow->setSpacing(0);
    m_text = new BubbleText(this);
    m_text->setObjectName(QStringLiteral("messageText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    m_text->setMargin(12);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, NamedColors::simpleBackground());
    m_text->setPalette(palette);
    // Setting a policy drops the word wrap's height-for-width; keep it.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_text->setSizePolicy(policy);
    // The bubble stands at the trailing edge behind a stretch, not by an alignment: an aligned
    // item is given its preferred width but its height for the row's whole width, one line
    // for a text that wraps at the narrower width.
    m_lead = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_textRow->addSpacerItem(m_lead);
    m_textRow->addWidget(m_text);
    m_reply = new RevealTextView(this);
    m_reply->setObjectName(QStringLiteral("replyText"));
    m_reply->setMargin(6);
    m_reply->setTextColor(NamedColors::label());
    m_reply->installEventFilter(this);
    m_textRow->addWidget(m_reply);
    stack->addLayout(m_textRow);
    m_groups = new KeyedWidgetList(8, this);
    m_groups->setRemovalHook([this](QWidget* group, const QUuid&) { setGroupShown(group, false, Curve::of(StreamingController::groupSpring)); });
    stack->addWidget(m_groups);
    setTextSize(defaultTextSize);
    applyRole();
    m_fillTimer.setSingleShot(true);
    m_fillTimer.setInterval(0);
    connect(&m_fillTimer, &QTimer::timeout, this, &MessageBubbleView::fillNextGroup);
}

void MessageBubbleView::setMessage(const ChatMessage& message, const Presentation& presentation)
{
    const bool roleChanged = message.role != m_message.role;
    const bool contentChanged = message.content != m_message.content;
    m_message = message;
    if (contentChanged || m_words.isEmpty())
        m_words = StreamingController::splitWords(message.content);
    if (roleChanged)
        applyRole();
    refreshText();

    // Only replies carry groups.
    const QList<ActionGroup> groups = message.role == ChatMessage::Role::assistant ? message.actionGroups
                                                                                   : QList<ActionGroup>();
    QList<QUuid> ids;
    for (const ActionGroup& group : groups)
        ids.append(group.id);
    m_unfilledGroups.clear();
    m_groups->update(
        ids,
        [this](const QUuid& id) -> QWidget* {
            auto* view = new ActionGroupView(m_groups);
            // The group is looked up when asked, so the signal carries it as it is then.
            const auto find = [this, id]() -> std::optional<ActionGroup> {
                for (const ActionGroup& group : m_message.actionGroups) {
                    if (group.id == id)
                        return group;
                }
                return std::nullopt;
            };
            connect(view, &ActionGroupView::approveRequested, this, [this, find] {
                if (const auto group = find())
                    Q_EMIT approveRequested(*group);
            });
            connect(view, &ActionGroupView::rejectRequested, this, [this, find] {
                if (const auto group = find())
                    Q_EMIT rejectRequested(*group);
            });
            return view;
        },
        [this, ids, groups, presentation](QWidget* widget, const QUuid& id) {
            const ActionGroup& group = groups[ids.indexOf(id)];
            // A group out of sight (the bubble not shown yet, or the reveal not there yet) is
            // filled in later, one per turn of the event loop, so that the turn a reply arrives
            // in is not held up by all its groups at once; a group is filled before it shows.
            if (!isVisible() || (isRevealing() && ids.indexOf(id) >= m_visibleActionGroupCount))
                m_unfilledGroups.append({id, group, presentation});
            else
                fillGroup(static_cast<ActionGroupView*>(widget), group, presentation, false);
        });
    refreshGroupVisibility();
    if (!m_unfilledGroups.isEmpty())
        m_fillTimer.start();
}

void MessageBubbleView::fillGroup(ActionGroupView* view, const ActionGroup& group, const Presentation& presentation,
                                  bool ahead)
{
    view->setGroup(group, presentation);
    // Styled now, while hidden, so that showing a group during a reveal stays within a frame.
    view->ensurePolished();
    if (!ahead)
        return;
    // Its texts drawn once out of sight in their fonts: loading a font and its glyphs, what a
    // first drawing costs most, is paid here rather than in the frame that shows the group.
    QImage scratch(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        painter.setFont(label->font());
        painter.drawText(scratch.rect(), Qt::TextWordWrap, label->text());
    }
    for (const QAbstractButton* button : view->findChildren<QAbstractButton*>()) {
        painter.setFont(button->font());
        painter.drawText(scratch.rect(), 0, button->text());
    }
}

void MessageBubbleView::fillNextGroup()
{
    if (m_unfilledGroups.isEmpty())
        return;
    const UnfilledGroup next = m_unfilledGroups.takeFirst();
    if (auto* view = static_cast<ActionGroupView*>(m_groups->widget(next.group.id)))
        fillGroup(view, next.group, next.presentation, true);
    if (!m_unfilledGroups.isEmpty())
        m_fillTimer.start();
}

void MessageBubbleView::fillGroupsNow(qsizetype count)
{
    while (!m_unfilledGroups.isEmpty() && m_groups->ids().indexOf(m_unfilledGroups.first().id) < count) {
        const UnfilledGroup next = m_unfilledGroups.takeFirst();
        if (auto* view = static_cast<ActionGroupView*>(m_groups->widget(next.group.id)))
            fillGroup(view, next.group, next.presentation, false);
    }
}

void MessageBubbleView::setStreaming(bool isStreaming)
{
    if (m_isStreaming == isStreaming)
        return;
    m_isStreaming = isStreaming;
    m_reply->setCursor(isRevealing() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    refreshText();
    refreshGroupVisibility();
}

void MessageBubbleView::setVisibleWordCount(int count)
{
    if (m_visibleWordCount == count)
        return;
    m_visibleWordCount = count;
    // The words a reveal adds fade in with the reveal's own curve.
    if (isRevealing())
        refreshText(Curve::easeOut(StreamingController::wordFadeSeconds));
}

void MessageBubbleView::setVisibleActionGroupCount(int count)
{
    if (m_visibleActionGroupCount == count)
        return;
    m_visibleActionGroupCount = count;
    // Groups come and go on the reveal's group spring while a reveal counts them.
    refreshGroupVisibility(isRevealing() ? std::optional(Curve::of(StreamingController::groupSpring)) : std::nullopt);
}

void MessageBubbleView::setGroupShown(QWidget* group, bool shown, const std::optional<Curve>& curve)
{
    if (!curve || !isVisible()) {
        Transition::setShown(group, shown, std::nullopt);
        return;
    }
    if (shown == !group->isHidden())
        return;
    // The bubble shrinks as a group goes: its picture lies on what holds the bubble.
    QWidget* stage = parentWidget() ? parentWidget() : this;
    if (shown)
        Transition::enter(group, groupArrival(), *curve);
    else
        Transition::leave(group, Transition::faded(), *curve, stage);
}

void MessageBubbleView::setTextSize(double size)
{
    m_textSize = size;
    m_text->setFont(SystemFont::font(size));
    m_reply->setFont(SystemFont::font(size));
}

QString MessageBubbleView::shownText() const
{
    return m_message.role == ChatMessage::Role::user ? m_text->text() : m_reply->text();
}

ActionGroupView* MessageBubbleView::groupView(const QUuid& groupId)
{
    // Whoever looks at a group sees it filled in.
    fillGroupsNow(m_groups->ids().indexOf(groupId) + 1);
    return static_cast<ActionGroupView*>(m_groups->widget(groupId));
}

QSize MessageBubbleView::sizeHint() const
{
    if (!isVisible() || width() <= 0)
        return QWidget::sizeHint();
    // A scroll area asks for the preferred size whenever a part of the bubble changes, and the
    // layout would give the height at the widest part's preferred width, a width the reply is
    // never shown at: laying out a long reply again for it takes most of a frame, as a group
    // appears. The height is the one at the bubble's own width, whose layout is kept.
    return QSize(layout()->sizeHint().width(), heightForWidth(width()));
}

void MessageBubbleView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshGroupVisibility();
}

bool MessageBubbleView::isRevealing() const
{
    return m_isStreaming && m_message.role == ChatMessage::Role::assistant;
}

void MessageBubbleView::refreshText(const std::optional<Curve>& fadeIn)
{
    const QString text = isRevealing() ? StreamingController::revealedText(m_words, m_visibleWordCount)
                                       : m_message.content;
    if (m_message.role == ChatMessage::Role::user)
        m_text->setText(text);
    else
        m_reply->setText(text, fadeIn);
}

void MessageBubbleView::refreshGroupVisibility(const std::optional<Curve>& curve)
{
    const QList<QUuid>& ids = m_groups->ids();
    // Groups not filled in yet are filled in as they come into sight (before their first drawing).
    if (isVisible())
        fillGroupsNow(isRevealing() ? m_visibleActionGroupCount : ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        setGroupShown(m_groups->widget(ids[i]), !isRevealing() || i < m_visibleActionGroupCount, curve);
    m_groups->setVisible(!ids.isEmpty());
}

void MessageBubbleView::applyRole()
{
    const bool user = m_message.role == ChatMessage::Role::user;
    m_text->setVisible(user);
    m_reply->setVisible(!user);
    m_lead->changeSize(0, 0, user ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_textRow->invalidate();
    // A user's bubble hugs its text at the trailing edge and never reaches the leading one.
    layout()->setContentsMargins(user ? 24 : 0, 0, 0, 0);
}

bool MessageBubbleView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_reply && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && isRevealing()) {
        Q_EMIT skipStreamingRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ovrin
