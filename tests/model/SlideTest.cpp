/*
 * Checks what a new slide holds, how slides go to JSON and back, and which differences count when
 * two are compared. In JSON each block is an entry with a type name and a base64 text that wraps
 * the block's own compact JSON; the helpers build such entries by hand to feed the reader input
 * that the writer would not produce. Bad input ends in one of two ways: a block whose decoded data
 * cannot be read is dropped, while a fault in the entry or in the slide's required keys throws.
 */
#include "model/SerializedBlock.h"
#include "model/Slide.h"
#include "platform/Json.h"

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

TextBlock textBlock(BlockType type, const QString& content)
{
    // Each call draws a new id, so a test that needs the same block twice has to keep the one it
    // got.
    return TextBlock{QUuid::createUuid(), type, ContentAlignment::leading, content, std::nullopt};
}

// Takes raw bytes, so that even malformed content arrives as valid base64 and gets as far as the
// decoding of the block itself.
QJsonObject entry(const char* blockType, const QByteArray& data)
{
    return QJsonObject{{"blockType", QString::fromLatin1(blockType)}, {"data", json::base64Text(data)}};
}

// Carries only the two required keys; the tests add optional ones as they need them.
QJsonObject slideObject(const QJsonArray& blocks)
{
    return QJsonObject{{"id", json::uuidText(QUuid::createUuid())}, {"blocks", blocks}};
}

} // namespace

TEST(Slide, NewSlideHoldsTheTwoDefaultBlocks)
{
    const Slide first;
    const Slide second;
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.contentArrangement, ContentArrangement::top);
    EXPECT_FALSE(first.overrideColor);
    EXPECT_FALSE(first.usesAltScheme);
    ASSERT_EQ(first.blocks.size(), 2);
    const TextBlock* heading = first.blocks[0].textBlock();
    const TextBlock* body = first.blocks[1].textBlock();
    // Stops the test before either pointer is used if a block is not a text block.
    ASSERT_TRUE(heading && body);
    EXPECT_EQ(heading->type, BlockType::h1);
    EXPECT_EQ(heading->content, QStringLiteral("Everything starts here"));
    EXPECT_EQ(body->type, BlockType::body);
    EXPECT_EQ(body->content, QStringLiteral("On an empty page, ready for your ideas."));
    for (const TextBlock* block : {heading, body}) {
        EXPECT_EQ(block->contentAlignment, ContentAlignment::leading);
        EXPECT_FALSE(block->overrideColor);
    }
    // A set drops duplicates, so four entries prove that the default blocks get new ids for each
    // slide instead of sharing them.
    const QSet<QUuid> ids{first.blocks[0].id(), first.blocks[1].id(), second.blocks[0].id(), second.blocks[1].id()};
    EXPECT_EQ(ids.size(), 4);

    const TextBlock only = textBlock(BlockType::quote, QStringLiteral("q"));
    // Blocks passed in take the place of the two defaults; they are not added after them.
    const Slide kept(QUuid::createUuid(), {only});
    ASSERT_EQ(kept.blocks.size(), 1);
    EXPECT_EQ(kept.blocks[0], ContentBlock(only));
}

TEST(Slide, JsonRoundTripKeepsBlocksAndScheme)
{
    TableBlock table(QUuid::createUuid(), ContentAlignment::center, 2, true, false);
    // One block of each kind, and every optional part of the slide set, so that a part lost on the
    // way shows up.
    const Slide slide(QUuid::createUuid(),
                      {textBlock(BlockType::h1, QStringLiteral("Title")),
                       ImageBlock{QUuid::createUuid(), ContentAlignment::trailing, QStringLiteral("/x.png"), 400, 8},
                       table},
                      ContentArrangement::bottom, RGBColor{0.1, 0.2, 0.3}, true);
    const QJsonObject written = slide.toJson();
    const QJsonArray blocks = written[u"blocks"].toArray();
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0][u"blockType"], QJsonValue(QStringLiteral("h1")));
    EXPECT_EQ(blocks[1][u"blockType"], QJsonValue(QStringLiteral("image")));
    EXPECT_EQ(blocks[2][u"blockType"], QJsonValue(QStringLiteral("table")));
    // The inner JSON is a compact object of its own, whatever the outer writer does.
    const QByteArray inner = *json::parseBase64(blocks[0][u"data"].toString());
    EXPECT_EQ(inner, json::compact(slide.blocks[0].toJson()));

    const Slide read = Slide::fromJson(json::parse(json::pretty(written)));
    EXPECT_EQ(read, slide);
    // Checked by itself because slide equality leaves this flag out: the comparison above would
    // pass even if it were lost.
    EXPECT_TRUE(read.usesAltScheme);
    EXPECT_EQ(read.blocks[2], slide.blocks[2]);

    // Older records carry no scheme flag: the standard scheme.
    QJsonObject older = written;
    older.remove(u"usesAltScheme");
    EXPECT_FALSE(Slide::fromJson(older).usesAltScheme);
    // Null counts the same as an absent key.
    older[u"usesAltScheme"] = QJsonValue::Null;
    EXPECT_FALSE(Slide::fromJson(older).usesAltScheme);
    // The flag is an addition of this system's writers: a value of another kind is not
    // worth failing a whole slide for.
    older[u"usesAltScheme"] = QStringLiteral("true");
    EXPECT_FALSE(Slide::fromJson(older).usesAltScheme);

    Slide plain;
    // A new slide starts with its two default blocks, so they have to be removed first.
    plain.blocks.clear();
    const QJsonObject plainJson = plain.toJson();
    // An unset colour leaves its key out altogether instead of writing null.
    EXPECT_FALSE(plainJson.contains(u"overrideColor"));
    EXPECT_EQ(plainJson[u"blocks"], QJsonArray());
    // An empty list stays empty on reading; the default blocks are not filled in.
    EXPECT_TRUE(Slide::fromJson(plainJson).blocks.isEmpty());
}

