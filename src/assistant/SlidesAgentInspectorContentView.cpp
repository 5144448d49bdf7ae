/*
 * Assembles the slides chat in a column: conversation or empty state, error row, input capsule and
 * settings line. Input and clicks go to the chat view model; its signals, and those of its
 * streaming controller, come back to refresh methods that read the current state and set the
 * widgets to match. The constructor connects these signals and then runs the refreshes itself, as
 * signals report only later changes. Messages live in bubbles keyed by message id, and a reveal in
 * progress changes only how much of its bubble shows.
 */
#include "assistant/SlidesAgentInspectorContentView.h"

#include "assistant/DirectorMarkView.h"
#include "assistant/DirectorSettingsLine.h"
#include "assistant/MessageBubbleView.h"
#include "assistant/SlidesPolisherViewModel.h"
#include "assistant/StreamingController.h"
#include "assistant/ThinkingIndicatorView.h"
#include "director/DirectorPersonality.h"
#include "editor/PresentationViewModel.h"
#include "model/Presentation.h"
#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/AgentButtonStyle.h"
#include "ui/AppStyle.h"
#include "ui/ButtonStyles.h"
#include "ui/FocusRing.h"
#include "ui/InteractiveHoverModifier.h"
#include "ui/KeyedWidgetList.h"
#include "ui/SidewaysScrollRow.h"
#include "ui/SoftScrollView.h"
#include "ui/TabOrder.h"
#include "ui/Transition.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// A widget on a filled rounded shape; a negative radius makes a capsule. Round a text field it
// shows when the field has the keys.
class RoundedBox : public QWidget {
public:
    RoundedBox(QColor fill, double radius) : m_fill(fill), m_radius(radius) {}

    void setField(QWidget* field)
    {
        // Held through a QPointer, so a field deleted before the box reads as null in paintEvent
        // rather than dangling.
        m_field = field;
        AppStyle::repaintOnFocusOf(field, this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A negative radius is worked out at each paint, so the ends stay half circles when the
        // height changes: a box 40 high gets a radius of 20.
        const double radius = m_radius < 0 ? height() / 2.0 : m_radius;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, m_fill);
        if (m_field && m_field->hasFocus())
            AppStyle::drawFieldFocus(&painter, QRectF(rect()), radius);
    }

private:
    QColor m_fill;
    double m_radius;
    QPointer<QWidget> m_field;
};

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

QLabel* textLabel(const QString& text, const QFont& font, std::optional<QColor> colour = std::nullopt)
{
    auto* label = new QLabel(text);
    // Left to itself, QLabel guesses from the content whether it is rich text; an error message or
    // a title that contains tags is shown here exactly as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Without a colour the label keeps an untouched palette and follows the one of the widget it
    // ends up in. With a colour only WindowText is fixed, and the other roles are still inherited.
    if (colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *colour);
        label->setPalette(palette);
    }
    return label;
}

// A suggested request: its title over its subtitle on a rounded card, a button that a click
// anywhere on it, or Space or Return while it has the keys, presses to run its action; ringed
// round its card.
class SuggestedRequestCard : public QAbstractButton, public FocusRing::Shaped {
public:
    static constexpr double radius = 16;

