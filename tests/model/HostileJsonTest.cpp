/*
 * Feeds damaged JSON to the model's readers and checks that they fail only by throwing
 * json::DecodingError. readEveryMutation() walks a valid document, puts each hostile value in each
 * place in turn and passes the whole changed document to a reader. The documents come from
 * samplePresentation() and from three small transfer objects. A second test runs table edits on
 * column counts that can be read but make no sense, and checks that the work stays bounded.
 */
#include "model/Arc.h"
#include "model/ContentBlockTransferable.h"
#include "model/Presentation.h"
#include "model/SlideTransferable.h"
#include "model/StorySectionTransferable.h"
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ovrin;

namespace {

// Covers each JSON type. Among the numbers, 1e308 lies far outside the range of a 64-bit integer,
// 0.5 is not whole, and 9.5e15 is past the point where a double can hold each whole number.
const QList<QJsonValue> hostileValues = {
    QJsonValue(QJsonValue::Null), QJsonValue(true), QJsonValue(0), QJsonValue(-1), QJsonValue(1e308),
    QJsonValue(-1e308), QJsonValue(9.5e15), QJsonValue(0.5), QJsonValue(QString()), QJsonValue(QStringLiteral("x")),
    QJsonValue(QJsonArray()), QJsonValue(QJsonArray{QJsonObject()}), QJsonValue(QJsonObject()),
    QJsonValue(QJsonObject{{"_0", QJsonObject()}}),
};

// Replaces, one at a time, every value anywhere in a valid document with each hostile
// value, and reads the result: it must either read or throw a decoding error.
void readEveryMutation(const QJsonValue& document, const std::function<void(const QJsonValue&)>& read)
{
    // A std::function, because the lambda has to call itself by name. The rebuild argument turns a
    // replacement for the current value into a complete document.
    const std::function<void(const QJsonValue&, const std::function<QJsonValue(const QJsonValue&)>&)> walk =
        [&](const QJsonValue& value, const std::function<QJsonValue(const QJsonValue&)>& rebuild) {
            for (const QJsonValue& hostile : hostileValues) {
                // Only the decoding error is swallowed. Another exception leaves the function and
                // fails the test.
                try {
                    read(rebuild(hostile));
                } catch (const json::DecodingError&) {
                }
            }
            if (value.isObject()) {
                const QJsonObject object = value.toObject();
                for (auto it = object.begin(); it != object.end(); ++it) {
                    const QString key = it.key();
                    // Each level wraps the one above. For {"a":{"b":1}}, replacing b first gives
                    // {"b":h}, and the outer rebuild then gives {"a":{"b":h}}. Capturing rebuild
                    // by reference works because walk() finishes before it returns.
                    walk(it.value(), [&, key, object](const QJsonValue& replacement) {
                        QJsonObject changed = object;
                        changed[key] = replacement;
                        return rebuild(changed);
                    });
                }
            } else if (value.isArray()) {
                const QJsonArray array = value.toArray();
                for (qsizetype i = 0; i < array.size(); ++i) {
                    walk(array[i], [&, i, array](const QJsonValue& replacement) {
                        QJsonArray changed = array;
                        changed[i] = replacement;
                        return rebuild(changed);
                    });
                }
            } else if (value.isString()) {
                // Base64 data of embedded blocks: also try hostile inner documents.
                const auto inner = json::parseBase64(value.toString());
                // Plain text can happen to decode as Base64, so only data that starts like an
                // object is followed.
                if (inner && inner->startsWith('{')) {
                    const QJsonValue innerDocument = json::parse(*inner);
                    walk(innerDocument, [&rebuild](const QJsonValue& replacement) {
                        // Encodes the changed inner document again, so the reader meets it the
                        // same way as the valid one.
                        return rebuild(json::base64Text(json::compact(replacement)));
                    });
                }
            }
        };
    // At the root the replacement is already the whole document.
    walk(document, [](const QJsonValue& replacement) { return replacement; });
}

Presentation samplePresentation()
{
    // The sample fills its lists, because the walk can only reach values that exist: an empty list
    // would hide the readers of its elements.
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::keyInsight);
    TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 2, true, false);
    table.highlightedRows = {1};
    block.slides = {Slide(QUuid::createUuid(),
                          {TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading, "t", RGBColor{1, 0, 0}},
                           ImageBlock{QUuid::createUuid(), ContentAlignment::center, "/a.png", 10, 2}, table},
                          ContentArrangement::center, RGBColor{0, 0, 1})};
    // A second block made without a predefined kind, so that both ways of making a block are in
    // the document.
    StoryBlock custom;
    custom.id = QUuid::createUuid();
    custom.name = QStringLiteral("Own");
    Presentation presentation;
    presentation.id = QUuid::createUuid();
    presentation.audience = Audience{};
    presentation.purpose = {PresentationPurpose::train};
    presentation.createdAt = presentation.modifiedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    presentation.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::turn, {block, custom}}};
    return presentation;
}

} // namespace

TEST(HostileJson, ReadingNeverCrashes)
{
    const Presentation presentation = samplePresentation();
    // The result is dropped. The test passes when each read either returns or throws the decoding
    // error.
    readEveryMutation(presentation.toJson(), [](const QJsonValue& v) { Presentation::fromJson(v); });

    const StoryBlock& block = presentation.arc.sections[0].blocks[0];
    readEveryMutation(StorySectionTransferable{QUuid::createUuid(), 0, StorySectionType::hook, false, {block},
                                               QUuid::createUuid()}
                          .toJson(),
                      [](const QJsonValue& v) { StorySectionTransferable::fromJson(v); });
    readEveryMutation(ContentBlockTransferable{QUuid::createUuid(), QUuid::createUuid(), 0, BlockType::h1}.toJson(),
                      [](const QJsonValue& v) { ContentBlockTransferable::fromJson(v); });
    readEveryMutation(SlideTransferable{QUuid::createUuid(), QUuid::createUuid(), 0}.toJson(),
                      [](const QJsonValue& v) { SlideTransferable::fromJson(v); });
}

TEST(HostileJson, TableOperationsOnHostileShapesStayBounded)
{
    QJsonObject object = TableBlock(QUuid::createUuid(), ContentAlignment::leading, 2, false, false).toJson();
    // The reader accepts this count, so the edits below have to limit themselves. Adding a row
    // must not try to create 9e15 cells.
    object[u"columnCount"] = 9e15;
    TableBlock huge = TableBlock::fromJson(object);
    huge.addRow(0, true);
    EXPECT_LE(huge.rows.last().size(), 10000);
    // These calls have no expectation of their own; they only have to finish.
    huge.addColumn(0, false);
    huge.removeColumn(1);
    huge.updateCell(0, 1, QStringLiteral("x"));

    object[u"columnCount"] = -5;
    TableBlock negative = TableBlock::fromJson(object);
    negative.addRow(-3, false);
    negative.removeColumn(0);
    // The negative count is treated as zero, so one added column gives 1 and not -4. The column
    // also puts a cell into the blank first row, which the last line needs before it can call
    // first() on it.
    negative.addColumn(-9, false);
    EXPECT_EQ(negative.columnCount, 1);
    EXPECT_TRUE(negative.rows.first().first().content.isEmpty());
}
