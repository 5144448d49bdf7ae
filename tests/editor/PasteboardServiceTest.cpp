/*
 * Checks the round trip of blocks and slides through PasteboardService: a copy encodes them as one
 * JSON record under one type, and a paste decodes that record, gives new ids and repairs what it
 * can. Most tests use a pasteboard in memory, whose items they read to inspect a record or fill by
 * hand to offer a damaged one; the last test goes through the desktop clipboard. The log lines are
 * checked too, since they tell an absent record, a broken one and one read in part from each
 * other.
 */
#include "editor/PasteboardService.h"

#include "model/Presentation.h"
#include "model/TransferType.h"
#include "platform/Json.h"
#include "support/CapturedOutput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMap>
#include <QSet>
#include <QMimeData>
#include <QRegularExpression>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// A pasteboard in memory that remembers what was stored under which type.
class MemoryPasteboard : public Pasteboard {
public:
    // Presence is decided by the key and not by the bytes, so a type that was never stored gives
    // no value while a stored record of any content is handed over.
    std::optional<QByteArray> data(const QString& type) const override
    {
        return items.contains(type) ? std::optional(items.value(type)) : std::nullopt;
    }
    // Clearing first keeps a single record at a time: copying slides removes blocks copied
    // earlier, and the other way round.
    void replace(const QString& type, const QByteArray& bytes) override
    {
        items.clear();
        items.insert(type, bytes);
    }

    // Open to the tests, which put raw records in here and so get past the encoding of a copy.
    QMap<QString, QByteArray> items;
};

// The three colour parts are exact in binary, so they can be compared for equality after the trip
// through JSON text.
TextBlock colouredText()
{
    return TextBlock{QUuid::createUuid(), BlockType::quote, ContentAlignment::trailing, QStringLiteral("Said"),
                     RGBColor{0.25, 0.5, 0.75}};
}

ImageBlock image()
{
    return ImageBlock{QUuid::createUuid(), ContentAlignment::center, QStringLiteral("/pictures/a.png"), 420.5, 12.5};
}

// Both headers, a text in the last column and highlights on rows and columns are set, so that a
// field lost on the way shows up in a comparison.
TableBlock table()
{
    TableBlock t(QUuid::createUuid(), ContentAlignment::trailing, 3, true, true);
    t.updateCell(1, 2, QStringLiteral("cell"));
    t.highlightedRows = {1, 2};
    t.highlightedColumns = {0};
    return t;
}

// The block with another id: what a paste must give back.
ContentBlock withId(ContentBlock block, const QUuid& id)
{
    // The block is taken by value, so the caller's copy keeps its id. A block is a text, an image
    // or a table, which is why the last branch uses tableBlock() without a test.
    if (TextBlock* t = block.textBlock())
        t->id = id;
    else if (ImageBlock* i = block.imageBlock())
        i->id = id;
    else
        block.tableBlock()->id = id;
    return block;
}

// The block's own JSON is packed as Base64 text inside the entry. The type is given separately
// from the data, so a test can make the two disagree.
QJsonObject entry(const QString& blockType, const QJsonObject& data)
{
    return QJsonObject{{"blockType", blockType}, {"data", json::base64Text(json::compact(data))}};
}

// The record around the entries, with the id of the slide they came from.
QByteArray contentRecord(const QJsonArray& entries, const QUuid& source)
{
    return json::compact(QJsonObject{{"blocks", entries}, {"sourceSlideId", json::uuidText(source)}});
}

// The service is built on the pasteboard, so the pasteboard has to be declared first: members are
// constructed in the order of their declaration.
class PasteboardTest : public ::testing::Test {
protected:
    MemoryPasteboard pasteboard;
    PasteboardService service{pasteboard};
};

} // namespace

