/*
 * Builds chat sessions in memory, changes or encodes them, and compares the outcome with a copy
 * taken beforehand. The "nothing changed" checks rest on the session's equality operator, so the
 * equality test, which alters one thing at a time, backs up the others. The JSON tests write a
 * session, send it through text and read it back, then damage single keys to see decoding throw.
 * The tests share no mutable state: each builds its own session with new random ids.
 */
#include "DirectorFixtures.h"

#include "director/AgentChatSession.h"
#include "platform/Json.h"

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

QUuid fresh() { return QUuid::createUuid(); }

// The odd 123 milliseconds matter: the JSON test expects this instant as
// "2025-03-14T09:26:53.123Z", so a writer that dropped or rounded the fraction would be noticed.
const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1741944413123, Qt::UTC);

// A group counts as pending while its result is empty. Each call draws new ids, so two pending
// groups never compare equal and can be told apart by id.
ActionGroup pendingGroup()
{
    return ActionGroup{fresh(), std::nullopt, {RemoveSlide{fresh(), fresh()}}, false};
}

ChatMessage message(ChatMessage::Role role, QList<ActionGroup> groups = {})
{
    return ChatMessage{fresh(), role, QStringLiteral("Words"), std::move(groups), moment};
}

// Messages A, B and C, each an assistant message with one pending group.
AgentChatSession threeMessages()
{
    // The conversation id is set here so that the equality and JSON tests can take it away and see
    // a difference.
    AgentChatSession session{fresh(), QStringLiteral("conversation-1"), {}, moment};
    for (int i = 0; i < 3; ++i)
        session.messages.append(message(ChatMessage::Role::assistant, {pendingGroup()}));
    return session;
}

// Returns the result as an optional, where empty means still pending. The indices go unchecked to
// the lists, so the message and group must exist.
std::optional<ActionResult> resultOf(const AgentChatSession& session, int m, int g = 0)
{
    return session.messages[m].actionGroups[g].result;
}

} // namespace

TEST(AgentChatSession, SetActionGroupResultRecordsOneGroupOfOneMessage)
{
    AgentChatSession session = threeMessages();
    const AgentChatSession before = session;
    // The group id is real but the message id is unknown. A lookup by group id alone would find
    // the group and change it.
    session.setActionGroupResult(fresh(), session.messages[0].actionGroups[0].id, ActionResult::applied());
    EXPECT_EQ(session, before);
    // A known message with a group of another message.
    session.setActionGroupResult(session.messages[0].id, session.messages[1].actionGroups[0].id, ActionResult::applied());
    EXPECT_EQ(session, before);

    const QUuid m1 = session.messages[1].id;
    const QUuid g1 = session.messages[1].actionGroups[0].id;
    session.setActionGroupResult(m1, g1, ActionResult::applied());
    EXPECT_EQ(resultOf(session, 1), ActionResult::applied());
    // A recorded result is not final: failed replaces applied on the same group, and the message
    // of the failure is part of the comparison.
    session.setActionGroupResult(m1, g1, ActionResult::failed("Validation failed"));
    EXPECT_EQ(resultOf(session, 1), ActionResult::failed("Validation failed"));
    // The neighbours stay pending, which shows that the write went to one message and did not
    // spread to the others.
    EXPECT_FALSE(resultOf(session, 0));
    EXPECT_FALSE(resultOf(session, 2));

    // Ids shared by two groups of a message: the first one takes the result.
    ActionGroup twin = session.messages[2].actionGroups[0];
    session.messages[2].actionGroups.append(twin);
    // The twin is a full copy, so both groups of message C carry one id. The search stops at the
    // first match, leaving index 1 pending.
    session.setActionGroupResult(session.messages[2].id, twin.id, ActionResult::rejected());
    EXPECT_EQ(resultOf(session, 2, 0), ActionResult::rejected());
    EXPECT_FALSE(resultOf(session, 2, 1));
}

TEST(AgentChatSession, AutoDiscardMarksOnlyPendingGroupsOfOlderMessages)
{
    AgentChatSession session = threeMessages();
    // The id names the message that stays untouched. Everything before it in the list is older, so
    // with C passed, A and B are discarded.
    session.autoDiscardPendingGroups(session.messages[2].id);
    EXPECT_EQ(resultOf(session, 0), ActionResult::autoDiscarded());
    EXPECT_EQ(resultOf(session, 1), ActionResult::autoDiscarded());
    EXPECT_FALSE(resultOf(session, 2));

    // Two calls that must change nothing: the first message has none before it, and an unknown id
    // gives no position to count from. Treating an unknown id as "after the end" would discard all
    // three messages.
    for (const bool first : {true, false}) {
        AgentChatSession untouched = threeMessages();
        const AgentChatSession before = untouched;
        untouched.autoDiscardPendingGroups(first ? untouched.messages[0].id : fresh());
        EXPECT_EQ(untouched, before);
    }

    AgentChatSession decided = threeMessages();
    decided.messages[0].actionGroups = {pendingGroup(), pendingGroup(), pendingGroup(), pendingGroup()};
    // One of each decided result. Discarding may only fill an empty result, so of the four groups
    // in message A just the last one, index 3, changes.
    const ActionResult kept[] = {ActionResult::rejected(), ActionResult::applied(), ActionResult::failed("x")};
    for (int g = 0; g < 3; ++g)
        decided.messages[0].actionGroups[g].result = kept[g];
    decided.autoDiscardPendingGroups(decided.messages[1].id);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(resultOf(decided, 0, g), kept[g]);
    EXPECT_EQ(resultOf(decided, 0, 3), ActionResult::autoDiscarded());
    EXPECT_FALSE(resultOf(decided, 1));
}

