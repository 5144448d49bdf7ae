/*
 * Checks that agent actions, their results and the groups holding them survive a trip through JSON
 * text, use the expected key names, refuse malformed input and compare as equal or different where
 * they should. everyKind() supplies the sample actions, and several tests pick from that list by
 * position, so its order is part of what they rely on. Failure tests pass a decoding call to
 * decodingMessage(), which turns the outcome into a string that can be compared. Ids are random on
 * each run, so expected values are built from what a test has kept.
 */
#include "DirectorFixtures.h"

#include "director/ActionGroup.h"
#include "platform/Json.h"

#include <QJsonArray>

#include <functional>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

QUuid fresh() { return QUuid::createUuid(); }

// Through text and back, as a reader elsewhere would see it.
template <typename T>
T roundTrip(const T& value)
{
    // Going through bytes, and not just a QJsonObject in memory, also covers what writing and
    // parsing do to numbers, nulls and non-ASCII text.
    return T::fromJson(json::parse(json::compact(value.toJson())));
}

// Sorting lets the tests compare against an alphabetical list, whatever order the object hands its
// keys out in.
QStringList sortedKeys(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// One action of each kind, optionals present and absent.
QList<AgentAction> everyKind()
{
    // The text block and slide removal or move entries share this slide id, while the other ids
    // are fresh. Tests index the list: 0 and 1 are updates without and with new values, 2 a
    // removal, 3 and 4 creations, 5 a block move, 6 and 7 slide additions, 8 a slide removal, 9
    // and 10 slide moves. Append new samples at the end, and extend the case names in the round
    // trip test as well.
    const QUuid slide = fresh();
    return {
        UpdateTextBlock{fresh(), slide, fresh(), "Old", BlockType::h2, ContentAlignment::center, {}, {}, {}},
        UpdateTextBlock{fresh(), slide, fresh(), "Old", BlockType::h2, ContentAlignment::center, QString(),
                        BlockType::presenterNotes, ContentAlignment::trailing},
        RemoveTextBlock{fresh(), slide, fresh(), "Gone", BlockType::quote, ContentAlignment::leading, 3},
        CreateTextBlock{fresh(), slide, "New", BlockType::h3, ContentAlignment::trailing, std::nullopt},
        CreateTextBlock{fresh(), slide, "New", BlockType::h3, ContentAlignment::trailing, fresh()},
        MoveTextBlock{fresh(), slide, fresh(), 4, 0},
        AddSlide{fresh(), fresh(), std::nullopt, slideOf({textBlock("Hi", BlockType::h1), imageBlock()})},
        AddSlide{fresh(), fresh(), fresh(),
                 Slide(fresh(), {textBlock("Hi")}, ContentArrangement::center, RGBColor{0.25, 0.5, 1}, false)},
        RemoveSlide{fresh(), slide},
        MoveSlide{fresh(), slide, fresh(), std::nullopt},
        MoveSlide{fresh(), slide, fresh(), 0},
    };
}

// Unwraps {"caseName": {"_0": {...}}} to the innermost object. The action's JSON must have at
// least one key, since begin() of an empty object may not be read. A missing "_0" gives an empty
// object, not an error, so it shows up as a failed key comparison in the caller.
QJsonObject payloadOf(const AgentAction& action)
{
    const QJsonObject object = action.toJson();
    return object.begin().value().toObject()[u"_0"].toObject();
}

// Returns the error text, or "decoded" when nothing was thrown. Just json::DecodingError is
// caught: another exception type leaves this function and fails the test, so decoders are held to
// that one type for bad input.
std::string decodingMessage(const std::function<void()>& decode)
{
    try {
        decode();
    } catch (const json::DecodingError& error) {
        return error.what();
    }
    return "decoded";
}

} // namespace

TEST(ActionJson, EveryKindRoundTripsThroughItsCaseObject)
{
    // Runs parallel to everyKind(), entry by entry, so both lists need the same length and order.
    const char* const cases[] = {"updateTextBlock", "updateTextBlock", "removeTextBlock", "createTextBlock",
                                 "createTextBlock", "moveTextBlock",   "addSlide",        "addSlide",
                                 "removeSlide",     "moveSlide",       "moveSlide"};
    const QList<AgentAction> actions = everyKind();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QJsonObject object = actions[i].toJson();
        // An assertion that stops the test, because the next line reads the first entry and that
        // needs one to exist.
        ASSERT_EQ(object.keys(), QStringList{QString::fromLatin1(cases[i])});
        EXPECT_EQ(object.begin().value().toObject().keys(), QStringList{QStringLiteral("_0")});
        EXPECT_EQ(roundTrip(actions[i]), actions[i]) << cases[i] << " " << i;
        EXPECT_EQ(payloadOf(actions[i])[u"id"].toString(), json::uuidText(actions[i].id()));
    }
}

