/*
 * Drives the assistant's chat panel, its settings line and its thinking indicator as a user would,
 * with typed keys, clicks and resizes, and checks what the widgets then show. Text goes from the
 * input field into the chat view model, whose request a scripted backend or a local raw server
 * receives; the reply becomes a message, and a streaming controller reveals it word by word in its
 * bubble. The fixture builds document, editor model, chat and panel in that order, as each takes
 * an earlier one. Replies have to be scripted before the send that uses them. Several tests also
 * save a picture of the state they reach.
 */
#include "AssistantTestSupport.h"
#include "director/PolisherTestSupport.h"

#include "assistant/DirectorSettingsLine.h"
#include "assistant/MessageBubbleView.h"
#include "assistant/NarrativeAgentInspectorContentView.h"
#include "assistant/SlidesAgentInspectorContentView.h"
#include "assistant/SlidesPolisherViewModel.h"
#include "assistant/ThinkingIndicatorView.h"
#include "director/DirectorInterventionLevel.h"
#include "director/DirectorPersonality.h"
#include "document/PresentationDocument.h"
#include "model/Presentation.h"
#include "platform/NamedColors.h"
#include "support/Motions.h"
#include "support/ClippedTexts.h"
#include "support/RawHttpServer.h"
#include "support/Snapshot.h"
#include "support/UiTest.h"
#include "ui/InteractiveHoverModifier.h"
#include "ui/KeyedWidgetList.h"
#include "ui/SymbolTransition.h"
#include "ui/Transition.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

// Raises the timer's signal by hand, so directly connected slots have run by the time this returns
// and no test waits out a real interval. The assertion fails if the signal can't be invoked by
// that name; being in a helper, it ends only the helper and not the calling test.
void tick(QTimer& timer) { ASSERT_TRUE(QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection)); }

// Builds the body of a polisher reply. Without groups the "actionGroups" key is left out
// altogether, and not sent as an empty array, so a plain answer is text alone.
QJsonObject reply(const QString& message, const QJsonArray& groups = {})
{
    QJsonObject body{{"conversationId", "c-1"}, {"requiresAction", false}, {"message", message}};
    if (!groups.isEmpty())
        body.insert("actionGroups", groups);
    return body;
}

// A chat panel on the polisher of a small talk, with the stand-in answering.
class ChatPanelTest : public PolisherTest {
protected:
    // googletest finds this by name on the fixture class, so this is the suite set-up that runs
    // for these tests, and it goes straight to UiTest's.
    static void SetUpTestSuite() { UiTest::SetUpTestSuite(); }

    void SetUp() override
    {
        PolisherTest::SetUp();
        // Stored before the document is built on the next line, so the setting is already in place
        // when the document comes into being.
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
        document = std::make_unique<PresentationDocument>(talk.presentation);
        editorModel = std::make_unique<PresentationViewModel>(talk.presentation, document.get());
        // The short intervals let a reveal run out within a test's time. The controller is handed
        // over here and never deleted by the fixture; tests reach it through the chat.
        chat = std::make_unique<SlidesPolisherViewModel>(editorModel.get(), service(),
                                                         new StreamingController(5ms, 5ms, 50ms, 5ms));
        panel = std::make_unique<SlidesAgentInspectorContentView>(editorModel.get(), *chat);
        panel->resize(320, 560);
        panel->show();
    }

