/*
 * Drives the chat views from a whole message bubble down to a single action row, checking what a
 * reveal shows, when rows are built, what follows from a group's result and how changes are
 * animated. The tests set views up through their setters against the presentation in the shared
 * fixture, then read back visibility, text, signals or geometry. Checks made straight after a
 * setter or click see the state before any later event loop turn; work left to later turns or to
 * animations is waited for, up to ten seconds.
 */
#include "AssistantTestSupport.h"

#include "assistant/ActionGroupView.h"
#include "assistant/AgentActionView.h"
#include "assistant/ActionDetailView.h"
#include "assistant/MessageBubbleView.h"
#include "assistant/RevealTextView.h"
#include "assistant/StreamingController.h"
#include "platform/NamedColors.h"
#include "support/Motions.h"
#include "support/ShownText.h"
#include "support/UiTest.h"
#include "ui/ClipBox.h"
#include "ui/Transition.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// isVisibleTo asks whether the widget would show if the outer one did, so this works on views that
// were never shown on screen. A null widget counts as not shown, which means a false result alone
// does not prove that the widget exists.
bool shown(const QWidget* widget, const QWidget* within)
{
    return widget && widget->isVisibleTo(within);
}

// Matches the whole caption, so "Approve" does not find "Approve All", and skips hidden buttons.
// Null therefore means that no such button is on view, whether it is hidden or was never made.
QPushButton* button(const QWidget* within, const QString& text)
{
    for (QPushButton* candidate : within->findChildren<QPushButton*>()) {
        if (candidate->text() == text && candidate->isVisibleTo(within))
            return candidate;
    }
    return nullptr;
}

} // namespace

class ChatViewsTest : public UiTest {
protected:
    ChatViewsTest()
    {
        // The block keeps its id but takes the very text, type and alignment that update() carries
        // as the old state, so the edit agrees with the presentation it is drawn against.
        talk.presentation.arc.sections[0].blocks[0].slides[0].blocks[0] =
            TextBlock{talk.blockOfFour(0), BlockType::h1, ContentAlignment::leading, "Why stories work", std::nullopt};
    }

    // Each call makes a new action id, so two calls yield two distinct actions. A test that looks
    // up a row must take the id from the group it built, not from a second call.
    AgentAction update() const
    {
        return UpdateTextBlock{QUuid::createUuid(), talk.four().id, talk.blockOfFour(0), "Why stories work",
                               BlockType::h1, ContentAlignment::leading, "Stories make data stick",
                               std::nullopt, std::nullopt};
    }
    AgentAction create() const
    {
        return CreateTextBlock{QUuid::createUuid(), talk.four().id, "Three facts, one story", BlockType::body,
                               ContentAlignment::leading, std::nullopt};
    }
    AgentAction removeSlide() const { return RemoveSlide{QUuid::createUuid(), talk.lone().id}; }

    SmallTalk talk;
};