TEST_F(PasteboardTest, ContentBlocksRoundTripWithNewIdsAndEveryOtherField)
{
    const QList<ContentBlock> copied{colouredText(), image(), table()};
    const QUuid source = QUuid::createUuid();
    ASSERT_TRUE(service.copyContentBlocks(ContentBlockClipboardData::of(copied, source)));

    // One compact record under the one type, ids in upper case.
    ASSERT_EQ(pasteboard.items.keys(), QStringList{TransferType::contentBlock()});
    const QByteArray bytes = pasteboard.items.first();
    // Compact JSON has no line breaks and no blank after a colon; indented JSON would have both.
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains(": "));
    EXPECT_TRUE(bytes.contains(json::uuidText(source).toLatin1()));
    // Every id in upper case; a random id may be all digits, so look at each one found.
    const QRegularExpression id(QStringLiteral("[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}"));
    // The ids inside the Base64 data are out of reach of this search, so the count asks for no
    // more than one.
    qsizetype idsFound = 0;
    for (const QRegularExpressionMatch& match : id.globalMatch(QString::fromUtf8(bytes))) {
        EXPECT_EQ(match.captured(), match.captured().toUpper());
        ++idsFound;
    }
    EXPECT_GE(idsFound, 1) << "the source's id at least";

    // Started after the copy, so the lines compared below are those of the two pastes.
    test::CapturedOutput output;
    // The same record is pasted twice because each paste has to give ids of its own, not just ids
    // that differ from the copied ones.
    const auto first = service.pasteContentBlocks();
    const auto second = service.pasteContentBlocks();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(output.lines(), QStringList(2, QStringLiteral("[PasteboardService] Read 3 content block(s) from pasteboard")));
    EXPECT_EQ(first->sourceSlideId, source);
    ASSERT_EQ(first->blocks.size(), 3);
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < copied.size(); ++i) {
        SCOPED_TRACE(i);
        // The pasted id is put into the copied block first, so the comparison covers every field
        // except the one that must differ.
        EXPECT_EQ(first->blocks[i], withId(copied[i], first->blocks[i].id()));
        ids << copied[i].id() << first->blocks[i].id() << second->blocks[i].id();
    }
    // Three blocks, each with its copied id and the ids of two pastes, make 9. An id used twice
    // would leave the set smaller.
    EXPECT_EQ(ids.size(), 9);
}

TEST_F(PasteboardTest, SlidesRoundTripWithNewIdsKeepingSchemeArrangementAndColour)
{
    // Arrangement, colour and scheme are all given here and left out of the plain slide, so a
    // value that leaked from one slide to the next would be noticed.
    const Slide slide(QUuid::createUuid(), {colouredText(), image(), table()}, ContentArrangement::bottom,
                      RGBColor{0.1, 0.2, 0.3}, true);
    const Slide plain(QUuid::createUuid(), {TextBlock{QUuid::createUuid(), BlockType::h2, ContentAlignment::leading,
                                                      QStringLiteral("Plain"), std::nullopt}});
    ASSERT_TRUE(service.copySlides(SlideClipboardData{{slide, plain}}));
    ASSERT_EQ(pasteboard.items.keys(), QStringList{TransferType::slide()});

    test::CapturedOutput output;
    const auto first = service.pasteSlides();
    const auto second = service.pasteSlides();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(output.lines().first(), QStringLiteral("[PasteboardService] Read 2 slide(s) from pasteboard"));
    ASSERT_EQ(first->size(), 2);
    const Slide& pasted = first->first();
    // New compared with the copied slide and with the second paste; the loop at the end asks the
    // same of the blocks.
    EXPECT_NE(pasted.id, slide.id);
    EXPECT_NE(pasted.id, second->first().id);
    EXPECT_TRUE(pasted.usesAltScheme);
    EXPECT_FALSE(first->last().usesAltScheme);
    EXPECT_EQ(pasted.contentArrangement, ContentArrangement::bottom);
    EXPECT_EQ(pasted.overrideColor, slide.overrideColor);
    ASSERT_EQ(pasted.blocks.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pasted.blocks[i], withId(slide.blocks[i], pasted.blocks[i].id()));
        EXPECT_NE(pasted.blocks[i].id(), slide.blocks[i].id());
        EXPECT_NE(pasted.blocks[i].id(), second->first().blocks[i].id());
    }
}

// The pictures of the record last copied are held for a paste, whatever the document they came
// from does meanwhile; a copy of slides or of blocks replaces them.
TEST_F(PasteboardTest, ThePicturesOfWhatWasCopiedAreHeldForAPaste)
{
    // A second path, so that the test can tell which pictures are held after each copy.
    ImageBlock other = image();
    other.imagePath = QStringLiteral("/pictures/b.png");
    ASSERT_TRUE(service.copySlides(SlideClipboardData{{Slide(QUuid::createUuid(), {colouredText(), image()}),
                                                       Slide(QUuid::createUuid(), {other})}}));
    // Gathered over all slides of the record, one picture from each; the text block adds nothing.
    EXPECT_EQ(service.copiedPictures(), (QSet<QString>{QStringLiteral("/pictures/a.png"), QStringLiteral("/pictures/b.png")}));
    ASSERT_TRUE(service.copyContentBlocks(ContentBlockClipboardData::of({other, table()}, QUuid::createUuid())));
    // The set is replaced and not added to: a.png is gone, b.png is there because the new record
    // shows it again, and the table has no picture.
    EXPECT_EQ(service.copiedPictures(), QSet<QString>{QStringLiteral("/pictures/b.png")});
}