    // Goes past the input field and sets the text on the view model. It returns once the send has
    // finished, which can be before the reply's reveal has, so tests that look at a reveal under
    // way call this and not exchange().
    void send(const QString& text)
    {
        chat->setUserInput(text);
        await(chat->sendMessage());
    }
    // Sends and lets the reply's reveal run out.
    void exchange(const QString& text, const QJsonObject& answer)
    {
        // The answer has to be queued first, as the request goes out within send().
        script(answer);
        send(text);
        // No streaming message id means that no reveal is running. A reveal that takes more than 5
        // seconds fails here, so exchange() suits only controllers with short intervals.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chat->streamingController().streamingMessageId(); }, 5000));
    }
    void returnKey() { QTest::keyClick(panel->inputField(), Qt::Key_Return); }
    // Reads the titles by accessible name, so the tests that use it also check what a screen
    // reader is given.
    QStringList cardTitles() const
    {
        QStringList titles;
        for (QWidget* card : panel->suggestionCards())
            titles.append(card->accessibleName());
        return titles;
    }
    QImage picture(const QString& name) { return snapshot(panel.get(), name); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // panel goes before the chat and the editor model it was built on, and the document goes last.
    std::unique_ptr<PresentationDocument> document;
    std::unique_ptr<PresentationViewModel> editorModel;
    std::unique_ptr<SlidesPolisherViewModel> chat;
    std::unique_ptr<SlidesAgentInspectorContentView> panel;
};

} // namespace

// Both panels sit on one editor model and read one settings store. The checks come straight after
// each write, with no events processed in between, so a line that caught up only on a later pass
// of the event loop would fail.
TEST_F(ChatPanelTest, SettingsNamesFollowTheStoredValuesInBothPanels)
{
    NarrativeAgentInspectorContentView arcPanel(editorModel.get());
    const auto lines = {arcPanel.settingsLine(), panel->settingsLine()};
    for (DirectorSettingsLine* line : lines) {
        EXPECT_EQ(line->levelName(), "Balanced");
        EXPECT_EQ(line->personalityName(), "Coach");
    }
    EXPECT_EQ(arcPanel.settingsLine()->symbolColour(), NamedColors::curtainRed());
    EXPECT_EQ(panel->settingsLine()->symbolColour(), NamedColors::accentColor());

    // Levels 0, 1 and 2 are Minimal, Balanced and Assertive; personalities 0 to 3 are Coach,
    // Critic, Storyteller and Producer. A value outside its range falls back to the default on its
    // own: 7 and 9, or -1 and -1, give Balanced and Coach.
    const struct {
        qint64 level;
        qint64 personality;
        const char* levelName;
        const char* personalityName;
    } cases[] = {
        {0, 1, "Minimal", "Critic"}, {2, 2, "Assertive", "Storyteller"}, {1, 3, "Balanced", "Producer"},
        {7, 9, "Balanced", "Coach"}, {-1, -1, "Balanced", "Coach"},      {2, 0, "Assertive", "Coach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelName);
        // Set live, as the preferences window does.
        defaults.store().setInt(DirectorInterventionLevel::settingKey, c.level);
        defaults.store().setInt(DirectorPersonality::settingKey, c.personality);
        for (DirectorSettingsLine* line : lines) {
            EXPECT_EQ(line->levelName(), c.levelName);
            EXPECT_EQ(line->personalityName(), c.personalityName);
        }
    }
    // The last row left the level at 2, so the picture shows Assertive with Producer, neither of
    // them a default.
    defaults.store().setInt(DirectorPersonality::settingKey, 3);
    arcPanel.resize(300, 500);
    saveSnapshot(arcPanel.grab().toImage(), "director-arc-panel");
}

// Starts on the circle, so five ticks pass through the four other symbols and the fifth comes
// round to the circle again. The timer has to run only between show() and hide(), so that a hidden
// indicator causes no wake-ups.
TEST(ThinkingIndicator, CyclesItsSymbolsWhileShownOnly)
{
    ThinkingIndicatorView indicator(QStringLiteral("Thinking..."), 15, SlidesAgentInspectorContentView::thinkingSymbols);
    EXPECT_EQ(indicator.currentSymbol(), "circle.fill");
    EXPECT_FALSE(indicator.timer().isActive());
    indicator.show();
    EXPECT_TRUE(indicator.timer().isActive());
    EXPECT_EQ(indicator.timer().interval(), 1000);
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
        tick(indicator.timer());
        seen.append(indicator.currentSymbol());
        // On screen each change is the replace animation.
        EXPECT_TRUE(indicator.symbolTransition().isReplacing());
        EXPECT_EQ(indicator.symbolTransition().symbol(), indicator.currentSymbol());
    }
    EXPECT_EQ(seen, (QStringList{"seal.fill", "triangle.fill", "oval.fill", "square.fill", "circle.fill"}));
    indicator.hide();
    EXPECT_FALSE(indicator.timer().isActive());

    // An empty list has nothing to step to: a tick must still be harmless, leave the current
    // symbol empty and keep the symbol's widget hidden.
    ThinkingIndicatorView bare(QStringLiteral("Thinking..."), 15, {});
    bare.show();
    tick(bare.timer());
    EXPECT_EQ(bare.currentSymbol(), "");
    EXPECT_TRUE(bare.findChild<QWidget*>("thinkingSymbol")->isHidden());
}