    SuggestedRequestCard(const AgentSuggestedRequest& request, std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("suggestedRequestCard"));
        setAccessibleName(request.title);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches a card but a click does not focus it, so clicking one while typing leaves
        // the keys in the input field.
        setFocusPolicy(Qt::TabFocus);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->setSpacing(2);
        for (QLabel* label : {textLabel(request.title, SystemFont::font(14, QFont::DemiBold)),
                              textLabel(request.subtitle, SystemFont::font(14), NamedColors::gray())}) {
            // The labels cover most of the card. Letting the mouse through them makes presses and
            // releases land on the button underneath, so the whole card acts as one target.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(label);
        }
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(this, &QAbstractButton::clicked, this,
                [this] { ErrorBoundary::guard(QStringLiteral("[SlidesAgentInspectorContentView] suggested request"), m_onTap); });
    }

    FocusRing::Outline focusRingOutline() const override { return {QRectF(rect()), radius}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, NamedColors::detailBackground());
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// The chat is kept by reference and used from the slots, so it must outlive this view. The view
// model may be null: bubbles are then filled against an empty Presentation, and there are no
// presentation changes to listen for.
SlidesAgentInspectorContentView::SlidesAgentInspectorContentView(PresentationViewModel* viewModel,
                                                                 SlidesPolisherViewModel& chat, double textSize,
                                                                 QList<AgentSuggestedRequest> suggestedRequestCards,
                                                                 QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel), m_chat(chat), m_textSize(textSize),
      m_suggestedRequestCards(std::move(suggestedRequestCards))
{
    setObjectName(QStringLiteral("slidesAgentInspector"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The host decides the height; a short panel hides its chrome rather than growing.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(0, 0);

    // The conversation, kept at the bottom while the user reads the newest lines.
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("conversationArea"));
    SoftScrollView::applyLook(m_scroll, {.transparent = true});
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_conversation = new QVBoxLayout(content);
    m_conversation->setContentsMargins(0, 0, 0, 0);
    m_conversation->setSpacing(messageSpacing);
    // Takes the spare height above the messages, so a short conversation rests at the bottom of
    // the content instead of hanging from the top.
    m_conversation->addStretch(1);
    m_messages = new KeyedWidgetList(messageSpacing);
    m_messages->setObjectName(QStringLiteral("messageList"));
    m_conversation->addWidget(m_messages);

    m_errorRow = new RoundedBox(withAlpha(NamedColors::curtainRed(), 0.1), 18);
    m_errorRow->setObjectName(QStringLiteral("errorRow"));
    auto* errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(8, 8, 8, 8);
    errorLayout->setSpacing(8);
    auto* errorSymbol = new QLabel;
    errorSymbol->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.octagon.fill"), 14, NamedColors::curtainRed()));
    errorLayout->addWidget(errorSymbol, 0, Qt::AlignVCenter);
    auto* errorTexts = new QVBoxLayout;
    errorTexts->setSpacing(2);
    // refreshErrorRow builds the prefix it strips from this label's text. If the heading is
    // reworded and the error messages are not, the prefix no longer matches and the old heading
    // shows up again in the detail line.
    m_errorTitle = textLabel(QStringLiteral("Failed to get response"), SystemFont::font(14));
    m_errorTitle->setObjectName(QStringLiteral("errorTitle"));
    m_errorDetail = textLabel(QString(), SystemFont::font(12), NamedColors::secondaryLabel());
    m_errorDetail->setObjectName(QStringLiteral("errorDetail"));
    m_errorDetail->setWordWrap(true);
    errorTexts->addWidget(m_errorTitle);
    errorTexts->addWidget(m_errorDetail);
    errorLayout->addLayout(errorTexts, 1);
    m_retry = new QPushButton(QStringLiteral("Retry"));
    m_retry->setObjectName(QStringLiteral("retryButton"));
    ButtonStyles::apply(m_retry, ButtonStyles::Kind::borderedProminent, ButtonStyles::Size::large,
                        NamedColors::curtainRed());
    errorLayout->addWidget(m_retry, 0, Qt::AlignVCenter);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);

    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Within 2 pixels of the end counts as the bottom: with a maximum of 500, a value of 498 still
    // follows and 497 does not. The slack keeps a view that stopped just short of the end
    // following.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_followsBottom = value >= bar->maximum() - 2; });
    // Growth of the range does not move the value, so m_followsBottom still tells where the user
    // was before the new text came. When the maximum goes from 500 to 540, a view at 500 moves to
    // 540, while one at 300 stays where it is.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followsBottom)
            bar->setValue(maximum);
    });

    // The empty state: the mark in the middle, the suggestions under it.
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("emptyState"));
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->addStretch(1);
    empty->addWidget(new DirectorMarkView, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    // The cards keep their natural width; the row scrolls sideways when they do not fit.
    auto* suggestionsArea = new SidewaysScrollRow;
    m_suggestionsRow = suggestionsArea;
    m_suggestionsRow->setObjectName(QStringLiteral("suggestionsRow"));
    auto* suggestions = new QWidget;
    m_suggestions = new QHBoxLayout(suggestions);
    // Room for the cards' shadow inside the scrolling row.
    m_suggestions->setContentsMargins(0, 8, 0, 8);
    m_suggestions->setSpacing(12);
    m_suggestions->addStretch(1);
    // The effect sits on the container and not on the cards, so the cards that refreshSuggestions
    // deletes and makes anew get their shadow without any set-up of their own.
    auto* shadow = new QGraphicsDropShadowEffect(suggestions);
    shadow->setColor(withAlpha(NamedColors::black(), 0.1));
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 0);
    suggestions->setGraphicsEffect(shadow);
    suggestionsArea->setContent(suggestions);
    m_suggestionsContent = suggestions;
    empty->addWidget(m_suggestionsRow);
    layout->addWidget(m_empty, 1);

    // The error row stands under the conversation or the empty state alike: a failure to send
    // the first message (no slides yet) leaves the conversation hidden.
    layout->addWidget(m_errorRow);

    // The input capsule.
    m_inputCapsule = new QWidget;
    m_inputCapsule->setObjectName(QStringLiteral("inputCapsule"));
    auto* capsuleBox = new QVBoxLayout(m_inputCapsule);
    capsuleBox->setContentsMargins(0, 12, 0, 8);
    auto* capsule = new RoundedBox(withAlpha(NamedColors::gray(), 0.1), -1);
    auto* capsuleLayout = new QHBoxLayout(capsule);
    capsuleLayout->setContentsMargins(8, 8, 8, 8);
    capsuleLayout->setSpacing(4);
    m_input = new QLineEdit;
    m_input->setObjectName(QStringLiteral("chatInput"));
    m_input->setAccessibleName(QStringLiteral("Message the Director"));
    m_input->setPlaceholderText(QStringLiteral("What are you thinking?"));
    m_input->setMaxLength(int(Presentation::maxTextLength));
    m_input->setFrame(false);
    m_input->setFont(SystemFont::font(textSize));
    QPalette inputPalette = m_input->palette();
    // Without a transparent base the field would paint its own background over the capsule's fill.
    inputPalette.setColor(QPalette::Base, Qt::transparent);
    m_input->setPalette(inputPalette);
    // Takes over a draft the chat already holds; userInputChanged tells only of changes made after
    // this.
    m_input->setText(m_chat.userInput());
    capsuleLayout->addWidget(m_input, 1);
    capsule->setField(m_input);
    // The button sits on a holder with room for its hover growth.
    auto* sendHolder = new QWidget;
    auto* sendHolderLayout = new QHBoxLayout(sendHolder);
    sendHolderLayout->setContentsMargins(2, 2, 2, 2);
    m_send = new QPushButton(Icons::symbol(QStringLiteral("arrow.up"), NamedColors::simpleBackground(), Icons::Weight::bold),
                             QString());
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setAccessibleName(QStringLiteral("Send"));
    AgentButtonStyle(NamedColors::accentColor()).apply(m_send);
    QPalette sendPalette = m_send->palette();
    sendPalette.setColor(QPalette::ButtonText, NamedColors::simpleBackground());
    m_send->setPalette(sendPalette);
    sendHolderLayout->addWidget(m_send);
    // The fade and the hover growth share the button's one effect.
    m_sendEffect = WidgetEffect::of(m_send);
    m_sendHover = InteractiveHoverModifier::apply(m_send, 1.02);
    capsuleLayout->addWidget(sendHolder, 0, Qt::AlignVCenter);
    // While a message is under way, Cancel stands where the send button was.
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancelRequestButton"));
    m_cancel->setToolTip(QStringLiteral("Stop waiting for the Director (Esc)"));
    ButtonStyles::apply(m_cancel, ButtonStyles::Kind::bordered, ButtonStyles::Size::small);
    // Matches a chat at rest. refreshSendButton, run at the end of this constructor, swaps it with
    // the send button if a message is already under way.
    m_cancel->hide();
    capsuleLayout->addWidget(m_cancel, 0, Qt::AlignVCenter);
    capsuleBox->addWidget(capsule);
    layout->addWidget(m_inputCapsule);

    m_settingsLine = new DirectorSettingsLine(NamedColors::accentColor(), Defaults::shared());
    m_settingsLine->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(m_settingsLine);

    // Wiring.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& text) { m_chat.setUserInput(text); });
    connect(m_input, &QLineEdit::returnPressed, this, [this] { send(); });
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    connect(m_retry, &QPushButton::clicked, this, [this] { retry(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_chat.cancel(); });
    // Brings in text set by the chat, such as a tapped suggestion. The user's own typing comes
    // back this way too, and the comparison stops it there, because setText would throw the cursor
    // to the end in the middle of an edit. setText does not emit textEdited, so the text is not
    // sent to the chat a second time.
    connect(&m_chat, &SlidesPolisherViewModel::userInputChanged, this, [this](const QString& text) {
        if (m_input->text() != text)
            m_input->setText(text);
    });
    connect(&m_chat, &SlidesPolisherViewModel::canSendChanged, this, [this] { refreshSendButton(); });
    connect(&m_chat, &SlidesPolisherViewModel::sessionChanged, this, [this] { refreshMessages(); });
    connect(&m_chat, &SlidesPolisherViewModel::isProcessingChanged, this, [this] {
        refreshIndicator();
        refreshErrorRow();
        refreshSendButton();
    });
    connect(&m_chat, &SlidesPolisherViewModel::lastRequestFailedChanged, this, [this] { refreshErrorRow(); });
    connect(&m_chat, &SlidesPolisherViewModel::errorMessageChanged, this, [this] { refreshErrorRow(); });
    StreamingController& controller = m_chat.streamingController();
    connect(&controller, &StreamingController::isLoadingChanged, this, [this] { refreshIndicator(); });
    // Updates an indicator that is already showing. With none on screen the text can be dropped,
    // as refreshIndicator reads the current one from the controller when it makes the next.
    connect(&controller, &StreamingController::loadingTextChanged, this, [this](const QString& text) {
        if (m_indicator)
            m_indicator->setText(text);
    });
    // A new id moves the reveal to another bubble or ends it, so the old bubble must get its full
    // counts back as well as the new one its partial ones; refreshReveal therefore goes over all
    // of them.
    connect(&controller, &StreamingController::streamingMessageIdChanged, this, [this] { refreshReveal(); });
    connect(&controller, &StreamingController::visibleWordCountChanged, this, [this] { refreshRevealCounts(); });
    connect(&controller, &StreamingController::visibleActionGroupCountChanged, this, [this] { refreshRevealCounts(); });
    // Bubbles are filled from the presentation as well as from their message, so an edit of the
    // slides has to fill them again even though the session is unchanged.
    if (m_viewModel)
        connect(m_viewModel, &PresentationViewModel::presentationChanged, this, [this] { refreshMessages(); });
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == DirectorPersonality::settingKey)
            refreshSuggestions();
    });

    refreshMessages();
    refreshIndicator();
    refreshErrorRow();
    refreshSendButton();
    refreshSuggestions();
    refreshChrome();
}