TEST_F(PasteboardTest, ASlideWithoutBlocksIsPastedWithTheStarterBlocks)
{
    // The slides are written by hand with an id and blocks only; the fields left out do not make
    // the record fail.
    pasteboard.items[TransferType::slide()] = json::compact(QJsonObject{
        {"slides", QJsonArray{QJsonObject{{"id", json::uuidText(QUuid::createUuid())}, {"blocks", QJsonArray{}}},
                              // Its only entry is not the kind it names, so it is left without blocks too.
                              QJsonObject{{"id", json::uuidText(QUuid::createUuid())},
                                          {"blocks", QJsonArray{entry("table", colouredText().toJson())}}}}}});
    // Both slides reach the same state by different ways, one empty from the start and one emptied
    // when its only entry is dropped, and both are then filled.
    const auto slides = service.pasteSlides();
    ASSERT_TRUE(slides);
    ASSERT_EQ(slides->size(), 2);
    for (const Slide& slide : *slides) {
        ASSERT_EQ(slide.blocks.size(), 2);
        EXPECT_EQ(slide.blocks[0].textBlock()->content, QStringLiteral("Everything starts here"));
        // The record does not mention the scheme, and a missing one reads as false.
        EXPECT_FALSE(slide.usesAltScheme);
    }
}

TEST_F(PasteboardTest, EntriesDecodeByTheirTypeAndThoseThatFailAreLeftOut)
{
    const QUuid source = QUuid::createUuid();
    TextBlock heading = colouredText();
    heading.type = BlockType::h1;
    // Of the four entries only the second is rebuilt: it says h2 over the data of an h1 text, and
    // the block comes out as h1. In the others the data belongs to another kind of block than the
    // type says.
    pasteboard.items[TransferType::contentBlock()] =
        contentRecord({entry("image", colouredText().toJson()),   // text data under the image type
                       entry("h2", heading.toJson()),               // the data's own style wins
                       entry("table", image().toJson()),
                       entry("body", table().toJson())},
                      source);
    test::CapturedOutput output;
    const auto pasted = service.pasteContentBlocks();
    ASSERT_TRUE(pasted);
    // The line counts the blocks that were rebuilt, 1, and not the 4 entries of the record.
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral("[PasteboardService] Read 1 content block(s) from pasteboard")});
    ASSERT_EQ(pasted->blocks.size(), 1);
    EXPECT_EQ(pasted->blocks[0].type(), BlockType::h1);
    EXPECT_EQ(pasted->blocks[0].textBlock()->content, heading.content);

    // None rebuilt: an empty list, still with the source slide.
    pasteboard.items[TransferType::contentBlock()] = contentRecord({entry("image", table().toJson())}, source);
    test::CapturedOutput none;
    const auto empty = service.pasteContentBlocks();
    // A record that decodes but yields no block is still a value, unlike one that fails to decode,
    // so a caller has to check for an empty list as well.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->blocks.isEmpty());
    EXPECT_EQ(empty->sourceSlideId, source);
    EXPECT_EQ(none.lines(), QStringList{QStringLiteral("[PasteboardService] Read 0 content block(s) from pasteboard")});
}

// Finding nothing of the type asked for is an ordinary case, so it gives no value and logs
// nothing; only a record that is there but cannot be read gives a failure line.
TEST_F(PasteboardTest, NothingOfTheTypeGivesNoValueAndNoLine)
{
    test::CapturedOutput output;
    EXPECT_FALSE(service.pasteContentBlocks());
    EXPECT_FALSE(service.pasteSlides());

    // A copy of the other kind counts as nothing to paste, checked in both directions.
    ASSERT_TRUE(service.copySlides(SlideClipboardData{{Slide()}}));
    EXPECT_FALSE(service.pasteContentBlocks());
    ASSERT_TRUE(service.copyContentBlocks(ContentBlockClipboardData::of({image()}, QUuid::createUuid())));
    EXPECT_FALSE(service.pasteSlides());
    EXPECT_TRUE(output.lines().isEmpty());
}