// The limit is strict: at 200 the three parts are hidden, at 201 they show. The 201 case comes
// last, so it also proves that they come back after being hidden. The empty state stays at each
// height.
TEST_F(ChatPanelTest, InputSettingsAndSuggestionsNeedMoreThan200)
{
    // isHidden() tells whether the widget itself was hidden, whatever its parents are, which is
    // why these checks use it rather than isVisible().
    for (const auto& [height, shown] : {std::pair{200, false}, std::pair{120, false}, std::pair{201, true}}) {
        SCOPED_TRACE(height);
        panel->resize(320, height);
        EXPECT_EQ(!panel->inputCapsule()->isHidden(), shown);
        EXPECT_EQ(!panel->settingsLine()->isHidden(), shown);
        EXPECT_EQ(!panel->suggestionsRow()->isHidden(), shown);
        EXPECT_FALSE(panel->emptyState()->isHidden());
    }
}

TEST_F(ChatPanelTest, EmptyStateCardsFollowThePersonality)
{
    // No stored value, 0, and the values out of range, 4 and -1, all lead to the same default pair
    // of cards; only 1, 2 and 3 have pairs of their own.
    const struct {
        std::optional<qint64> stored;
        QStringList titles;
    } cases[] = {
        {std::nullopt, {"Clarify the message", "Smooth the flow"}}, {0, {"Clarify the message", "Smooth the flow"}},
        {1, {"Cut the noise", "Sharpen the point"}},                 {2, {"Shape the moment", "Change the tone"}},
        {3, {"Make it hit", "Move it"}},                             {4, {"Clarify the message", "Smooth the flow"}},
        {-1, {"Clarify the message", "Smooth the flow"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titles.join(", ").toStdString());
        // Removing the key is a case apart from storing 0: it is the state of a user who never
        // chose a personality.
        if (c.stored)
            defaults.store().setInt(DirectorPersonality::settingKey, *c.stored);
        else
            defaults.store().remove(DirectorPersonality::settingKey);
        EXPECT_EQ(cardTitles(), c.titles);
    }
    defaults.store().remove(DirectorPersonality::settingKey);
    picture("director-chat-empty");
}

// A huge paste into the message is cut to what a presentation's text holds.
TEST_F(ChatPanelTest, AHugePastedMessageIsCutToWhatAPresentationsTextHolds)
{
    // Eight characters 150,000 times make 1,200,000. left() returns the whole string if the limit
    // is longer than that, so the text has to stay longer than maxTextLength for the cut to be
    // tested.
    const QString huge = QStringLiteral("tighten ").repeated(150000);
    QApplication::clipboard()->setText(huge);
    panel->inputField()->setFocus();
    panel->inputField()->paste();
    EXPECT_EQ(chat->userInput(), huge.left(Presentation::maxTextLength));
}

TEST_F(ChatPanelTest, ACardFillsTheInputAndSendsNothing)
{
    defaults.store().setInt(DirectorPersonality::settingKey, 1);
    // Typed first to show that a card replaces what is in the field and does not append to it.
    QTest::keyClicks(panel->inputField(), "half typed");
    // Fetched after the personality is stored, because the cards follow it; the title check makes
    // sure that the click lands on the card whose text is expected below.
    QWidget* card = panel->suggestionCards().first();
    ASSERT_EQ(card->accessibleName(), "Cut the noise");
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(chat->userInput(), QStringLiteral("Help me remove what doesn\u2019t belong"));
    EXPECT_EQ(panel->inputField()->text(), chat->userInput());
    // Gives the event loop time to start a request, so that an unwanted send would show up in the
    // two checks after it.
    QTest::qWait(20);
    EXPECT_TRUE(polisherRequests().isEmpty());
    EXPECT_TRUE(chat->session().messages.isEmpty());
}

// The cards are stops of Tab in the order they show, and Space takes one as a click does.
TEST_F(ChatPanelTest, TheKeysReachTheCardsInTheirOrder)
{
    defaults.store().setInt(DirectorPersonality::settingKey, 1);
    const QList<QWidget*> cards = panel->suggestionCards();
    ASSERT_GE(cards.size(), 2);
    // Qt's focus chain is a ring that also holds widgets Tab doesn't stop at, so the walk passes
    // over those. Coming back to the start ends it, so it can't loop for ever when there is no
    // other stop.
    const auto nextStop = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (next != from && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_TRUE(cards[0]->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(nextStop(cards[0]), cards[1]);
    QTest::keyClick(cards[1], Qt::Key_Space);
    EXPECT_EQ(chat->userInput(), QStringLiteral("Help me focus this on what actually matters"));
}

TEST_F(ChatPanelTest, SendButtonAndReturnFollowCanSend)
{
    // Enabled state, opacity and hover scale have to change together: 1.0 and 1.02 when a message
    // can go, 0.7 and 0.97 when it can't.
    const auto expectSendable = [&](bool sendable) {
        EXPECT_EQ(panel->sendButton()->isEnabled(), sendable);
        EXPECT_DOUBLE_EQ(panel->sendButtonOpacity(), sendable ? 1.0 : 0.7);
        EXPECT_DOUBLE_EQ(panel->sendHover()->scale(), sendable ? 1.02 : 0.97);
    };
    expectSendable(false);
    // Spaces alone are no message: the button stays off, and Return, which doesn't pass through
    // the button, must send nothing either.
    QTest::keyClicks(panel->inputField(), "   ");
    expectSendable(false);
    returnKey();
    QTest::qWait(20);
    EXPECT_TRUE(polisherRequests().isEmpty());

    QTest::keyClicks(panel->inputField(), "Tighten it");
    // The model keeps the leading spaces as typed; they only don't count towards whether the text
    // can be sent.
    EXPECT_EQ(chat->userInput(), "   Tighten it");
    expectSendable(true);
    script(reply(QStringLiteral("Done.")), 200);
    returnKey();
    // The key press only starts the send, so the busy state is waited for. While it lasts the
    // button is off but the field stays enabled, so the user can go on typing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isProcessing(); }, 10000));
    expectSendable(false);
    EXPECT_TRUE(panel->inputField()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat->isProcessing(); }, 5000));
    // Exactly one request also proves that the earlier Return on spaces sent nothing late.
    EXPECT_EQ(polisherRequests().size(), 1);
    EXPECT_EQ(panel->inputField()->text(), "");
}

// The input shows that it has the keys by the accent round its capsule, not by its caret alone.
TEST_F(ChatPanelTest, TheInputWithTheKeysShowsTheAccentRoundItsCapsule)
{
    // Qt gives keyboard focus only within the active window, so without this wait the focused look
    // might never appear.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    QWidget* capsule = panel->inputField()->parentWidget();
    const auto accentPixels = [capsule] {
        const QImage image = capsule->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += near(image.pixelColor(x, y), NamedColors::accentColor(), 16);
        return count;
    };
    panel->setFocus();
    // Counts the accent the capsule has without focus, so that the comparison below measures only
    // what focus adds.
    const int without = accentPixels();
    panel->inputField()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    // An outline has a top and a bottom edge, so even one pixel thick it adds close to twice the
    // capsule's width. Asking for more than one width is too much for a caret yet leaves room for
    // rounded corners and blended pixels.
    EXPECT_GT(accentPixels(), without + capsule->width()) << without;
    picture(QStringLiteral("chat-input-focused"));
}

TEST_F(ChatPanelTest, ShowsOnlyTheLast50MessagesAndKeepsBubblesById)
{
    // Each exchange adds a question and an answer, so 25 of them give 50 messages: the list is
    // exactly full and nothing has been dropped yet.
    for (int i = 0; i < 25; ++i)
        exchange(QStringLiteral("Question %1").arg(i), reply(QStringLiteral("Answer %1").arg(i)));
    ASSERT_EQ(chat->session().messages.size(), 50);
    EXPECT_EQ(panel->messageList()->ids().size(), 50);
    EXPECT_EQ(panel->messageList()->ids().first(), chat->session().messages.first().id);
    EXPECT_TRUE(panel->emptyState()->isHidden());

    // The view follows the bottom only while the user is there.
    QScrollBar* bar = panel->conversationArea()->verticalScrollBar();
    // Without a range to scroll, top and bottom would be the same value and the checks below would
    // prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Stands for a user reading older messages: the next reply must not pull the view away from
    // the top.
    bar->setValue(0);
    exchange(QStringLiteral("Read back"), reply(QStringLiteral("Scrolled up.")));
    EXPECT_EQ(bar->value(), 0);
    bar->setValue(bar->maximum());
    exchange(QStringLiteral("And down"), reply(QStringLiteral("At the bottom.")));
    // The scroll range grows only when the new bubble is laid out, so pending events are run
    // before the position is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());

    // This is the last of 54 messages, index 53. Three more exchanges make 60, of which the list
    // shows 10 to 59, so this one is still in it and must keep the very same widget rather than a
    // rebuilt one.
    const QUuid kept = chat->session().messages.last().id;
    QWidget* keptBubble = panel->messageList()->widget(kept);
    for (int i = 27; i < 30; ++i)
        exchange(QStringLiteral("Question %1").arg(i), reply(QStringLiteral("Answer %1").arg(i)));
    ASSERT_EQ(chat->session().messages.size(), 60);
    const QList<QUuid>& ids = panel->messageList()->ids();
    ASSERT_EQ(ids.size(), 50);
    EXPECT_EQ(ids.first(), chat->session().messages[10].id);
    EXPECT_EQ(ids.last(), chat->session().messages.last().id);
    EXPECT_EQ(panel->messageList()->widget(kept), keptBubble);
}

TEST_F(ChatPanelTest, BubblesNotUnderRevealShowEverythingAndTheRevealedOneFollowsTheController)
{
    // Names a real slide and block of the talk, and its group has autoApply off, so the reply
    // brings a proposed change along with its text.
    const QJsonObject update{{"type", "updateTextBlock"}, {"slideId", json::uuidText(talk.four().id)},
                             {"blockId", json::uuidText(talk.blockOfFour(1))}, {"newContent", "Sharper B"}};
    const QJsonArray groups{QJsonObject{{"autoApply", false}, {"actions", QJsonArray{update}}}};
    exchange(QStringLiteral("And the close?"), reply(QStringLiteral("The close already lands well.")));
    exchange(QStringLiteral("Make slide one sharper"),
             reply(QStringLiteral("Here is a sharper second line for the opening slide."), groups));
    // A copy, as the chat and its session are replaced further down.
    const ChatMessage first = chat->session().messages.last();
    MessageBubbleView* firstBubble = panel->bubble(first.id);
    ASSERT_NE(firstBubble, nullptr);
    EXPECT_FALSE(firstBubble->isStreaming());
    EXPECT_EQ(firstBubble->shownText(), first.content);
    // The group faded in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(panel.get()); }, 10000));
    picture("director-chat-conversation");

    // A slow reveal of the next reply: the old bubble stays whole, the new one follows the counts.
    auto* slow = new StreamingController(std::chrono::hours(1), std::chrono::hours(1), 50ms, 5ms);
    chat = std::make_unique<SlidesPolisherViewModel>(editorModel.get(), service(), slow);
    panel = std::make_unique<SlidesAgentInspectorContentView>(editorModel.get(), *chat);
    panel->resize(320, 560);
    panel->show();
    script(reply(QStringLiteral("one two three four five six")));
    // Uses send() and not exchange(): with intervals of an hour the reveal doesn't end by itself,
    // and the wait for its end would time out.
    send(QStringLiteral("Again"));
    const ChatMessage& latest = chat->session().messages.last();
    MessageBubbleView* revealed = panel->bubble(latest.id);
    ASSERT_NE(revealed, nullptr);
    EXPECT_TRUE(revealed->isStreaming());
    // The expected text is worked out from the controller's own count, so the check holds however
    // many words are visible at this moment.
    EXPECT_EQ(revealed->shownText(), StreamingController::revealedText(StreamingController::splitWords(latest.content),
                                                                        slow->visibleWordCount()));
    MessageBubbleView* question = panel->bubble(chat->session().messages.first().id);
    EXPECT_FALSE(question->isStreaming());
    EXPECT_EQ(question->shownText(), "Again");
    // Ends the reveal at once. The same bubble has to fill up to the whole text in place; a new
    // widget for the same id would fail the last check.
    slow->skipStreaming();
    EXPECT_EQ(revealed->shownText(), latest.content);
    EXPECT_EQ(panel->bubble(latest.id), revealed);
}

// Every bubble is as high as its text at the width it is shown at: a message of the user's
// that wraps at the chat's width (the bubble narrower than the row it stands in) and the
// reply under it with its group, at the panel's least, default and a wide width. Run at
// scale 1 and 2.
TEST_F(ChatPanelTest, EveryBubbleIsAsHighAsItsTextAtItsWidth)
{
    // The new text is long on purpose, so that the group under the reply has to wrap as well.
    const QJsonObject update{{"type", "updateTextBlock"}, {"slideId", json::uuidText(talk.four().id)},
                             {"blockId", json::uuidText(talk.blockOfFour(1))},
                             {"newContent", "What would you do if the water came back tonight, and nobody had planned for it?"}};
    const QJsonArray groups{QJsonObject{{"autoApply", false}, {"actions", QJsonArray{update}}}};
    exchange(QStringLiteral("use context and mystery, expand auto"),
             reply(QStringLiteral("Mystery first, then the context that answers it: the second slide now opens on "
                                  "the question and the third gives the facts."),
                   groups));
    const ChatMessage question = chat->session().messages.first();
    auto* text = panel->bubble(question.id)->findChild<QLabel*>(QStringLiteral("messageText"));
    ASSERT_TRUE(text);
    for (const int width : {275, 320, 380, 600}) {
        SCOPED_TRACE(width);
        panel->resize(width, 560);
        // A bubble or group still in motion may not have its final height, so measuring waits
        // until the panel is still.
        ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(panel.get()); }, 10000));
        // Joined into one string so that a failure prints the very texts that are cut off.
        EXPECT_EQ(clippedTexts(panel.get()).join(u'\n').toStdString(), "");
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        picture(QStringLiteral("director-chat-wrapped-question-%1-x%2").arg(width).arg(panel->devicePixelRatio()));
    }
    // At the panel's least width the question takes two lines.
    panel->resize(275, 560);
    QApplication::processEvents();
    // Two line spacings plus the label's margin above and below: with a spacing of 16 and a margin
    // of 4, for instance, at least 40. This makes sure that the question really wraps, so the loop
    // above tested more than single lines.
    EXPECT_GE(text->height(), 2 * text->fontMetrics().lineSpacing() + 2 * text->margin());
}

