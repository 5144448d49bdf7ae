#pragma once

#include "assistant/AgentSuggestedRequest.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ovrin {

class DirectorSettingsLine;
class InteractiveHoverModifier;
class KeyedWidgetList;
class MessageBubbleView;
class PresentationViewModel;
class SlidesPolisherViewModel;
class ThinkingIndicatorView;
class WidgetEffect;

// The slides-mode Director tab: the chat of the window's polisher as bubbles kept by message
// id (only the last 50), the thinking indicator while a request waits, the error row, the
// input capsule with its send button (a Cancel button in its place while a message is under
// way; Escape in the tab cancels too) and the Director settings line. An empty chat shows the
// mark and the two suggested requests of the stored personality. Input, settings line and
// suggestions show only when the panel is taller than 200. Everything it does goes to the
// chat view model or its streaming controller; a reveal tick touches only the revealed bubble.
class SlidesAgentInspectorContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxShownMessages = 50;
    static constexpr int chromeMinimumHeight = 200;
    static constexpr int messageSpacing = 12;
    // The thinking indicator comes and goes with a fade of this length.
    static constexpr double indicatorFadeSeconds = 0.2;
    static constexpr double enabledSendOpacity = 1.0;
    static constexpr double disabledSendOpacity = 0.7;
    static inline const QStringList thinkingSymbols{QStringLiteral("circle.fill"), QStringLiteral("seal.fill"),
                                                    QStringLiteral("triangle.fill"), QStringLiteral("oval.fill"),
                                                    QStringLiteral("square.fill")};

    SlidesAgentInspectorContentView(PresentationViewModel* viewModel, SlidesPolisherViewModel& chat,
                                    double textSize = 15,
                                    QList<AgentSuggestedRequest> suggestedRequestCards = AgentSuggestedRequest::standard(),
                                    QWidget* parent = nullptr);

    double textSize() const { return m_textSize; }
    SlidesPolisherViewModel& chat() const { return m_chat; }
    const QList<AgentSuggestedRequest>& suggestedRequestCards() const { return m_suggestedRequestCards; }
    // The two requests the empty state offers for the stored personality.
    QList<AgentSuggestedRequest> shownSuggestions() const;

    QLineEdit* inputField() const { return m_input; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* cancelButton() const { return m_cancel; }
    double sendButtonOpacity() const;
    InteractiveHoverModifier* sendHover() const { return m_sendHover; }
    KeyedWidgetList* messageList() const { return m_messages; }
    MessageBubbleView* bubble(const QUuid& messageId) const;
    QScrollArea* conversationArea() const { return m_scroll; }
    QWidget* emptyState() const { return m_empty; }
    QWidget* inputCapsule() const { return m_inputCapsule; }
    DirectorSettingsLine* settingsLine() const { return m_settingsLine; }
    QWidget* suggestionsRow() const { return m_suggestionsRow; }
    // The suggested request cards shown now, in order.
    QList<QWidget*> suggestionCards() const;
    // Null while no request waits.
    ThinkingIndicatorView* thinkingIndicator() const { return m_indicator; }
    QWidget* errorRow() const { return m_errorRow; }
    QLabel* errorTitle() const { return m_errorTitle; }
    QLabel* errorDetail() const { return m_errorDetail; }
    QPushButton* retryButton() const { return m_retry; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void send();
    void retry();
    void refreshMessages();
    void refreshReveal();
    void refreshRevealCounts();
    void refreshIndicator();
    void refreshErrorRow();
    void refreshSendButton();
    void refreshSuggestions();
    void refreshChrome();
    void setUpBubble(MessageBubbleView* bubble, const QUuid& messageId);

    QPointer<PresentationViewModel> m_viewModel;
    SlidesPolisherViewModel& m_chat;
    double m_textSize;
    QList<AgentSuggestedRequest> m_suggestedRequestCards;
    bool m_followsBottom = true;

    QScrollArea* m_scroll;
    QVBoxLayout* m_conversation;
    KeyedWidgetList* m_messages;
    ThinkingIndicatorView* m_indicator = nullptr;
    QWidget* m_errorRow;
    QLabel* m_errorTitle;
    QLabel* m_errorDetail;
    QPushButton* m_retry;
    QWidget* m_empty;
    QWidget* m_suggestionsRow;
    QWidget* m_suggestionsContent;
    QHBoxLayout* m_suggestions;
    QWidget* m_inputCapsule;
    QLineEdit* m_input;
    QPushButton* m_send;
    QPushButton* m_cancel;
    WidgetEffect* m_sendEffect;
    InteractiveHoverModifier* m_sendHover;
    DirectorSettingsLine* m_settingsLine;
};

} // namespace ovrin