QList<AgentSuggestedRequest> SlidesAgentInspectorContentView::shownSuggestions() const
{
    // An unknown stored personality reads as coach, like the settings line.
    const int pair = DirectorPersonality::stored().rawValue();
    // The cards lie in pairs, in the order of the personalities' raw values: value 0 takes items 0
    // and 1, value 2 takes items 4 and 5. If the list given to the constructor is too short, mid
    // returns what there is or nothing, so fewer cards show and no index runs past the end.
    return m_suggestedRequestCards.mid(2 * pair, 2);
}

QList<QWidget*> SlidesAgentInspectorContentView::suggestionCards() const
{
    // The row also holds a stretch, a layout item without a widget, which the test below leaves
    // out. The cards are returned in a list of their own, so a caller can delete them while
    // walking it, although each deletion takes an item out of the layout.
    QList<QWidget*> cards;
    for (int i = 0; i < m_suggestions->count(); ++i) {
        if (QWidget* card = m_suggestions->itemAt(i)->widget())
            cards.append(card);
    }
    return cards;
}

double SlidesAgentInspectorContentView::sendButtonOpacity() const { return m_sendEffect->opacity(); }

MessageBubbleView* SlidesAgentInspectorContentView::bubble(const QUuid& messageId) const
{
    // The cast holds because the factory in refreshMessages makes nothing but MessageBubbleView;
    // another kind of widget in this list would make it undefined behaviour.
    return static_cast<MessageBubbleView*>(m_messages->widget(messageId));
}

void SlidesAgentInspectorContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refreshChrome();
}

// A key press arrives here when the focused child leaves it unhandled, which is how Escape typed
// in the input field gets this far. With nothing under way it goes to the base class, so that a
// parent can still make use of it.
void SlidesAgentInspectorContentView::keyPressEvent(QKeyEvent* event)
{
    // Escape anywhere in the tab stops the message under way; the keys stay where they were.
    if (event->key() == Qt::Key_Escape && m_chat.isProcessing()) {
        m_chat.cancel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Serves both Return and the send button. The work is spawned on the chat and captures a pointer
// to the chat, not to this view, so the callable itself touches nothing of the view if the tab
// closes while the request runs.
void SlidesAgentInspectorContentView::send()
{
    // The view model ignores a send it cannot make (blank input, a request running).
    ErrorBoundary::spawn(&m_chat, QStringLiteral("[SlidesAgentInspectorContentView] send"),
                         [chat = &m_chat] { return chat->sendMessage(); });
}

void SlidesAgentInspectorContentView::retry()
{
    ErrorBoundary::spawn(&m_chat, QStringLiteral("[SlidesAgentInspectorContentView] retry"),
                         [chat = &m_chat] { return chat->retryLastMessage(); });
}

void SlidesAgentInspectorContentView::refreshMessages()
{
    const QList<ChatMessage>& messages = m_chat.session().messages;
    const bool hasMessages = !messages.isEmpty();
    m_scroll->setVisible(hasMessages);
    m_empty->setVisible(!hasMessages);

    // Only the newest messages get bubbles. With a limit of 50, a session of 60 would start at
    // index 10; one of 30 would give -20, which qMax raises to 0 so that all of them show.
    const QList<ChatMessage> shown = messages.mid(qMax<qsizetype>(0, messages.size() - maxShownMessages));
    // The hash finds a message by its id but keeps no order, so the order of the conversation is
    // carried by `ids`.
    QHash<QUuid, ChatMessage> byId;
    QList<QUuid> ids;
    for (const ChatMessage& message : shown) {
        ids.append(message.id);
        byId.insert(message.id, message);
    }
    // Read once, so that the bubbles filled by this update are all given the same state. The fill
    // callback captures it and `byId` by value and so does not depend on this method's locals.
    const Presentation presentation = m_viewModel ? m_viewModel->presentation() : Presentation();
    m_messages->update(
        ids,
        [this](const QUuid& id) {
            // Bubbles keep their own text size of 15; `textSize` is the input field's.
            auto* bubble = new MessageBubbleView;
            setUpBubble(bubble, id);
            return bubble;
        },
        [byId, presentation](QWidget* widget, const QUuid& id) {
            static_cast<MessageBubbleView*>(widget)->setMessage(byId.value(id), presentation);
        },
        // Over the bubbles as they are once this update is done.
        [this] { refreshReveal(); });
}

void SlidesAgentInspectorContentView::setUpBubble(MessageBubbleView* bubble, const QUuid& messageId)
{
    // The message id is captured when the bubble is made, and the signal supplies only the group.
    // Just the two ids go on to the chat, not the copy of the group that the bubble sent.
    connect(bubble, &MessageBubbleView::approveRequested, this, [this, messageId](const ActionGroup& group) {
        ErrorBoundary::guard(QStringLiteral("[SlidesAgentInspectorContentView] approve"),
                             [&] { m_chat.approveActionGroup(messageId, group.id); });
    });
    connect(bubble, &MessageBubbleView::rejectRequested, this, [this, messageId](const ActionGroup& group) {
        ErrorBoundary::guard(QStringLiteral("[SlidesAgentInspectorContentView] reject"),
                             [&] { m_chat.rejectActionGroup(messageId, group.id); });
    });
    connect(bubble, &MessageBubbleView::skipStreamingRequested, this,
            [this] { m_chat.streamingController().skipStreaming(); });
}

// Which bubble is under reveal and what every bubble shows: the controller's counts for the
// revealed one, all words and groups for the others.
void SlidesAgentInspectorContentView::refreshReveal()
{
    const StreamingController& controller = m_chat.streamingController();
    for (const QUuid& id : m_messages->ids()) {
        MessageBubbleView* view = bubble(id);
        const bool streaming = controller.isStreaming(id);
        if (streaming) {
            view->setVisibleWordCount(controller.visibleWordCount());
            view->setVisibleActionGroupCount(controller.visibleActionGroupCount());
        } else {
            // Counted with the controller's own splitter, so that a full count and a count under
            // reveal measure the same words. A count made by another rule could fall short and
            // hide the end of a finished message.
            view->setVisibleWordCount(int(StreamingController::splitWords(view->message().content).size()));
            view->setVisibleActionGroupCount(int(view->message().actionGroups.size()));
        }
        // Set after the counts: a bubble entering its reveal may still hold the full counts of an
        // earlier pass, and would otherwise be streaming with all its text showing until the new
        // ones came.
        view->setStreaming(streaming);
    }
}

// Runs at each step of a reveal, so it touches the revealed bubble alone, where refreshReveal
// visits all of them and splits the text of the finished ones. With no message under reveal there
// is nothing to do.
void SlidesAgentInspectorContentView::refreshRevealCounts()
{
    const StreamingController& controller = m_chat.streamingController();
    if (!controller.streamingMessageId())
        return;
    // The controller may name a message that has no bubble in the list at this moment; the step is
    // then skipped, and refreshReveal sets the counts when the list is next updated.
    if (MessageBubbleView* view = bubble(*controller.streamingMessageId())) {
        view->setVisibleWordCount(controller.visibleWordCount());
        view->setVisibleActionGroupCount(controller.visibleActionGroupCount());
    }
}

void SlidesAgentInspectorContentView::refreshIndicator()
{
    const StreamingController& controller = m_chat.streamingController();
    const bool shown = m_chat.isProcessing() && controller.isLoading();
    // Processing and loading are signalled separately, and either signal can arrive without
    // changing the answer. The pointer is non-null just while an indicator is in place, so
    // comparing with it prevents a second indicator and a fade that starts over.
    if (shown == (m_indicator != nullptr))
        return;
    // It comes and goes with a fade; the one that goes leaves its picture on the scroll area's
    // view, which keeps its size while the conversation closes up.
    const Curve fade = Curve::easeInOut(indicatorFadeSeconds);
    if (!shown) {
        Transition::leave(m_indicator, Transition::faded(), fade, m_scroll->viewport());
        // Deleted only after Transition::leave, which needs the live widget for its picture. The
        // pointer is cleared at once because the loadingTextChanged slot and the test above both
        // read it as "an indicator is showing".
        delete m_indicator;
        m_indicator = nullptr;
        return;
    }
    m_indicator = new ThinkingIndicatorView(controller.loadingText(), 15, thinkingSymbols);
    // An explicit hide keeps the layout from showing the widget when it is inserted, so it is not
    // seen at full strength before its fade starts.
    m_indicator->hide();
    // The stretch is item 0 and the message list item 1, so the indicator becomes item 2, straight
    // under the newest message. Looking the index up keeps this right if something is added above
    // the list.
    m_conversation->insertWidget(m_conversation->indexOf(m_messages) + 1, m_indicator);
    Transition::enter(m_indicator, Transition::faded(), fade);
}

// A failed request: "Failed to get response" with "Retry", its text under it. Any other
// failure text (no story block, a refused approval) alone. Nothing while a request runs.
void SlidesAgentInspectorContentView::refreshErrorRow()
{
    const bool failed = m_chat.lastRequestFailed();
    const std::optional<QString>& message = m_chat.errorMessage();
    // Either cause is enough. A failed request without a message shows the heading and Retry
    // alone, and a message without a failed request shows only its text. While a request runs the
    // row stays hidden, even if an earlier failure is still recorded.
    m_errorRow->setVisible(!m_chat.isProcessing() && (failed || message));
    m_errorTitle->setVisible(failed);
    m_retry->setVisible(failed);
    // Under the heading, the heading's own words are not repeated.
    QString detail = message.value_or(QString());
    const QString heading = m_errorTitle->text() + QStringLiteral(": ");
    // "Failed to get response: timed out" becomes "timed out" under the heading. Without a failed
    // request the heading is hidden, so the text is kept whole.
    if (failed && detail.startsWith(heading))
        detail = detail.mid(heading.size());
    m_errorDetail->setVisible(!detail.isEmpty());
    m_errorDetail->setText(detail);
}

void SlidesAgentInspectorContentView::refreshSendButton()
{
    const bool processing = m_chat.isProcessing();
    // The cancel button is leaving: the keys it had go back to the input.
    const bool cancelHadFocus = m_cancel->hasFocus();
    // The focus has to be read before this line: hiding a focused widget makes Qt move the focus
    // elsewhere, and hasFocus would then be false.
    m_cancel->setVisible(processing);
    // Hides the holder and not just the button, since the holder's own margins would otherwise
    // still take up room beside Cancel.
    m_send->parentWidget()->setVisible(!processing);
    if (cancelHadFocus && !processing)
        m_input->setFocus(Qt::OtherFocusReason);
    const bool canSend = m_chat.canSend();
    m_send->setEnabled(canSend);
    m_sendEffect->setOpacity(canSend ? enabledSendOpacity : disabledSendOpacity);
    // A disabled button shrinks a little under the pointer.
    m_sendHover->setScale(canSend ? 1.02 : 0.97);
}

void SlidesAgentInspectorContentView::refreshSuggestions()
{
    const QList<AgentSuggestedRequest> requests = shownSuggestions();
    // Deleted at once and not with deleteLater, so the old layout items are gone before the new
    // cards take their indexes and before suggestionCards is asked again below for the tab order.
    for (QWidget* card : suggestionCards())
        delete card;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        // Copied into the callback, because `requests` ends with this method while the card may be
        // pressed much later.
        const QString input = requests[i].userInput;
        auto* card = new SuggestedRequestCard(requests[i], [this, input] { m_chat.setUserInput(input); });
        // The constructor put the stretch in first, so inserting at 0 and then 1 keeps the cards
        // ahead of it, at the leading edge and in the order of the list.
        m_suggestions->insertWidget(int(i), card);
        // Shown now, so the row is measured with it.
        card->show();
    }
    // Tab reaches the cards where they show, not after the window's rest.
    TabOrder::follow(m_suggestionsContent, suggestionCards());
    // Measured after the cards are in place, and again for each new pair, as their heights may
    // differ. The hint includes the 8 pixels above and below that the shadow needs, so cards 50
    // high give a row of 66.
    m_suggestionsRow->setFixedHeight(m_suggestionsContent->sizeHint().height());
}

void SlidesAgentInspectorContentView::refreshChrome()
{
    // Runs on each resize and once at construction. The comparison is strict, so a panel exactly
    // at the minimum already hides these three. The conversation, the empty state and the error
    // row are left as they are.
    const bool tall = height() > chromeMinimumHeight;
    m_inputCapsule->setVisible(tall);
    m_settingsLine->setVisible(tall);
    m_suggestionsRow->setVisible(tall);
}

} // namespace ovrin