TEST_F(ChatPanelTest, TheIndicatorShowsOnlyWhileARequestWaits)
{
    EXPECT_EQ(panel->thinkingIndicator(), nullptr);
    // The 400 ms delay keeps the request open long enough for the indicator to be seen.
    backend.scriptReply(LocalBackend::ScriptedReply{200, json::compact(reply(QStringLiteral("Done."))), 400ms,
                                                    QStringLiteral("/polisher"), {}});
    chat->setUserInput(QStringLiteral("Shorter"));
    panel->sendButton()->click();
    // The indicator exists only while it is needed: the accessor returns null when there is none,
    // so the tests compare the pointer and not its visibility.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->thinkingIndicator() != nullptr; }, 10000));
    EXPECT_TRUE(chat->isProcessing());
    EXPECT_EQ(panel->thinkingIndicator()->text(), chat->streamingController().loadingText());
    EXPECT_TRUE(panel->thinkingIndicator()->timer().isActive());
    // It fades in, and fades out as a picture once the reply is there; nothing stays behind.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !panel->thinkingIndicator() || !Transition::isEntering(panel->thinkingIndicator()); }, 10000));
    picture("director-chat-thinking");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat->isProcessing(); }, 5000));
    // Null as soon as the request ends, although the fade may still be running; the wait after it
    // lets that fade finish.
    EXPECT_EQ(panel->thinkingIndicator(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(panel.get()); }, 10000));
}

