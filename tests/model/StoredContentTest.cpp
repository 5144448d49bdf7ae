#include "model/StoredContent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

QUuid fixedId(uint n)
{
    return QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Every stored field filled in, built anew on each call so that two results share no data.
Presentation full()
{
    Presentation p;
    p.id = fixedId(1);
    p.title = QStringLiteral("Talk");
    p.author = QStringLiteral("Ada");
    p.description = QStringLiteral("About things");
    p.duration = PresentationDuration::fifteenMinutes;
    p.audience.shortDescription = QStringLiteral("Peers");
    p.audience.opinionOnTopic = QStringLiteral("Curious");
    p.audience.goalOrPain = QStringLiteral("Time");
    p.purpose = {PresentationPurpose::educate, PresentationPurpose::sell};
    p.createdAt = p.modifiedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    p.theme.tableStyle.secondaryCellColor = RGBColor{0.1, 0.2, 0.3};
    TableBlock table(fixedId(2), ContentAlignment::center, 3, true, false);
    table.highlightedRows = {1};
    table.highlightedColumns = {2};
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[3], QStringLiteral("Idea"));
    block.id = fixedId(3);
    block.slides = {Slide(fixedId(4),
                          {TextBlock{fixedId(5), BlockType::h1, ContentAlignment::leading, QStringLiteral("Caf\u00e9"),
                                     RGBColor{1, 0, 0}},
                           ImageBlock{fixedId(6), ContentAlignment::trailing, QStringLiteral("/a.png"), 200, 4}, table},
                          ContentArrangement::center, RGBColor{0, 0, 1}, false)};
    p.arc.sections = {StorySection{fixedId(7), StorySectionType::stakes, {block}}};
    return p;
}

Slide& slide(Presentation& p)
{
    return p.arc.sections[0].blocks[0].slides[0];
}

TextBlock& heading(Presentation& p)
{
    return *slide(p).blocks[0].textBlock();
}

RGBColor other(const RGBColor& c)
{
    const auto away = [](double v) { return v < 0.5 ? v + 0.25 : v - 0.25; };
    return {away(c.red), away(c.green), away(c.blue)};
}

