/*
 * Draws one edit as a tinted row whose body shows either a preview with buttons or a status line.
 * setAction() stores the action and its result and decides whether the row opens or closes; a
 * click on the header reaches setExpanded() through the event filter. Both end in refresh(), which
 * derives colours, chevron, visibility and status text from the stored members, so new state has
 * to be stored before it is called. The static helpers work from their arguments alone and can be
 * used without a row.
 */
#include "assistant/AgentActionView.h"

#include "assistant/ActionDetailView.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/AgentButtonStyle.h"
#include "ui/ClipBox.h"
#include "ui/ContinuousCorners.h"
#include "ui/Transition.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovrin {

namespace {

template <typename T>
bool holds(const AgentAction& action)
{
    return std::holds_alternative<T>(action.payload());
}

// These four kinds are the ones whose header names a slide.
bool isTextBlockKind(const AgentAction& action)
{
    return holds<UpdateTextBlock>(action) || holds<RemoveTextBlock>(action) || holds<CreateTextBlock>(action)
        || holds<MoveTextBlock>(action);
}

QUuid slideIdOf(const AgentAction& action)
{
    return std::visit(
        [](const auto& payload) -> QUuid {
            // The test is made at compile time for each payload type. A payload with no slideId
            // member, such as the one that carries a whole new slide, yields a null id.
            if constexpr (requires { payload.slideId; })
                return payload.slideId;
            else
                return QUuid();
        },
        action.payload());
}

void setTextColor(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Labels draw their text with WindowText and buttons with ButtonText; setting both lets one
    // helper serve either.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// A failure names ids, which are too long for a row and hold no break the line breaker takes
// (a hyphen before a digit): allow one after every hyphen.
QString breakable(const QString& text)
{
    // Each hyphen is followed by a zero-width space, so "a-1" becomes "a-&#8203;1" and can wrap
    // before the digit. Escaping has to come first, or it would turn the inserted entity's
    // ampersand into visible text.
    return text.toHtmlEscaped().replace(u'-', QStringLiteral("-&#8203;"));
}

} // namespace

QWidget* AgentActionView::makeDecisionButtons(const QString& approveText, const QString& rejectText, QWidget* parent,
                             QPushButton** approve, QPushButton** reject)
{
    // The row owns both buttons and belongs to the given parent. The two out pointers are written
    // without a check, so the caller must pass valid addresses; the caller also connects the
    // clicks.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->setSpacing(0);
    *approve = new QPushButton(approveText, row);
    (*approve)->setObjectName(QStringLiteral("approveButton"));
    AgentButtonStyle(NamedColors::accentColor()).apply(*approve);
    setTextColor(*approve, NamedColors::white());
    *reject = new QPushButton(rejectText, row);
    (*reject)->setObjectName(QStringLiteral("rejectButton"));
    AgentButtonStyle(Qt::transparent).apply(*reject);
    setTextColor(*reject, NamedColors::simpleForeground());
    layout->addWidget(*approve, 0, Qt::AlignVCenter);
    layout->addWidget(*reject, 0, Qt::AlignVCenter);
    layout->addStretch();
    return row;
}

AgentActionView::AgentActionView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AgentActionView"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("actionHeader"));
    m_header->setCursor(Qt::PointingHandCursor);
    // A plain QWidget has no clicked signal, so the row watches the header's mouse events in
    // eventFilter().
    m_header->installEventFilter(this);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(8, 8, 8, 0);
    header->setSpacing(6);
    m_kindLabel = new QLabel(m_header);
    m_kindLabel->setObjectName(QStringLiteral("kindLabel"));
    m_kindLabel->setFont(SystemFont::font(16, QFont::DemiBold));
    m_slideLabel = new QLabel(m_header);
    m_slideLabel->setObjectName(QStringLiteral("slideNumberLabel"));
    m_slideLabel->setFont(SystemFont::font(14));
    m_chevron = new QLabel(m_header);
    m_chevron->setObjectName(QStringLiteral("chevron"));
    header->addWidget(m_kindLabel, 0, Qt::AlignVCenter);
    header->addWidget(m_slideLabel, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_chevron, 0, Qt::AlignVCenter);
    stack->addWidget(m_header);