TEST_F(ChatPanelTest, CancelOrEscapeStopsAWaitingMessageAndTheSendButtonComesBack)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // This server takes the request and never answers, so only the cancel can end the
        // processing. Each round has its own, so its counts start from zero.
        test::RawHttpServer server(test::RawHttpServer::Behaviour::silent);
        // The panel was built on the chat, so it has to go before the chat is replaced.
        panel.reset();
        chat = std::make_unique<SlidesPolisherViewModel>(
            editorModel.get(), SlidesPolisherService(server.baseURL(), [this] { return state; }),
            new StreamingController(5ms, 5ms, 50ms, 5ms));
        panel = std::make_unique<SlidesAgentInspectorContentView>(editorModel.get(), *chat);
        panel->resize(320, 560);
        panel->show();
        EXPECT_FALSE(panel->cancelButton()->isVisible());

        panel->inputField()->setFocus();
        QTest::keyClicks(panel->inputField(), "Shorter");
        panel->sendButton()->click();
        // Cancelling waits until the request has reached the server; earlier there might be no
        // connection for the last check to see closed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == 1; }, 10000));
        EXPECT_TRUE(panel->cancelButton()->isVisible());
        EXPECT_FALSE(panel->sendButton()->isVisible());
        ASSERT_NE(panel->thinkingIndicator(), nullptr);
        if (!escape)
            picture("director-chat-cancel");

        if (escape)
            QTest::keyClick(panel->inputField(), Qt::Key_Escape);
        else
            panel->cancelButton()->click();
        // Both ways of stopping have to lead to the same state: Send is back in place of Cancel,
        // no error is shown, the text is in the field for another try and no message stays in the
        // conversation.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chat->isProcessing(); }, 5000));
        EXPECT_FALSE(panel->cancelButton()->isVisible());
        EXPECT_TRUE(panel->sendButton()->isVisible());
        EXPECT_TRUE(panel->sendButton()->isEnabled());
        EXPECT_EQ(panel->thinkingIndicator(), nullptr);
        EXPECT_FALSE(panel->errorRow()->isVisible());
        EXPECT_EQ(panel->inputField()->text(), "Shorter");
        EXPECT_TRUE(panel->emptyState()->isVisible());
        // Proves that the cancel reaches the network and doesn't just reset the panel: the client
        // has to drop its connection.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() == 1; }, 5000));
    }
}