// The shape of full() with every value it stores another: a field added to what a presentation
// stores is to be set apart here too.
Presentation differing()
{
    Presentation p = full();
    p.id = fixedId(11);
    p.title = QStringLiteral("Other talk");
    p.author = QStringLiteral("Bo");
    p.description = QStringLiteral("About more");
    p.duration = PresentationDuration::overOneHour;
    p.audience = Audience{Audience::GroupSize::large,      Audience::MainRole::learners,
                          Audience::AgeGroup::_35to44,     QStringLiteral("Students"),
                          Audience::KnowledgeLevel::mixed, QStringLiteral("Doubtful"),
                          Audience::MainMotivation::other, QStringLiteral("Money")};
    p.purpose = {PresentationPurpose::train, PresentationPurpose::report};
    p.createdAt = p.modifiedAt = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);

    Theme& theme = p.theme;
    theme.contentMargins += 7;
    theme.elementSpacing += 5;
    theme.backgroundColor = other(theme.backgroundColor);
    theme.altBackgroundColor = other(theme.altBackgroundColor);
    // The styles one type along, each of its values another.
    QMap<BlockType, TextStyle> styles;
    const QList<BlockType> types = theme.textStyles.keys();
    for (qsizetype i = 0; i < types.size(); ++i) {
        TextStyle style = theme.textStyles.value(types[i]);
        style.fontSize += 3;
        style.fontFamily = QStringLiteral("Lora");
        style.fontWeight = style.fontWeight == FontWeight::thin ? FontWeight::black : FontWeight::thin;
        style.textColor = other(style.textColor);
        style.altTextColor = other(style.altTextColor);
        styles.insert(BlockType::allCases().value(types[i].value() + 1), style);
    }
    theme.textStyles = styles;
    TableStyle& table = theme.tableStyle;
    for (RGBColor* color : {&table.emphasisCellColor, &table.altEmphasisCellColor, &table.emphasisTextColor,
                            &table.altEmphasisTextColor, &table.primaryCellColor, &table.altPrimaryCellColor,
                            &table.primaryTextColor, &table.altPrimaryTextColor, &table.secondaryTextColor,
                            &table.altSecondaryTextColor, &table.borderColor, &table.altBorderColor})
        *color = other(*color);
    table.secondaryCellColor = other(*table.secondaryCellColor);
    table.altSecondaryCellColor = other(*table.altSecondaryCellColor);

    StorySection& section = p.arc.sections[0];
    section.id = fixedId(17);
    section.type = StorySectionType::close;
    StoryBlock& block = section.blocks[0];
    block.id = fixedId(13);
    block.name = QStringLiteral("Turn");
    block.description = QStringLiteral("Another description");
    block.mainIdea = QStringLiteral("Another idea");
    for (RhetoricValue* value : {&block.rhetoric.ethos, &block.rhetoric.logos, &block.rhetoric.pathos})
        *value = *value == RhetoricValue::low ? RhetoricValue::high : RhetoricValue::low;
    block.category = StoryBlockCategory::other;
    block.blockType = StoryBlockType::predefined(PredefinedBlockType::allCases()[4]);
    Slide& shown = block.slides[0];
    shown.id = fixedId(14);
    shown.contentArrangement = ContentArrangement::bottom;
    shown.overrideColor = other(*shown.overrideColor);
    shown.usesAltScheme = true;
    shown.blocks[0] = TextBlock{fixedId(15), BlockType::h2, ContentAlignment::center, QStringLiteral("Tea"),
                                RGBColor{0, 1, 0.5}};
    shown.blocks[1] = ImageBlock{fixedId(16), ContentAlignment::center, QStringLiteral("/b.png"), 300, 9};
    TableBlock tableBlock = *shown.blocks[2].tableBlock();
    tableBlock.id = fixedId(12);
    tableBlock.contentAlignment = ContentAlignment::trailing;
    for (QList<TableCell>& row : tableBlock.rows)
        for (TableCell& cell : row)
            cell.content += QStringLiteral(" and more");
    tableBlock.columnCount += 1;
    tableBlock.hasHeaderRow = !tableBlock.hasHeaderRow;
    tableBlock.hasHeaderColumn = !tableBlock.hasHeaderColumn;
    tableBlock.highlightedRows = {2};
    tableBlock.highlightedColumns = {1};
    shown.blocks[2] = tableBlock;
    return p;
}

std::optional<QJsonObject> base64Object(const QJsonValue& value)
{
    const auto bytes = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    return document.isObject() ? std::optional(document.object()) : std::nullopt;
}

// Each value of `a` replaced by the value at the same place in `b`, one at a time: the place and
// the whole of `a` with that one value replaced. A block's data (JSON in base64) is walked into;
// where the two differ in shape (another case of an enumeration written as a key), that part
// is one value. Places where the two hold the same value go to `alike`.
QList<std::pair<QString, QJsonValue>> replacements(const QJsonValue& a, const QJsonValue& b, const QString& at,
                                                   QStringList& alike)
{
    QList<std::pair<QString, QJsonValue>> out;
    if (a.isObject() && b.isObject() && !a.toObject().isEmpty() && a.toObject().keys() == b.toObject().keys()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        for (const QString& key : x.keys()) {
            for (const auto& [place, value] : replacements(x[key], y[key], at + u'.' + key, alike)) {
                QJsonObject whole = x;
                whole[key] = value;
                out.append({place, whole});
            }
        }
        return out;
    }
    if (a.isArray() && b.isArray() && !a.toArray().isEmpty() && a.toArray().size() == b.toArray().size()) {
        const QJsonArray x = a.toArray(), y = b.toArray();
        for (qsizetype i = 0; i < x.size(); ++i) {
            for (const auto& [place, value] : replacements(x[i], y[i], at + QStringLiteral("[%1]").arg(i), alike)) {
                QJsonArray whole = x;
                whole[i] = value;
                out.append({place, whole});
            }
        }
        return out;
    }
    const std::optional<QJsonObject> data = a.isString() ? base64Object(a) : std::nullopt;
    const std::optional<QJsonObject> otherData = b.isString() ? base64Object(b) : std::nullopt;
    if (data && otherData) {
        for (const auto& [place, value] : replacements(*data, *otherData, at, alike))
            out.append({place, QString::fromLatin1(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toBase64())});
        return out;
    }
    if (a == b)
        alike.append(at);
    else
        out.append({at, b});
    return out;
}

} // namespace