TEST_F(ChatViewsTest, AReplyShowsItsRevealedWordsAndGroupsOnly)
{
    // The uneven spaces are deliberate: they tell apart the text put together from revealed words,
    // which has single spaces, from the finished text, which keeps the content as written.
    const ChatMessage message = chatMessage(ChatMessage::Role::assistant, "  One two  three four five six ",
                                            {actionGroup({update()}), actionGroup({create()})});
    MessageBubbleView bubble;
    bubble.setMessage(message, talk.presentation);
    bubble.setStreaming(true);
    bubble.setVisibleWordCount(2);
    bubble.setVisibleActionGroupCount(0);
    ActionGroupView* first = bubble.groupView(message.actionGroups[0].id);
    ActionGroupView* second = bubble.groupView(message.actionGroups[1].id);
    QWidget* text = bubble.findChild<QWidget*>("replyText");
    EXPECT_EQ(bubble.shownText(), "One two");
    EXPECT_FALSE(shown(first, &bubble));
    EXPECT_FALSE(shown(second, &bubble));

    bubble.setVisibleWordCount(6);
    bubble.setVisibleActionGroupCount(1);
    EXPECT_EQ(bubble.shownText(), "One two three four five six");
    EXPECT_TRUE(shown(first, &bubble));
    EXPECT_FALSE(shown(second, &bubble));
    // Ticks change the one label in place.
    EXPECT_EQ(bubble.findChild<QWidget*>("replyText"), text);
    // The group view is looked up by group id and must be the same object after a tick; rebuilding
    // it would lose what its rows hold, such as which are expanded.
    EXPECT_EQ(bubble.groupView(message.actionGroups[0].id), first);

    // Ending the stream overrides both counts. The group count is still 1 here, yet the second
    // group appears, and the text changes from joined words to the raw content with its outer and
    // double spaces.
    bubble.setStreaming(false);
    EXPECT_EQ(bubble.shownText(), message.content);
    EXPECT_TRUE(shown(second, &bubble));
    EXPECT_EQ(text->font().pixelSize(), 15);
}

TEST_F(ChatViewsTest, AReplysGroupsAreFilledInOnePerTurnBeforeTheyShow)
{
    // The rows of each group view, in the order the groups were made; none while unfilled.
    const auto rowCounts = [](const MessageBubbleView& bubble) {
        QList<qsizetype> counts;
        for (const ActionGroupView* group : bubble.findChildren<ActionGroupView*>())
            counts.append(group->findChildren<AgentActionView*>().size());
        return counts;
    };
    const ChatMessage message = chatMessage(ChatMessage::Role::assistant, "Three groups follow",
                                            {actionGroup({update(), create()}), actionGroup({create()}),
                                             actionGroup({removeSlide()})});
    // One row per action: the first group holds an update and a create, the other two hold one
    // action each.
    const QList<qsizetype> filled{2, 1, 1};

    // Under reveal in a shown bubble: the turn the reply arrives in fills no group; later turns
    // fill them out of sight; a group the reveal reaches before its turn is filled at once.
    for (const int reached : {0, 2}) {
        SCOPED_TRACE(reached);
        MessageBubbleView bubble;
        bubble.resize(320, 200);
        bubble.show();
        bubble.setStreaming(true);
        bubble.setMessage(message, talk.presentation);
        // This must come before anything runs the event loop. The three group views exist already,
        // but their rows are left to later turns.
        EXPECT_EQ(rowCounts(bubble), QList<qsizetype>({0, 0, 0}));
        bubble.setVisibleActionGroupCount(reached);
        // With 2 reached, the first two groups must hold {2, 1} rows right away, without waiting
        // for a turn. With 0 reached both sides are empty, so this check only bites in the second
        // pass.
        EXPECT_EQ(rowCounts(bubble).mid(0, reached), filled.mid(0, reached));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rowCounts(bubble) == filled; }, 10000));
        // Being filled is not being shown: the reveal count is at most 2 here, so the third group
        // has its row but stays hidden.
        EXPECT_FALSE(bubble.findChildren<ActionGroupView*>()[2]->isVisibleTo(&bubble));
    }

    // A bubble given its message before it shows, as the panel does with a new reply: filled
    // as it shows when nothing is revealed, else in the turns after.
    for (const bool revealing : {false, true}) {
        SCOPED_TRACE(revealing);
        QWidget window;
        auto* bubble = new MessageBubbleView(&window);
        bubble->setMessage(message, talk.presentation);
        bubble->setStreaming(revealing);
        // The window is not yet shown, so no rows are built in either case, even when nothing is
        // being revealed.
        EXPECT_EQ(rowCounts(*bubble), QList<qsizetype>({0, 0, 0}));
        window.show();
        // Only the case without a reveal promises full rows as soon as show() returns. Under a
        // reveal the number at this moment is left unchecked, and the wait below covers it.
        if (!revealing) {
            EXPECT_EQ(rowCounts(*bubble), filled);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return rowCounts(*bubble) == filled; }, 10000));
    }
}