TEST_F(ChatPanelTest, ASendThatFailsBeforeTheFirstMessageShowsItsError)
{
    // A talk without slides: Send finds no story block to polish, and the chat stays empty.
    Presentation bare = talk.presentation;
    // Works on a copy of the presentation. With no slide tied to any block, the lookup for the
    // selected slide finds nothing, and the send fails before a message is added.
    for (StorySection& section : bare.arc.sections) {
        for (StoryBlock& block : section.blocks)
            block.slides.clear();
    }
    editorModel->setPresentation(bare);
    ASSERT_TRUE(panel->emptyState()->isVisible());
    QTest::keyClicks(panel->inputField(), QStringLiteral("Tighten this"));
    panel->sendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->errorMessage().has_value(); }, 5000));
    EXPECT_TRUE(chat->session().messages.isEmpty());
    EXPECT_TRUE(panel->emptyState()->isVisible());
    EXPECT_TRUE(panel->errorRow()->isVisible());
    EXPECT_TRUE(panel->errorDetail()->isVisible());
    EXPECT_EQ(panel->errorDetail()->text(), "Could not determine current story block");
    // The row's own geometry is relative to its parent, so it is mapped to the panel to check that
    // the row lies wholly inside it and doesn't run down into the input capsule.
    const QRect shown(panel->errorRow()->mapTo(panel.get(), QPoint()), panel->errorRow()->size());
    EXPECT_TRUE(panel->rect().contains(shown));
    EXPECT_LE(shown.bottom(), panel->inputCapsule()->geometry().top());
    picture("director-chat-error-without-messages");
}