    // The preview and the status line take turns in one box whose height glides between them.
    auto* turns = new QWidget(this);
    auto* turnsLayout = new QVBoxLayout(turns);
    turnsLayout->setContentsMargins(0, 0, 0, 0);
    turnsLayout->setSpacing(0);
    m_body = new ClipBox(turns, this);
    stack->addWidget(m_body);

    m_expandedBody = new QWidget(turns);
    auto* body = new QVBoxLayout(m_expandedBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    m_detail = new ActionDetailView(m_expandedBody);
    body->addWidget(m_detail);
    // The buttons sit inside the expanded body, so a closed row hides them together with the
    // preview.
    m_buttons = makeDecisionButtons(QStringLiteral("Approve"), QStringLiteral("Reject"), m_expandedBody, &m_approve,
                                    &m_reject);
    body->addWidget(m_buttons);
    connect(m_approve, &QPushButton::clicked, this, &AgentActionView::approveRequested);
    connect(m_reject, &QPushButton::clicked, this, &AgentActionView::rejectRequested);
    turnsLayout->addWidget(m_expandedBody);

    m_statusLine = new QLabel(turns);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    // refresh() sets this text as HTML spans, with the reason of a failure escaped by breakable().
    m_statusLine->setTextFormat(Qt::RichText);
    m_statusLine->setFont(SystemFont::font(14));
    m_statusLine->setWordWrap(true);
    m_statusLine->setContentsMargins(8, 0, 8, 8);
    turnsLayout->addWidget(m_statusLine);
}

QString AgentActionView::kindLabel(const AgentAction& action)
{
    // The table is indexed by the position of the payload's type in its variant, so index 0 gives
    // "Edited Content". Its order and length must follow the variant's: a type added or moved
    // there needs the same change here.
    static const char* const labels[] = {"Edited Content", "Removed Content", "Added Content", "Reordered Content",
                                         "Added Slide",    "Removed Slide",   "Moved Slide"};
    return QString::fromLatin1(labels[action.payload().index()]);
}

std::optional<QString> AgentActionView::slideNumberText(const AgentAction& action, const Presentation& presentation)
{
    // Slide-level kinds stop here, even those whose payload has a slideId, because their preview
    // line deals with the slide itself.
    if (!isTextBlockKind(action))
        return std::nullopt;
    const std::optional<qsizetype> number = presentation.slideNumber(slideIdOf(action));
    if (!number)
        return std::nullopt;
    return QStringLiteral("• Slide %1").arg(*number);
}

AgentActionView::Status AgentActionView::status(const std::optional<ActionResult>& result)
{
    const QColor accent = NamedColors::accentColor();
    // No result means that the group is still undecided; this must be ruled out before the result
    // is read below.
    if (!result)
        return {QStringLiteral("stop.circle.fill"), QStringLiteral("Action is waiting for approval"), accent};
    switch (result->kind()) {
    case ActionResult::Kind::applied:
        return {QStringLiteral("checkmark.circle.fill"), QStringLiteral("Action was applied successfully"), accent};
    case ActionResult::Kind::rejected:
        return {QStringLiteral("xmark.circle.fill"), QStringLiteral("Action was rejected"), accent};
    case ActionResult::Kind::autoDiscarded:
        return {QStringLiteral("slash.circle.fill"), QStringLiteral("Action was ignored"), accent};
    case ActionResult::Kind::failed:
        // The reason is appended as plain text; refresh() escapes it for the label and hands it
        // unescaped to the accessible name.
        return {QStringLiteral("exclamationmark.circle.fill"),
                QStringLiteral("Action failed to apply: ") + result->reason(), NamedColors::curtainRed()};
    }
    // Reached by a kind outside the four cases, and gives an empty status.
    return {};
}

QColor AgentActionView::tint(const std::optional<ActionResult>& result)
{
    return result && result->kind() == ActionResult::Kind::failed ? NamedColors::curtainRed()
                                                                  : NamedColors::accentColor();
}

// Opens or closes the row by comparing the stored result with the new one. The first call opens a
// pending action and closes a decided one; later, just the step from no result to a result closes
// it. In other updates the user's choice stands: a pending row closed by hand stays closed, and a
// decided row opened again stays open.
void AgentActionView::setAction(const AgentAction& action, const std::optional<ActionResult>& result,
                                const Presentation& presentation, bool isSingularAction)
{
    const bool wasExpanded = m_isExpanded;
    const bool firstShown = !m_hasBeenShown;
    if (!m_hasBeenShown) {
        m_hasBeenShown = true;
        m_isExpanded = !result.has_value();
    } else if (!m_result && result) {
        // A decided group closes onto its status lines.
        m_isExpanded = false;
    }
    m_action = action;
    // Stored after the comparison above, which needs the previous result to notice that the group
    // has just been decided.
    m_result = result;
    m_isSingularAction = isSingularAction;
    m_detail->setAction(action, presentation);
    m_kindLabel->setText(kindLabel(action));
    const std::optional<QString> slide = slideNumberText(action, presentation);
    m_slideLabel->setText(slide.value_or(QString()));
    m_slideLabel->setVisible(slide.has_value());
    // The first fill is never animated, as there is no earlier state to move from. A row closed
    // here emits no expandedChanged; that signal comes from setExpanded().
    refresh(!firstShown && wasExpanded != m_isExpanded);
}

void AgentActionView::setExpanded(bool expanded)
{
    // Returning early keeps a repeated call from restarting the animation and from emitting the
    // signal again.
    if (m_isExpanded == expanded)
        return;
    m_isExpanded = expanded;
    refresh(true);
    Q_EMIT expandedChanged(expanded);
}

// Brings the widgets in line with the stored members. The argument affects just the animation, so
// calling it again with nothing changed is harmless.
void AgentActionView::refresh(bool expansionChanged)
{
    const QColor tint = AgentActionView::tint(m_result);
    setTextColor(m_kindLabel, tint);
    m_chevron->setPixmap(Icons::pixmap(m_isExpanded ? QStringLiteral("chevron.up.circle.fill")
                                                    : QStringLiteral("chevron.down.circle.fill"),
                                       14, NamedColors::simpleForeground(), Icons::weightFor(QFont::Medium)));
    m_chevron->setAccessibleName(m_isExpanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    // A change of expansion moves the body on an ease-in-out curve: the part that goes fades
    // as a picture while the other fades in and the height glides between them.
    const std::optional<Curve> curve =
        expansionChanged && isVisible() ? std::optional(Curve::easeInOut(expansionSeconds)) : std::nullopt;
    // The lambda captures locals by reference, so it must not be kept beyond this call. The three
    // visibility changes belong inside it, where the box can account for them as one change of
    // height.
    m_body->change(curve, [&] {
        Transition::setShown(m_expandedBody, m_isExpanded, curve, m_body);
        Transition::setShown(m_statusLine, !m_isExpanded, curve, m_body);
        // Buttons need both a pending result and a group of one; with several actions the group's
        // own buttons decide.
        m_buttons->setVisible(!m_result && m_isSingularAction);
    });
    const Status shown = status(m_result);
    // All four values go into one arg() call, which fills the places in a single pass. Chained
    // calls would treat a "%1" inside a failure's reason as a place to fill.
    m_statusLine->setText(QStringLiteral("<span style=\"font-weight:500; color:%1\">%2 </span><span style=\"color:%3\">%4</span>")
                              .arg(shown.symbolColor.name(), Icons::inlineHtml(shown.symbol, 14, shown.symbolColor),
                                   NamedColors::label().name(), breakable(shown.text)));
    m_statusLine->setAccessibleName(shown.text);
    update();
}

void AgentActionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tint(m_result);
    // The same tint as the header text, at 15 percent, so the row's colour and its title change
    // together when an action fails.
    fill.setAlphaF(0.15);
    painter.fillPath(ContinuousCorners::roundedRect(rect(), 20), fill);
}

bool AgentActionView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        // A widget that took the press also gets the release, even with the pointer elsewhere. The
        // rectangle test lets the user call off a click by dragging away from the header before
        // letting go.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && m_header->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            setExpanded(!m_isExpanded);
            // Returning true ends the event here; other events go on to the header as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ovrin