// Every value a presentation stores, changed alone, counts as the package's JSON says it does:
// the stored content differs exactly where the JSON written differs (the dates aside), and beside
// an edit of one field the value is a change of its own, never joined to that field's burst. A
// field added to what is stored and left out of the comparisons fails here.
TEST(StoredContent, EachValueWrittenCountsForBothComparisons)
{
    Presentation original = full();
    const QJsonObject written = original.toJson();
    // Beside its data, a block's JSON repeats the block's type, which is read from the data.
    const QRegularExpression repeated(QStringLiteral("slides\\[\\d+\\]\\.blocks\\[\\d+\\]\\.blockType$"));
    QStringList alike;
    const auto changes = replacements(written, differing().toJson(), QString(), alike);
    alike.removeIf([&](const QString& place) { return place.contains(repeated); });
    EXPECT_TRUE(alike.isEmpty()) << "not set apart in differing(): " << alike.join(u' ').toStdString();
    ASSERT_GT(changes.size(), 150);
    for (const auto& [place, json] : changes) {
        SCOPED_TRACE(place.toStdString());
        Presentation changed;
        ASSERT_NO_THROW(changed = Presentation::fromJson(json));
        const bool date = place == QStringLiteral(".createdAt") || place == QStringLiteral(".modifiedAt");
        const bool writtenAlike = changed.toJson() == written;
        EXPECT_EQ(writtenAlike, place.contains(repeated)) << "the value does not survive a read";
        EXPECT_EQ(sameStoredContent(original, changed), date || writtenAlike);
        EXPECT_EQ(sameStoredContent(changed, original), date || writtenAlike);
        if (heading(changed).content != heading(original).content)
            continue;
        Presentation edited = changed;
        heading(edited).content = QStringLiteral("Edited");
        const std::optional<StoredField> sole =
            date || writtenAlike ? std::optional(StoredField{heading(original).id, QStringLiteral("content")}) : std::nullopt;
        EXPECT_EQ(soleChangedField(original, edited), sole);
    }
}