TEST(Slide, ReadingOptionalKeys)
{
    QJsonObject object = slideObject({});
    EXPECT_EQ(Slide::fromJson(object).contentArrangement, ContentArrangement::top);
    object[u"contentArrangement"] = QJsonValue::Null;
    object[u"overrideColor"] = QJsonValue::Null;
    const Slide read = Slide::fromJson(object);
    EXPECT_EQ(read.contentArrangement, ContentArrangement::top);
    EXPECT_FALSE(read.overrideColor);
    object[u"contentArrangement"] = QStringLiteral("center");
    EXPECT_EQ(Slide::fromJson(object).contentArrangement, ContentArrangement::center);
    // Stricter than the scheme flag: null or no key means top, but an unknown text throws.
    object[u"contentArrangement"] = QStringLiteral("middle");
    EXPECT_THROW(Slide::fromJson(object), json::DecodingError);
}

TEST(Slide, UndecodableBlocksAreDroppedUnknownTypesFail)
{
    const TextBlock first = textBlock(BlockType::h2, QStringLiteral("one"));
    const TextBlock third = textBlock(BlockType::body, QStringLiteral("three"));
    // Four entries, of which the second is an object without the keys an image needs and the third
    // is not JSON. Both are dropped without an error, and the others close up in order, so the
    // body block lands at index 1.
    const QJsonObject dropping = slideObject({entry("h2", json::compact(first.toJson())), entry("image", "{}"),
                                              entry("table", "not json"), entry("body", json::compact(third.toJson()))});
    const Slide read = Slide::fromJson(dropping);
    ASSERT_EQ(read.blocks.size(), 2);
    EXPECT_EQ(read.blocks[0], ContentBlock(first));
    EXPECT_EQ(read.blocks[1], ContentBlock(third));

    // The entry's type only picks the kind; a text block keeps its own style.
    const Slide styled = Slide::fromJson(slideObject({entry("h1", json::compact(first.toJson()))}));
    EXPECT_EQ(styled.blocks[0].type(), BlockType::h2);

    // In turn: an unknown type, a type in the wrong letter case, no type, data that is not base64,
    // no data, no slide id, no block list. Data that is not base64 throws, whereas base64 of
    // something that is not JSON only loses its block.
    const QJsonObject failing[] = {
        slideObject({entry("video", json::compact(first.toJson()))}),
        slideObject({entry("Body", json::compact(first.toJson()))}),
        slideObject({QJsonObject{{"data", json::base64Text("{}")}}}),
        slideObject({QJsonObject{{"blockType", "h1"}, {"data", "@@not base64@@"}}}),
        slideObject({QJsonObject{{"blockType", "h1"}}}),
        QJsonObject{{"blocks", QJsonArray()}},
        QJsonObject{{"id", json::uuidText(QUuid::createUuid())}},
    };
    for (const QJsonObject& object : failing)
        EXPECT_THROW(Slide::fromJson(object), json::DecodingError) << json::compact(object).constData();
}

TEST(Slide, Equality)
{
    const QUuid id = QUuid::createUuid();
    const TextBlock block = textBlock(BlockType::body, QStringLiteral("Re\u0301sume\u0301"));
    Slide a(id, {block});
    Slide b = a;
    // The scheme flag does not count in equality, so code that must notice a change of scheme
    // cannot rely on == alone.
    b.usesAltScheme = true;
    EXPECT_EQ(a, b);
    // Eight code units against six for the same word: the composed and decomposed forms are equal
    // here as well, with the flags still different.
    b.blocks[0].textBlock()->content = QStringLiteral("R\u00e9sum\u00e9");
    EXPECT_EQ(a, b);

    Slide imageSlide = a;
    // Keeps the id and alignment of the text block, so a match on those alone would not be enough
    // to tell the two apart.
    imageSlide.blocks = {ImageBlock{block.id, block.contentAlignment, QString(), 0, 0}};
    EXPECT_NE(a, imageSlide);

    Slide longer = a;
    // The first block still matches; the slides differ only in length, so comparing just the
    // shared part would miss it.
    longer.blocks.append(block);
    EXPECT_NE(a, longer);

    Slide coloured = a;
    coloured.overrideColor = RGBColor{1, 1, 1};
    EXPECT_NE(a, coloured);
    Slide centred = a;
    centred.contentArrangement = ContentArrangement::center;
    EXPECT_NE(a, centred);

    // Both copies keep the id of a, so only the comparison of two empty lists is left to decide.
    Slide emptyA = a;
    Slide emptyB = a;
    emptyA.blocks.clear();
    emptyB.blocks.clear();
    EXPECT_EQ(emptyA, emptyB);
}