TEST(ActionJson, PayloadKeysAreTheFieldNamesAndAbsentOptionalsAreLeftOut)
{
    const QList<AgentAction> actions = everyKind();
    const QJsonObject bare = payloadOf(actions[0]);
    EXPECT_EQ(sortedKeys(bare),
              (QStringList{"blockId", "id", "oldAlignment", "oldContent", "oldType", "slideId"}));
    // Enums travel as their names, not as numbers, so renaming an enumerator's text would change
    // the format.
    EXPECT_EQ(bare[u"oldType"], QJsonValue("h2"));
    EXPECT_EQ(bare[u"oldAlignment"], QJsonValue("center"));
    // Uppercasing changes nothing when the id is already uppercase. QUuid::toString() gives
    // lowercase, so writing ids with it directly would fail here.
    EXPECT_EQ(bare[u"slideId"].toString(), bare[u"slideId"].toString().toUpper());

    const QJsonObject full = payloadOf(actions[1]);
    // The sample holds a null QString inside a set optional. That is a new, empty text, so the key
    // must be written as "" and not left out as it is for entry 0.
    EXPECT_EQ(full[u"newContent"], QJsonValue(""));
    EXPECT_EQ(full[u"newType"], QJsonValue("presenterNotes"));
    EXPECT_EQ(sortedKeys(payloadOf(actions[2])),
              (QStringList{"blockId", "id", "oldAlignment", "oldContent", "oldIndex", "oldType", "slideId"}));
    EXPECT_EQ(sortedKeys(payloadOf(actions[3])), (QStringList{"alignment", "blockType", "content", "id", "slideId"}));
    EXPECT_TRUE(payloadOf(actions[4]).contains(u"insertAfterBlockId"));
    EXPECT_EQ(sortedKeys(payloadOf(actions[5])), (QStringList{"blockId", "fromIndex", "id", "slideId", "toIndex"}));
    EXPECT_EQ(sortedKeys(payloadOf(actions[6])), (QStringList{"id", "slide", "storyBlockId"}));
    EXPECT_EQ(payloadOf(actions[6])[u"slide"].toObject(), std::get<AddSlide>(actions[6].payload()).slide.toJson());
    EXPECT_EQ(sortedKeys(payloadOf(actions[9])), (QStringList{"id", "slideId", "targetStoryBlockId"}));
    // Index 0 is a real position. A writer that tested the number instead of the optional would
    // drop it, and the move would read back as having no target index.
    EXPECT_EQ(payloadOf(actions[10])[u"targetIndex"], QJsonValue(0));
}

TEST(ActionJson, PayloadReadingIsStrictAboutRequiredValues)
{
    const MoveSlide move{fresh(), fresh(), fresh(), 2};
    QJsonObject nullIndex = move.toJson();
    // An explicit null counts as absent for an optional: the index 2 becomes null, reads as
    // nullopt, and the key is gone when written again.
    nullIndex[u"targetIndex"] = QJsonValue::Null;
    const MoveSlide read = MoveSlide::fromJson(nullIndex);
    EXPECT_FALSE(read.targetIndex);
    EXPECT_FALSE(read.toJson().contains(u"targetIndex"));

    const RemoveTextBlock remove{fresh(), fresh(), fresh(), "x", BlockType::body, ContentAlignment::leading, 1};
    QJsonObject extra = remove.toJson();
    // Unknown keys are skipped, so a payload carrying additional fields still reads as the same
    // action.
    extra[u"somethingNew"] = 42;
    EXPECT_EQ(RemoveTextBlock::fromJson(extra), remove);

    UpdateTextBlock emptyContent{fresh(), fresh(), fresh(), "x", BlockType::body, ContentAlignment::leading, {}, {}, {}};
    QJsonObject withEmpty = emptyContent.toJson();
    withEmpty[u"newContent"] = "";
    EXPECT_EQ(UpdateTextBlock::fromJson(withEmpty).newContent, std::optional<QString>(QString()));

    // The object is taken by value, so each case alters its own copy and the base payload stays
    // valid for the next one.
    auto without = [](QJsonObject object, const char* key) {
        object.remove(QString::fromLatin1(key));
        return object;
    };
    auto with = [](QJsonObject object, const char* key, const QJsonValue& value) {
        object[QString::fromLatin1(key)] = value;
        return object;
    };
    const QJsonObject update = emptyContent.toJson();
    const QJsonObject moveBlock = MoveTextBlock{fresh(), fresh(), fresh(), 0, 1}.toJson();
    // Each case spoils one thing in an otherwise valid input, so a failure can be put down to that
    // one thing. An optional may be missing or null, but once it holds a value that value must be
    // valid, as newType "picture" shows.
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"oldIndex missing", [&] { RemoveTextBlock::fromJson(without(remove.toJson(), "oldIndex")); }},
        {"unknown optional newType", [&] { UpdateTextBlock::fromJson(with(update, "newType", "picture")); }},
        {"unknown alignment", [&] { UpdateTextBlock::fromJson(with(update, "oldAlignment", "left")); }},
        {"malformed UUID", [&] { UpdateTextBlock::fromJson(with(update, "blockId", "not-a-uuid")); }},
        {"null required", [&] { UpdateTextBlock::fromJson(with(update, "oldContent", QJsonValue::Null)); }},
        {"index as text", [&] { MoveTextBlock::fromJson(with(moveBlock, "toIndex", "1")); }},
        {"fractional index", [&] { MoveTextBlock::fromJson(with(moveBlock, "toIndex", 1.5)); }},
        {"slide missing", [&] { AddSlide::fromJson(without(AddSlide{fresh(), fresh(), {}, slideOf({})}.toJson(), "slide")); }},
        {"not an object", [&] { RemoveSlide::fromJson(QJsonArray{}); }},
    };
    for (const auto& [name, decode] : failures)
        EXPECT_NE(decodingMessage(decode), "decoded") << name;
}