// A failure here concerns the record as a whole, unlike data that does not fit its type, which
// costs only its own entry.
TEST_F(PasteboardTest, BytesThatAreNoRecordGiveTheFailureLineAndLeaveThePasteboard)
{
    // A sound entry, so that the record built around it can fail only for its source id.
    const QByteArray validEntry = json::compact(entry("body", colouredText().toJson()));
    const QList<QByteArray> garbage{
        "",
        "not json",
        "[]",
        "{\"blocks\":[]}",
        // A type outside the eight fails the whole record.
        contentRecord({entry("video", colouredText().toJson())}, QUuid::createUuid()),
        // Data that is not Base64.
        "{\"blocks\":[{\"blockType\":\"body\",\"data\":\"***\"}],\"sourceSlideId\":\"" + json::uuidText(QUuid::createUuid()).toLatin1() + "\"}",
        "{\"blocks\":[" + validEntry + "],\"sourceSlideId\":\"nope\"}",
        "{\"slides\":[{\"id\":\"nope\",\"blocks\":[]}]}",
        "{\"slides\":{}}",
    };
    for (const QByteArray& bytes : garbage) {
        SCOPED_TRACE(bytes.toStdString());
        // The same bytes go under both types, because none of them is a record for either: one
        // made for slides has no blocks at its top level.
        pasteboard.items = {{TransferType::contentBlock(), bytes}, {TransferType::slide(), bytes}};
        test::CapturedOutput output;
        EXPECT_FALSE(service.pasteContentBlocks());
        EXPECT_FALSE(service.pasteSlides());
        // The order of the lines follows the order of the two calls.
        EXPECT_EQ(output.lines(), (QStringList{QStringLiteral("[PasteboardService] Failed to decode content blocks from pasteboard"),
                                               QStringLiteral("[PasteboardService] Failed to decode slides from pasteboard")}));
        // A failed paste leaves the record where it was.
        EXPECT_EQ(pasteboard.items.value(TransferType::contentBlock()), bytes);
    }
}

TEST_F(PasteboardTest, PastedTablesAreReshapedToAFullGrid)
{
    // The column count stays 3 while the rows get 1, 4 and 0 cells, so one row has to be cut and
    // two filled up.
    QJsonObject ragged = table().toJson();
    ragged["rows"] = QJsonArray{QJsonArray{QJsonObject{{"content", "a"}}},
                                QJsonArray{QJsonObject{{"content", "b"}}, QJsonObject{{"content", "c"}},
                                           QJsonObject{{"content", "d"}}, QJsonObject{{"content", "cut"}}},
                                QJsonArray{}};
    // With three rows, numbered 0 to 2, the entries -1 and 3 point outside the grid and are
    // dropped; of the columns only 2 remains.
    ragged["highlightedRows"] = QJsonArray{-1, 0, 2, 3};
    ragged["highlightedColumns"] = QJsonArray{2, 3, 99};
    // Taken from the ragged table after its rows and highlights were changed, so the two differ in
    // the column count alone.
    QJsonObject negative = ragged;
    negative["columnCount"] = -4;

    pasteboard.items[TransferType::contentBlock()] =
        contentRecord({entry("table", ragged), entry("table", negative)}, QUuid::createUuid());
    const auto pasted = service.pasteContentBlocks();
    ASSERT_TRUE(pasted);
    ASSERT_EQ(pasted->blocks.size(), 2);

    const TableBlock& grid = *pasted->blocks[0].tableBlock();
    EXPECT_EQ(grid.columnCount, 3);
    ASSERT_EQ(grid.rows.size(), 3);
    for (const QList<TableCell>& row : grid.rows)
        EXPECT_EQ(row.size(), 3);
    EXPECT_EQ(grid.rows[0][0].content, QStringLiteral("a"));
    EXPECT_EQ(grid.rows[0][2].content, QString());
    EXPECT_EQ(grid.rows[1][2].content, QStringLiteral("d"));
    EXPECT_EQ(grid.highlightedRows, (QSet<qint64>{0, 2}));
    EXPECT_EQ(grid.highlightedColumns, (QSet<qint64>{2}));
    EXPECT_TRUE(grid.hasHeaderRow && grid.hasHeaderColumn);

    const TableBlock& none = *pasted->blocks[1].tableBlock();
    // A count of -4 becomes 0. The three rows stay but hold no cells, so the row highlights 0 and
    // 2 are still valid and no column highlight can be.
    EXPECT_EQ(none.columnCount, 0);
    EXPECT_EQ(none.rows.size(), 3);
    for (const QList<TableCell>& row : none.rows)
        EXPECT_TRUE(row.isEmpty());
    EXPECT_EQ(none.highlightedRows, (QSet<qint64>{0, 2}));
    EXPECT_TRUE(none.highlightedColumns.isEmpty());
}