TEST_F(ChatViewsTest, AClickSkipsOnlyWhileAReplyIsRevealed)
{
    const ChatMessage reply = chatMessage(ChatMessage::Role::assistant, "Some words to reveal");
    const ChatMessage user = chatMessage(ChatMessage::Role::user, "Make it  shorter", {actionGroup({update()})});
    struct Case {
        const char* name;
        // A reference, so the messages must outlive the table; both are locals declared above it.
        const ChatMessage& message;
        bool streaming;
        int skips;
        QString text;
    };
    const Case cases[] = {
        {"revealing reply", reply, true, 1, "Some"},
        {"shown reply", reply, false, 0, "Some words to reveal"},
        {"user while streaming", user, true, 0, "Make it  shorter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBubbleView bubble;
        bubble.setMessage(c.message, talk.presentation);
        bubble.setStreaming(c.streaming);
        // Set in every case, though it only cuts the text of the reply being revealed: that one
        // shows "Some", while the finished reply and the user's message stay whole.
        bubble.setVisibleWordCount(1);
        bubble.resize(320, 200);
        // The simulated click needs a visible widget to land on, so the bubble is sized and shown
        // before it.
        bubble.show();
        QSignalSpy skips(&bubble, &MessageBubbleView::skipStreamingRequested);
        const bool user = c.message.role == ChatMessage::Role::user;
        QWidget* text = bubble.findChild<QWidget*>(user ? "messageText" : "replyText");
        ASSERT_TRUE(text->isVisibleTo(&bubble));
        QTest::mouseClick(text, Qt::LeftButton);
        EXPECT_EQ(skips.size(), c.skips);
        // The click only asks for the skip. The revealing reply still shows "Some" afterwards,
        // since nothing here answers the signal by ending the stream.
        EXPECT_EQ(bubble.shownText(), c.text);
    }
    MessageBubbleView userBubble;
    userBubble.setMessage(user, talk.presentation);
    EXPECT_EQ(userBubble.groupView(user.actionGroups[0].id), nullptr); // users never show groups
    EXPECT_EQ(userBubble.findChild<QWidget*>("messageText")->font().pixelSize(), 15);
}

TEST_F(ChatViewsTest, AMessageLookingLikeMarkupIsShownAsWritten)
{
    // Holds a tag, a bare ampersand and a comment that is never closed. A label left to guess its
    // format could take this for rich text and drop parts of it.
    const QString written = QStringLiteral("<b>Ada</b> & Co <!-- x");
    MessageBubbleView bubble;
    bubble.setMessage(chatMessage(ChatMessage::Role::user, written), talk.presentation);
    bubble.show();
    EXPECT_EQ(shownText(bubble.findChild<QLabel*>("messageText")), written);
}

TEST_F(ChatViewsTest, GroupButtonsAndBorderFollowSizeAndResult)
{
    struct Case {
        const char* name;
        int actions;
        std::optional<ActionResult> result;
        bool rowButtons;
        bool groupButtons;
        bool border;
    };
    // A lone pending action has its buttons on the row, while several share one pair on the group.
    // A result removes both kinds. The border depends on the number of actions alone, so the
    // rejected three keep it.
    const Case cases[] = {
        {"pending one", 1, std::nullopt, true, false, false},
        {"pending three", 3, std::nullopt, false, true, true},
        {"applied one", 1, ActionResult::applied(), false, false, false},
        {"rejected three", 3, ActionResult::rejected(), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<AgentAction> actions{update(), create(), removeSlide()};
        // mid takes the first one or three actions, so the single case is always the text update.
        const ActionGroup group = actionGroup(actions.mid(0, c.actions), c.result);
        ActionGroupView view;
        view.setGroup(group, talk.presentation);
        EXPECT_EQ(button(&view, "Approve") != nullptr, c.rowButtons);
        EXPECT_EQ(button(&view, "Reject") != nullptr, c.rowButtons);
        EXPECT_EQ(button(&view, "Approve All") != nullptr, c.groupButtons);
        EXPECT_EQ(button(&view, "Reject All") != nullptr, c.groupButtons);
        EXPECT_EQ(view.hasBorder(), c.border);
        for (const AgentAction& action : group.actions)
            EXPECT_EQ(view.row(action.id())->isExpanded(), !c.result);
    }

    const ActionGroup three = actionGroup({update(), create(), removeSlide()});
    ActionGroupView view;
    view.setGroup(three, talk.presentation);
    // The spies stay on the view while its group is replaced further down, so their counts add up
    // over both groups.
    QSignalSpy approvals(&view, &ActionGroupView::approveRequested);
    QSignalSpy rejections(&view, &ActionGroupView::rejectRequested);
    button(&view, "Approve All")->click();
    button(&view, "Reject All")->click();
    EXPECT_EQ(approvals.size(), 1);
    EXPECT_EQ(rejections.size(), 1);

    const ActionGroup one = actionGroup({update()});
    view.setGroup(one, talk.presentation);
    button(&view, "Approve")->click();
    // Approving the lone row comes out through the same group signal as "Approve All", which takes
    // the count from 1 to 2.
    EXPECT_EQ(approvals.size(), 2);
}

TEST_F(ChatViewsTest, StatusLinesSymbolsAndTints)
{
    struct Case {
        std::optional<ActionResult> result;
        const char* symbol;
        const char* text;
        QColor colour;
    };
    // Four of the five states share the accent colour; only a failure turns red, and only its text
    // carries a message from the result.
    const QColor accent = NamedColors::accentColor();
    const Case cases[] = {
        {std::nullopt, "stop.circle.fill", "Action is waiting for approval", accent},
        {ActionResult::applied(), "checkmark.circle.fill", "Action was applied successfully", accent},
        {ActionResult::rejected(), "xmark.circle.fill", "Action was rejected", accent},
        {ActionResult::autoDiscarded(), "slash.circle.fill", "Action was ignored", accent},
        {ActionResult::failed("Slide not found"), "exclamationmark.circle.fill",
         "Action failed to apply: Slide not found", NamedColors::curtainRed()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AgentActionView::Status status = AgentActionView::status(c.result);
        EXPECT_EQ(status.symbol, c.symbol);
        EXPECT_EQ(status.text, c.text);
        EXPECT_EQ(status.symbolColor, c.colour);
        EXPECT_EQ(AgentActionView::tint(c.result), c.colour);

        AgentActionView row;
        row.setAction(update(), c.result, talk.presentation, true);
        // The status line stands in for the preview when a row is closed. A pending row opens
        // expanded, so it has to be closed here before the line can be checked.
        row.setExpanded(false);
        const QLabel* line = row.findChild<QLabel*>("statusLine");
        EXPECT_TRUE(shown(line, &row));
        EXPECT_EQ(line->accessibleName(), c.text);
        EXPECT_EQ(row.findChild<QLabel*>("kindLabel")->palette().color(QPalette::WindowText), c.colour);
        // Holds for the pending case too: closing the row hides its Approve button although the
        // action still awaits a decision.
        EXPECT_FALSE(shown(row.findChild<QPushButton*>("approveButton"), &row));
    }
}

TEST_F(ChatViewsTest, RowsExpandByTheirRulesAndKeepItAcrossARedraw)
{
    ActionGroup group = actionGroup({update(), create()});
    ActionGroupView view;
    view.setGroup(group, talk.presentation);
    AgentActionView* first = view.row(group.actions[0].id());
    AgentActionView* second = view.row(group.actions[1].id());
    EXPECT_TRUE(first->isExpanded()); // rule 1: pending opens

    // Rule 3: a click on the header toggles; a redraw keeps each row's state.
    view.show();
    QTest::mouseClick(first->findChild<QWidget*>("actionHeader"), Qt::LeftButton);
    EXPECT_FALSE(first->isExpanded());
    view.setGroup(group, talk.presentation);
    // Setting the same group again must reuse the row with that action id. The pointers taken
    // above stay in use to the end of the test, so a rebuilt row would break more than this check.
    EXPECT_EQ(view.row(group.actions[0].id()), first);
    EXPECT_FALSE(first->isExpanded());
    EXPECT_TRUE(second->isExpanded());

    // Rule 2: a decision closes every row; a later change of the decision leaves them be.
    group.result = ActionResult::autoDiscarded();
    view.setGroup(group, talk.presentation);
    EXPECT_FALSE(first->isExpanded());
    EXPECT_FALSE(second->isExpanded());
    QTest::mouseClick(second->findChild<QWidget*>("actionHeader"), Qt::LeftButton);
    EXPECT_TRUE(second->isExpanded());
    group.result = ActionResult::applied();
    // Only the step from pending to decided closes rows. Going from ignored to applied is decided
    // to decided, so the row opened by the click stays open.
    view.setGroup(group, talk.presentation);
    EXPECT_TRUE(second->isExpanded());

    // Rule 1 for a row first shown decided.
    AgentActionView decided;
    decided.setAction(update(), ActionResult::rejected(), talk.presentation, true);
    EXPECT_FALSE(decided.isExpanded());
}

TEST_F(ChatViewsTest, SlideNumbersShowForTextEditsOfExistingSlides)
{
    // An id that belongs to no slide of the presentation, used for a text action that therefore
    // gets no number.
    const QUuid gone = QUuid::createUuid();
    struct Case {
        AgentAction action;
        const char* label;
        std::optional<QString> number;
    };
    // Only text actions are numbered, by the place of their slide in the whole talk. Removing a
    // block from the lone slide shows "• Slide 3", while removing that same slide shows none.
    const Case cases[] = {
        {update(), "Edited Content", "• Slide 1"},
        {RemoveTextBlock{QUuid::createUuid(), talk.lone().id, talk.lone().blocks[0].id(), "Lone", BlockType::body,
                         ContentAlignment::leading, 0},
         "Removed Content", "• Slide 3"},
        {CreateTextBlock{QUuid::createUuid(), gone, "x", BlockType::body, ContentAlignment::leading, std::nullopt},
         "Added Content", std::nullopt},
        {MoveTextBlock{QUuid::createUuid(), talk.mixed().id, talk.imageId(), 1, 0}, "Reordered Content", "• Slide 2"},
        {AddSlide{QUuid::createUuid(), talk.first().id, std::nullopt, slideOf({})}, "Added Slide", std::nullopt},
        {removeSlide(), "Removed Slide", std::nullopt},
        {MoveSlide{QUuid::createUuid(), talk.lone().id, talk.first().id, 0}, "Moved Slide", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AgentActionView::kindLabel(c.action), c.label);
        EXPECT_EQ(AgentActionView::slideNumberText(c.action, talk.presentation), c.number);
        AgentActionView row;
        row.setAction(c.action, std::nullopt, talk.presentation, false);
        const QLabel* number = row.findChild<QLabel*>("slideNumberLabel");
        EXPECT_EQ(shown(number, &row), c.number.has_value());
    }
}

TEST_F(ChatViewsTest, Snapshots)
{
    const ChatMessage user = chatMessage(ChatMessage::Role::user, "Can you make the opening slide punchier?");
    MessageBubbleView userBubble;
    userBubble.setMessage(user, talk.presentation);
    // Streaming is switched on to show that a user's message is drawn whole regardless; no word
    // count is set.
    userBubble.setStreaming(true);
    chatSnapshot(&userBubble, "MessageBubbleView-user");

    const ChatMessage reply =
        chatMessage(ChatMessage::Role::assistant,
                    "Here is a sharper opening. I turned the title into a claim and added a line that sets up the "
                    "story, so the audience knows why it matters before the first number appears.",
                    {actionGroup({update()}), actionGroup({update(), create(), removeSlide()})});
    MessageBubbleView half;
    half.setMessage(reply, talk.presentation);
    half.setStreaming(true);
    // Counts words with the controller's own splitter, so the half matches what a reveal would
    // step through. The division rounds down: 33 words give 16.
    half.setVisibleWordCount(int(StreamingController::splitWords(reply.content).size() / 2));
    chatSnapshot(&half, "MessageBubbleView-assistant-half");

    MessageBubbleView whole;
    whole.setMessage(reply, talk.presentation);
    chatSnapshot(&whole, "MessageBubbleView-assistant-whole", 360);

    const QList<QPair<QString, std::optional<ActionResult>>> results{
        {"pending", std::nullopt},
        {"applied", ActionResult::applied()},
        {"rejected", ActionResult::rejected()},
        {"ignored", ActionResult::autoDiscarded()},
        {"failed", ActionResult::failed("Slide not found: 1B4E28BA-2FA1-11D2-883F-0016D3CCA427")},
    };
    for (const auto& [name, result] : results) {
        ActionGroupView one;
        one.setGroup(actionGroup({update()}, result), talk.presentation);
        // The state goes into the snapshot name so that the five images stay apart.
        chatSnapshot(&one, "ActionGroupView-one-" + name);
    }
    ActionGroupView three;
    three.setGroup(actionGroup({update(), create(), removeSlide()}), talk.presentation);
    chatSnapshot(&three, "ActionGroupView-three-pending");
}

// During a reveal a group rises from 10 points below, growing from 95 % as it fades in, and a
// group that goes fades out as a picture; the words a tick adds fade in and a skip ends the
// fade at once. Nothing is left behind.
TEST_F(ChatViewsTest, TheRevealBringsGroupsAndWordsInAndGroupsGoAsPictures)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    ChatMessage message = chatMessage(ChatMessage::Role::assistant, "One two three four five six",
                                      {actionGroup({update()}), actionGroup({create()})});
    auto* bubble = new MessageBubbleView;
    layout->addWidget(bubble);
    bubble->setMessage(message, talk.presentation);
    bubble->setStreaming(true);
    bubble->setVisibleWordCount(2);
    // The host is shown with two words already revealed, so the fade checked next belongs to the
    // four words added afterwards.
    host.resize(360, 600);
    host.show();
    auto* reply = bubble->findChild<RevealTextView*>("replyText");
    ASSERT_TRUE(reply);

    bubble->setVisibleWordCount(6);
    EXPECT_LT(reply->fadeProgress(), 1);
    // The text itself changes at once and only its painting fades, so shownText already gives all
    // six words while the fade is under way.
    EXPECT_EQ(bubble->shownText(), "One two three four five six");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->fadeProgress() == 1; }, 10000));

    bubble->setVisibleActionGroupCount(2);
    ActionGroupView* first = bubble->groupView(message.actionGroups[0].id);
    ActionGroupView* second = bubble->groupView(message.actionGroups[1].id);
    EXPECT_TRUE(first->isVisible());
    // Samples the motion close to its start, where the group should still be near 10 points down,
    // 95 % in size and almost transparent. The loose limits leave room for the small part of the
    // curve already covered.
    const Presence arriving = presenceAt(first, 0.02);
    EXPECT_GT(arriving.offset.y(), 5);
    EXPECT_LT(arriving.scale, 0.99);
    EXPECT_LT(arriving.opacity, 0.5);
    saveSnapshot(frameAt(&host, 0.1), QStringLiteral("chat-groups-rising"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(&host); }, 10000));
    // The effect used for the fade must be gone once the group has settled.
    EXPECT_FALSE(first->graphicsEffect());

    // A count that drops hides the group at once; its picture fades and goes.
    bubble->setVisibleActionGroupCount(1);
    EXPECT_TRUE(second->isHidden());
    // A guarded pointer, because the picture deletes itself when its fade ends; the wait below
    // relies on it turning null.
    QPointer<QWidget> picture = Transition::leavingPicture(second);
    ASSERT_TRUE(picture);
    // The picture lies over live widgets while it fades, so it must let clicks through to them.
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_DOUBLE_EQ(presenceAt(picture, 1).opacity, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.isNull(); }, 10000));

    // A group taken out of the message goes the same way.
    message.actionGroups.removeFirst();
    // The count is still 1, so the remaining group falls within it. Only the group taken out
    // leaves a picture, hence exactly one below.
    bubble->setMessage(message, talk.presentation);
    EXPECT_EQ(host.findChildren<QWidget*>(QStringLiteral("transitionPicture")).size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(&host); }, 10000));

    // A skip shows the rest at once.
    message.content = "One two three four five six seven eight nine ten";
    bubble->setMessage(message, talk.presentation);
    bubble->setVisibleWordCount(10);
    // Confirms that the four new words are still fading; without this the check after the skip
    // would prove nothing.
    EXPECT_LT(reply->fadeProgress(), 1);
    bubble->setStreaming(false);
    EXPECT_EQ(reply->fadeProgress(), 1);
}