TEST(ActionJson, CaseObjectsNeedExactlyOneCaseName)
{
    const RemoveSlide remove{fresh(), fresh()};
    const QJsonObject payload{{"_0", remove.toJson()}};
    const std::string wrongCount = "Invalid number of keys found, expected one.";
    // None, two known names, and one unknown name all give the same message, because the count
    // covers known names: "deleteSlide" counts as zero, not one.
    for (const QJsonObject& object : {QJsonObject{}, QJsonObject{{"removeSlide", payload}, {"moveSlide", payload}},
                                      QJsonObject{{"deleteSlide", payload}}}) {
        EXPECT_EQ(decodingMessage([&] { AgentAction::fromJson(object); }), wrongCount);
    }
    for (const QJsonObject& object : {QJsonObject{}, QJsonObject{{"applied", QJsonObject()}, {"rejected", QJsonObject()}},
                                      QJsonObject{{"succeeded", QJsonObject()}}}) {
        EXPECT_EQ(decodingMessage([&] { ActionResult::fromJson(object); }), wrongCount);
    }

    // A key that names no case is ignored beside one that does.
    EXPECT_EQ(AgentAction::fromJson(QJsonObject{{"removeSlide", payload}, {"note", 1}}), AgentAction(remove));
    // The case name is right here but the content is not: no "_0", a number in place of the
    // object, and a "_0" lacking the required fields.
    for (const QJsonObject& broken : {QJsonObject{{"removeSlide", QJsonObject()}}, QJsonObject{{"removeSlide", 5}},
                                      QJsonObject{{"removeSlide", QJsonObject{{"_0", QJsonObject{}}}}}}) {
        EXPECT_NE(decodingMessage([&] { AgentAction::fromJson(broken); }), "decoded");
    }
}

TEST(ActionJson, ResultForms)
{
    const std::pair<ActionResult, const char*> forms[] = {
        {ActionResult::applied(), R"({"applied":{}})"},
        {ActionResult::rejected(), R"({"rejected":{}})"},
        {ActionResult::autoDiscarded(), R"({"autoDiscarded":{}})"},
        {ActionResult::failed("Validation failed"), R"({"failed":{"_0":"Validation failed"}})"},
    };
    for (const auto& [result, text] : forms) {
        // Compared byte for byte, so this pins the exact stored text, including the empty object
        // written for results that carry no message.
        EXPECT_EQ(json::compact(result.toJson()), QByteArray(text));
        EXPECT_EQ(ActionResult::fromJson(json::parse(text)), result) << text;
    }
    // A result without a message ignores whatever its object contains, even a "_0", but the value
    // must still be an object, as the first bad input below shows.
    EXPECT_EQ(ActionResult::fromJson(json::parse(R"({"applied":{"why":1,"_0":"x"}})")), ActionResult::applied());
    for (const char* bad : {R"({"applied":5})", R"({"failed":{}})", R"({"failed":{"_0":3}})", R"({"failed":"x"})"})
        EXPECT_NE(decodingMessage([&] { ActionResult::fromJson(json::parse(bad)); }), "decoded") << bad;
}