// What the values alone do not show: the dates, an order, a part there or not, another form of
// the same text.
TEST(StoredContent, OrderPresenceAndFormCountButTheDates)
{
    const struct {
        const char* change;
        std::function<void(Presentation&)> apply;
        bool same;
    } cases[] = {
        {"created date", [](Presentation& p) { p.createdAt = p.createdAt.addDays(-1); }, true},
        {"modified date", [](Presentation& p) { p.modifiedAt = p.modifiedAt.addDays(1); }, true},
        {"purpose order", [](Presentation& p) { std::swap(p.purpose[0], p.purpose[1]); }, false},
        {"missing text style", [](Presentation& p) { p.theme.textStyles.remove(BlockType::h3); }, false},
        {"absent secondary cell", [](Presentation& p) { p.theme.tableStyle.secondaryCellColor.reset(); }, false},
        {"block order", [](Presentation& p) { slide(p).blocks.swapItemsAt(0, 1); }, false},
        {"slide gone", [](Presentation& p) { p.arc.sections[0].blocks[0].slides.clear(); }, false},
        // Equal under canonical equivalence, yet another text on disk.
        {"decomposed letter", [](Presentation& p) { heading(p).content = QStringLiteral("Cafe\u0301"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Presentation changed = full();
        c.apply(changed);
        EXPECT_EQ(sameStoredContent(full(), changed), c.same);
        EXPECT_EQ(sameStoredContent(changed, full()), c.same);
    }
}

TEST(StoredContent, NumbersCompareByValueAndSharedPartsAreEqual)
{
    Presentation a = full();
    Presentation b = full();
    // The model's == takes the decomposed form for the same text; the stored content does not.
    heading(b).content = QStringLiteral("Cafe\u0301");
    EXPECT_TRUE(heading(a) == heading(b));
    EXPECT_FALSE(sameStoredContent(a, b));

    b = full();
    a.theme.elementSpacing = 0.0;
    b.theme.elementSpacing = -0.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    a.theme.backgroundColor.red = b.theme.backgroundColor.red = nan;
    slide(a).blocks[1].imageBlock()->imageHeight = slide(b).blocks[1].imageBlock()->imageHeight = nan;
    EXPECT_TRUE(sameStoredContent(a, b));
    EXPECT_TRUE(sameStoredContent(a, a));

    // A copy edited in one slide compares with its original.
    Presentation edited = a;
    heading(edited).content = QStringLiteral("Other");
    EXPECT_FALSE(sameStoredContent(a, edited));
    heading(edited).content = heading(a).content;
    EXPECT_TRUE(sameStoredContent(a, edited));
}

// What the package writer and the thumbnails keep of a block or slide they measured or drew is
// reused only while it stores the same. Each value a slide or one of its blocks stores, changed
// alone (the rest still sharing its data with the one before), tells it apart; so does a text or
// table that is another, though equal. A field added to what a block or slide stores and left out
// of the one description fails here.
TEST(StoredContent, EachValueOfABlockOrSlideTellsItFromTheOneBefore)
{
    Presentation original = full();
    const Slide& before = slide(original);
    QStringList alike;
    const auto changes = replacements(original.toJson(), differing().toJson(), QString(), alike);
    static const QRegularExpression inSlide(QStringLiteral("slides\\[0\\](\\.blocks\\[(\\d+)\\])?"));
    int told = 0;
    for (const auto& [place, json] : changes) {
        const QRegularExpressionMatch match = inSlide.match(place);
        if (!match.hasMatch())
            continue;
        SCOPED_TRACE(place.toStdString());
        Presentation read = Presentation::fromJson(json);
        Slide changed = slide(read);
        // A block's repeated type changes nothing it stores.
        if (changed.toJson() == before.toJson())
            continue;
        ++told;
        if (match.captured(2).isEmpty()) {
            changed.blocks = before.blocks;
            EXPECT_FALSE(storesAsBefore(changed, before));
            continue;
        }
        const qsizetype index = match.captured(2).toLongLong();
        ContentBlock block = changed.blocks[index];
        const ContentBlock& was = before.blocks[index];
        // Its text or rows are still those before, unless they are what changed.
        if (TextBlock* text = block.textBlock(); text && was.textBlock() && text->content == was.textBlock()->content)
            text->content = was.textBlock()->content;
        if (TableBlock* table = block.tableBlock(); table && was.tableBlock() && table->rows == was.tableBlock()->rows)
            table->rows = was.tableBlock()->rows;
        EXPECT_FALSE(storesAsBefore(block, was));
        Slide holding = before;
        holding.blocks[index] = block;
        EXPECT_FALSE(storesAsBefore(holding, before));
    }
    EXPECT_GT(told, 20);

    // A copy stores as before.
    const Slide copy = before;
    EXPECT_TRUE(storesAsBefore(copy, before));
    for (qsizetype i = 0; i < before.blocks.size(); ++i)
        EXPECT_TRUE(storesAsBefore(copy.blocks[i], before.blocks[i])) << i;
    // The same values read anew: a text or table is another (it would have to be walked), a
    // picture's block is the same.
    Presentation again = Presentation::fromJson(original.toJson());
    const Slide& anew = slide(again);
    EXPECT_FALSE(storesAsBefore(anew.blocks[0], before.blocks[0]));
    EXPECT_TRUE(storesAsBefore(anew.blocks[1], before.blocks[1]));
    EXPECT_FALSE(storesAsBefore(anew.blocks[2], before.blocks[2]));
    EXPECT_FALSE(storesAsBefore(anew, before));
}