// Goes through the row's states in turn: hidden at first, a failed request with heading and Retry,
// hidden during and after a retry that succeeds, a failure without a request, and hidden again
// after a good send.
TEST_F(ChatPanelTest, TheErrorRowByState)
{
    EXPECT_TRUE(panel->errorRow()->isHidden());

    // A failed request: the heading, its text and Retry.
    script(QJsonObject{}, 500);
    send(QStringLiteral("Hello"));
    ASSERT_TRUE(chat->lastRequestFailed());
    EXPECT_FALSE(panel->errorRow()->isHidden());
    EXPECT_FALSE(panel->errorTitle()->isHidden());
    EXPECT_EQ(panel->errorTitle()->text(), "Failed to get response");
    EXPECT_FALSE(panel->retryButton()->isHidden());
    // The model's message carries the heading as a prefix. The panel splits it, so the title shows
    // "Failed to get response" and the detail only "Server error (code 500)", and nothing is said
    // twice.
    EXPECT_EQ(chat->errorMessage(), "Failed to get response: Server error (code 500)");
    EXPECT_EQ(panel->errorDetail()->text(), "Server error (code 500)");
    EXPECT_FALSE(panel->errorDetail()->isHidden());
    picture("director-chat-error");

    // Retry hides it while the new request runs.
    backend.scriptReply(LocalBackend::ScriptedReply{200, json::compact(reply(QStringLiteral("Fine."))), 300ms,
                                                    QStringLiteral("/polisher"), {}});
    panel->retryButton()->click();
    // The scripted 300 ms delay leaves time to catch the retry in flight, when the old error must
    // already be gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isProcessing(); }, 10000));
    EXPECT_TRUE(panel->errorRow()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat->isProcessing(); }, 5000));
    EXPECT_TRUE(panel->errorRow()->isHidden());

    // A failure that is no failed request: its text alone, no Retry, until the next send.
    editorModel->setSelectedSlideIndex(3);
    send(QStringLiteral("Where am I?"));
    // With slide index 3 selected, the send finds no story block and stops before any request.
    // Retry belongs to failed requests only, so it and the heading stay hidden here.
    ASSERT_FALSE(chat->lastRequestFailed());
    ASSERT_TRUE(chat->errorMessage());
    EXPECT_FALSE(panel->errorRow()->isHidden());
    EXPECT_TRUE(panel->errorTitle()->isHidden());
    EXPECT_TRUE(panel->retryButton()->isHidden());
    EXPECT_EQ(panel->errorDetail()->text(), "Could not determine current story block");
    // Back on the first slide the same question goes through, which shows that a successful send
    // clears the earlier error.
    editorModel->setSelectedSlideIndex(0);
    script(reply(QStringLiteral("Here.")));
    send(QStringLiteral("Where am I?"));
    EXPECT_TRUE(panel->errorRow()->isHidden());
}