TEST(ActionJson, GroupsPendingAndWithEachResult)
{
    ActionGroup group{fresh(), std::nullopt, everyKind(), true};
    const QJsonObject pending = group.toJson();
    EXPECT_EQ(sortedKeys(pending), (QStringList{"actions", "autoApply", "id"}));
    EXPECT_EQ(roundTrip(group), group);
    QJsonObject nullResult = pending;
    // A null result means the same as no result: the group is still pending.
    nullResult[u"result"] = QJsonValue::Null;
    EXPECT_EQ(ActionGroup::fromJson(nullResult), group);

    for (const ActionResult& result : {ActionResult::applied(), ActionResult::rejected(), ActionResult::autoDiscarded(),
                                       ActionResult::failed("Cannot remove the last slide")}) {
        group.result = result;
        EXPECT_EQ(roundTrip(group), group);
    }
    // The result from the last loop pass is still set, so this covers a decided group with no
    // actions.
    group.actions.clear();
    EXPECT_EQ(roundTrip(group), group);

    for (const char* key : {"id", "actions", "autoApply"}) {
        // Starts from the pending copy taken before the group was changed, so the one removed key
        // is the sole difference.
        QJsonObject missing = pending;
        missing.remove(QString::fromLatin1(key));
        EXPECT_NE(decodingMessage([&] { ActionGroup::fromJson(missing); }), "decoded") << key;
    }
}

TEST(ActionEquality, FieldByFieldWithOptionalsAndFreshIds)
{
    // Sharing these ids keeps the compared actions alike except for the field under test.
    const QUuid id = fresh();
    const QUuid slide = fresh();
    const QUuid target = fresh();
    EXPECT_NE(AgentAction(MoveSlide{id, slide, target, std::nullopt}), AgentAction(MoveSlide{id, slide, target, 0}));
    EXPECT_EQ(AgentAction(MoveSlide{id, slide, target, 0}), AgentAction(MoveSlide{id, slide, target, 0}));
    // Both remove the same slide, yet differ: the id is part of an action's identity.
    EXPECT_NE(AgentAction(RemoveSlide{fresh(), slide}), AgentAction(RemoveSlide{fresh(), slide}));
    // The same id under different cases.
    EXPECT_NE(AgentAction(RemoveSlide{id, slide}), AgentAction(MoveSlide{id, slide, target, std::nullopt}));

    const UpdateTextBlock bare{id, slide, target, "Old", BlockType::body, ContentAlignment::leading, {}, {}, {}};
    UpdateTextBlock emptyText = bare;
    emptyText.newContent = QString();
    EXPECT_NE(bare, emptyText);
    // A precomposed letter equals its decomposed form, as texts do everywhere.
    UpdateTextBlock decomposed = bare;
    // Four UTF-16 units here against three below. QString's own == compares units and would call
    // them different, so the equality has to treat canonically equivalent text as the same.
    decomposed.oldContent = QStringLiteral("Ol") + QChar(u'e') + QChar(0x0301);
    UpdateTextBlock precomposed = bare;
    precomposed.oldContent = QStringLiteral("Ol") + QChar(0x00e9);
    EXPECT_EQ(decomposed, precomposed);

    const Slide shown = slideOf({textBlock("x")});
    Slide altScheme = shown;
    // The copy keeps the ids and blocks, leaving this flag as the one difference, and the
    // comparison of the two additions does not count it.
    altScheme.usesAltScheme = true;
    EXPECT_EQ(AddSlide(id, target, {}, shown), AddSlide(id, target, {}, altScheme));

    EXPECT_EQ(RemoveSlide(id, slide).id, id);
    EXPECT_EQ(AgentAction(RemoveSlide{id, slide}).id(), id);

    EXPECT_NE(ActionResult::failed("a"), ActionResult::failed("b"));
    EXPECT_NE(ActionResult::applied(), ActionResult::rejected());

    // Same slide but different ids, so a and b are unequal. Without that, swapping them would
    // leave the list the same and the order check below would prove nothing.
    const AgentAction a = RemoveSlide{fresh(), slide};
    const AgentAction b = RemoveSlide{fresh(), slide};
    const ActionGroup group{fresh(), std::nullopt, {a, b}, false};
    ActionGroup reordered = group;
    reordered.actions = {b, a};
    EXPECT_NE(group, reordered);
    ActionGroup autoApplied = group;
    autoApplied.autoApply = true;
    EXPECT_NE(group, autoApplied);
    ActionGroup decided = group;
    decided.result = ActionResult::applied();
    EXPECT_NE(group, decided);
    EXPECT_EQ(group, ActionGroup(group));
}