// A click on a row's header swaps its preview and status line: the one that goes fades as a
// picture, the other fades in, and the height glides between them over 0.2 s.
TEST_F(ChatViewsTest, ARowExpandsAndCollapsesAlongItsCurve)
{
    AgentActionView row;
    row.setAction(update(), std::nullopt, talk.presentation, true);
    row.resize(340, 300);
    row.show();
    // Lets the pending layout run first, so that the height recorded below is the settled one.
    QCoreApplication::processEvents();
    auto* detail = row.findChild<ActionDetailView*>();
    ASSERT_TRUE(detail);
    // The preview has no lookup of its own here and is reached as the parent of the detail view.
    // The clipping box is two levels further up, so a change in this nesting breaks the test, and
    // the cast is checked for that reason.
    QWidget* preview = detail->parentWidget();
    auto* status = row.findChild<QLabel*>("statusLine");
    auto* body = qobject_cast<ClipBox*>(preview->parentWidget()->parentWidget());
    ASSERT_TRUE(body);
    const int expandedHeight = body->height();

    QTest::mouseClick(row.findChild<QWidget*>("actionHeader"), Qt::LeftButton);
    EXPECT_TRUE(preview->isHidden());
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(Transition::leavingPicture(preview));
    EXPECT_TRUE(body->isMoving());
    // Right after the click the box still asks for its full old height. The glide starts from
    // there, so the layout around it does not jump.
    EXPECT_EQ(body->heightForWidth(body->width()), expandedHeight);
    saveSnapshot(frameAt(&row, 0.5), QStringLiteral("chat-row-collapsing"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(&row); }, 10000));
    // The last height reaches the widgets through a layout pass, which may still be queued when
    // the motions have ended.
    QCoreApplication::processEvents();
    EXPECT_LT(body->height(), expandedHeight);

    QTest::mouseClick(row.findChild<QWidget*>("actionHeader"), Qt::LeftButton);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(status->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(&row); }, 10000));
    QCoreApplication::processEvents();
    // Opening must return to exactly the first height, so a full round trip leaves no leftover
    // from the animation.
    EXPECT_EQ(body->height(), expandedHeight);

    // The preview is clipped to its rounded corners.
    EXPECT_FALSE(detail->mask().contains(QPoint(1, 1)));
    // A widget without a mask returns an empty region, which contains no point at all. The corner
    // check alone would pass then; finding the centre inside proves that a mask is really set.
    EXPECT_TRUE(detail->mask().contains(detail->rect().center()));
}