// What another program (or another build) put on the pasteboard holds no more than a
// presentation's text once pasted: a file read back would cut it, losing its end on reopening.
TEST_F(PasteboardTest, PastedTextsAreCutToWhatAPresentationHolds)
{
    // Five characters repeated maxTextLength / 5 + 100 times are at least 496 more than the limit,
    // even when the division rounds down.
    const QString tooLong = QStringLiteral("word ").repeated(Presentation::maxTextLength / 5 + 100);
    const QString cut = tooLong.left(Presentation::maxTextLength);
    TextBlock text = colouredText();
    text.content = tooLong;
    TableBlock grid = table();
    grid.rows[1][2].content = tooLong;
    // Expects the text block first and the table second, with the long text in the cell at row 1,
    // column 2. The sizes are asserted before each call, since it indexes without checking.
    const auto texts = [](const QList<ContentBlock>& blocks) {
        return QStringList{blocks[0].textBlock()->content, blocks[1].tableBlock()->rows[1][2].content};
    };

    // The copy itself succeeds with the long texts; what is compared is what comes out of the
    // paste. Blocks and slides are tried separately, as each has its own paste method.
    ASSERT_TRUE(service.copyContentBlocks(ContentBlockClipboardData::of({text, grid}, QUuid::createUuid())));
    const auto blocks = service.pasteContentBlocks();
    ASSERT_TRUE(blocks && blocks->blocks.size() == 2);
    EXPECT_EQ(texts(blocks->blocks), QStringList(2, cut));

    ASSERT_TRUE(service.copySlides(SlideClipboardData{{Slide(QUuid::createUuid(), {text, grid})}}));
    const auto slides = service.pasteSlides();
    ASSERT_TRUE(slides && slides->size() == 1 && slides->first().blocks.size() == 2);
    EXPECT_EQ(texts(slides->first().blocks), QStringList(2, cut));
}

// JSON has no way to write NaN or infinity. One such number in an image height or a colour makes
// the copy report failure, even when another block of the record is sound.
TEST_F(PasteboardTest, ARecordThatCannotBeEncodedWritesNothing)
{
    pasteboard.items[TransferType::slide()] = "before";
    ImageBlock broken = image();
    broken.imageHeight = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(service.copyContentBlocks(ContentBlockClipboardData::of({colouredText(), broken}, QUuid::createUuid())));
    EXPECT_FALSE(service.copySlides(SlideClipboardData{{Slide(QUuid::createUuid(), {broken})}}));
    EXPECT_FALSE(service.copySlides(
        SlideClipboardData{{Slide(QUuid::createUuid(), {}, ContentArrangement::top, RGBColor{INFINITY, 0, 0})}}));
    // The whole map is compared, so a failed copy may neither replace the earlier record nor add
    // one under the other type.
    EXPECT_EQ(pasteboard.items, (QMap<QString, QByteArray>{{TransferType::slide(), "before"}}));
}

// Needs a running QGuiApplication, as the clipboard belongs to it. The earlier content of the
// clipboard is replaced.
TEST(SystemPasteboard, TheDesktopClipboardHoldsOneRecordPerCopy)
{
    SystemPasteboard clipboard;
    QGuiApplication::clipboard()->setText(QStringLiteral("plain text from elsewhere"));
    // Plain text put there by something else is not a record of slides, so the clipboard answers
    // with no value.
    EXPECT_FALSE(clipboard.data(TransferType::slide()));

    PasteboardService service(clipboard);
    const Slide slide(QUuid::createUuid(), {image()}, ContentArrangement::center, std::nullopt, true);
    ASSERT_TRUE(service.copySlides(SlideClipboardData{{slide}}));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    // The record is the only format offered; no text version goes with it.
    EXPECT_EQ(mime->formats(), QStringList{TransferType::slide()});
    EXPECT_FALSE(clipboard.data(TransferType::contentBlock()));
    const auto pasted = service.pasteSlides();
    ASSERT_TRUE(pasted);
    ASSERT_EQ(pasted->size(), 1);
    EXPECT_EQ(pasted->first().blocks[0], withId(slide.blocks[0], pasted->first().blocks[0].id()));
    EXPECT_TRUE(pasted->first().usesAltScheme);

    ASSERT_TRUE(service.copyContentBlocks(ContentBlockClipboardData::of({table()}, slide.id)));
    // The new copy took the place of the slides on the desktop clipboard too, just as replace does
    // in memory.
    EXPECT_FALSE(clipboard.data(TransferType::slide()));
    const auto blocks = service.pasteContentBlocks();
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->sourceSlideId, slide.id);
}