TEST(AgentChatSession, EqualityComparesEveryField)
{
    const AgentChatSession session = threeMessages();
    AgentChatSession other = session;
    other.conversationId.reset();
    EXPECT_NE(session, other);
    // Absent against present was compared first; this compares two present but different values.
    other.conversationId = QStringLiteral("conversation-2");
    EXPECT_NE(session, other);
    // Starting again from the original keeps a single difference in play. Without the reset, an
    // earlier change would hide a field that equality forgot.
    other = session;
    other.createdAt = moment.addMSecs(1);
    EXPECT_NE(session, other);
    other = session;
    other.messages[1].timestamp = moment.addMSecs(1);
    EXPECT_NE(session, other);
    other = session;
    other.messages[1].role = ChatMessage::Role::user;
    EXPECT_NE(session, other);
    other = session;
    // The deepest difference: session, message and group must each pass the comparison down for
    // this to be seen.
    other.messages[2].actionGroups[0].result = ActionResult::applied();
    EXPECT_NE(session, other);
    other = session;
    other.messages.removeLast();
    EXPECT_NE(session, other);
    EXPECT_EQ(session, AgentChatSession(session));
}

TEST(AgentChatSession, JsonRoundTripWithMillisecondDates)
{
    AgentChatSession session = threeMessages();
    // The current time usually has a fractional second, so the round trip at the end holds only if
    // milliseconds survive in both directions.
    session.createdAt = QDateTime::currentDateTimeUtc();
    // Prepending shifts A, B and C to indices 1, 2 and 3, so the next two lines change B and C.
    // The new first message has no groups, which covers the empty list.
    session.messages.prepend(message(ChatMessage::Role::user));
    session.messages[2].actionGroups[0].result = ActionResult::failed("Index out of bounds: -1");
    session.messages[3].actionGroups.append(ActionGroup{fresh(), std::nullopt, {}, true});

    const QJsonObject written = session.toJson();
    EXPECT_EQ(written[u"createdAt"].toString(), json::dateTextWithMilliseconds(session.createdAt));
    const QJsonObject first = written[u"messages"].toArray()[0].toObject();
    EXPECT_EQ(first[u"role"], QJsonValue("user"));
    EXPECT_EQ(first[u"timestamp"], QJsonValue("2025-03-14T09:26:53.123Z"));
    EXPECT_EQ(first[u"actionGroups"], QJsonValue(QJsonArray()));
    EXPECT_EQ(written[u"messages"].toArray()[1].toObject()[u"role"], QJsonValue("assistant"));
    // Going through compact text and the parser, rather than handing the object straight back,
    // also covers what happens to values as they are serialized.
    EXPECT_EQ(AgentChatSession::fromJson(json::parse(json::compact(written))), session);

    QJsonObject withoutConversation = written;
    withoutConversation.remove(u"conversationId");
    const AgentChatSession anonymous = AgentChatSession::fromJson(withoutConversation);
    EXPECT_FALSE(anonymous.conversationId);
    EXPECT_FALSE(anonymous.toJson().contains(u"conversationId"));
    // An explicit null reads like a missing key, while the writer leaves the key out altogether.
    withoutConversation[u"conversationId"] = QJsonValue::Null;
    EXPECT_FALSE(AgentChatSession::fromJson(withoutConversation).conversationId);
}

TEST(AgentChatSession, DecodingFailures)
{
    const QJsonObject message = threeMessages().messages[0].toJson();
    // Copies the valid message and changes one key. An undefined value stands for removal, because
    // the cases need both missing keys and wrong ones.
    auto changed = [&](const char* key, const QJsonValue& value) {
        QJsonObject object = message;
        if (value.isUndefined())
            object.remove(QString::fromLatin1(key));
        else
            object[QString::fromLatin1(key)] = value;
        return object;
    };
    // Each entry breaks one thing in an otherwise valid message, so a throw can be put down to
    // that key. Roles match by exact case, and a timestamp without a fraction is refused.
    const std::pair<const char*, QJsonObject> failures[] = {
        {"no actionGroups", changed("actionGroups", QJsonValue::Undefined)},
        {"role system", changed("role", "system")},
        {"role with capital", changed("role", "User")},
        {"no timestamp", changed("timestamp", QJsonValue::Undefined)},
        {"whole-second timestamp", changed("timestamp", "2025-03-14T09:26:53Z")},
        {"bad group", changed("actionGroups", QJsonArray{QJsonObject{{"id", "x"}}})},
    };
    for (const auto& [name, object] : failures)
        EXPECT_THROW(ChatMessage::fromJson(object), json::DecodingError) << name;

    const QJsonObject session = threeMessages().toJson();
    // These keys are required. The conversation id is left out of the list because a session
    // without one decodes, as the round-trip test shows.
    for (const char* key : {"id", "messages", "createdAt"}) {
        QJsonObject missing = session;
        missing.remove(QString::fromLatin1(key));
        EXPECT_THROW(AgentChatSession::fromJson(missing), json::DecodingError) << key;
    }
}
