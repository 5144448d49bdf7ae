/*
 * Turns a presentation into the JSON entries of a package and reads such JSON back into plain
 * records. On the way out, outlineRecords and slideRecord copy model objects into the record
 * structs, whose toJson builds the JSON that jsonEntry then renders as bytes beside an entry name
 * and a readable description. On the way in, each fromJson checks that keys are there and have the
 * right type, and stops at the records: turning them back into model objects is left to the
 * caller. Sections, story blocks and slides refer to each other by id text, not by entry name.
 * Nothing is shared between calls.
 */
#include "document/PackageRecords.h"

#include "document/PackageLimits.h"
#include "platform/Json.h"
#include "platform/Text.h"

#include <QJsonArray>
#include <QSet>

#include <cstdio>

namespace ovrin::package {

namespace {

// Reads a list of texts in its stored order. The array's key is passed along with each element
// too, since an element has no key of its own to be named by.
QStringList readStringArray(const QJsonObject& object, const QString& key)
{
    QStringList texts;
    for (const QJsonValue& element : json::requiredArray(object, key))
        texts.append(json::toString(element, key));
    return texts;
}

// JSON numbers are doubles here, which hold whole numbers exactly up to 2^53, far beyond any row
// or column index.
QJsonArray intArray(const QList<qint64>& numbers)
{
    QJsonArray array;
    for (qint64 n : numbers)
        array.append(double(n));
    return array;
}

// Keeps an absent array apart from an empty one: without the key the result is nullopt, while []
// gives a list with nothing in it.
std::optional<QList<qint64>> readOptionalIntArray(const QJsonObject& object, const QString& key)
{
    const std::optional<QJsonArray> array = json::optionalArray(object, key);
    if (!array)
        return std::nullopt;
    QList<qint64> numbers;
    for (const QJsonValue& element : *array)
        numbers.append(json::toInt(element, key));
    return numbers;
}

std::optional<RGBColor> readOptionalColor(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // A missing key gives an undefined value. Null is taken as absent as well, though the writer
    // leaves the key out instead; anything else must decode as a colour.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return RGBColor::fromJson(value);
}

// The pattern must take exactly one int, as it goes to snprintf unchecked. With "slide_%03d.json",
// 7 gives slide_007.json and 1000 gives slide_1000.json: three digits are a minimum, so past 999
// sorting names as text no longer gives the numeric order. The longest int makes 21 characters
// with the patterns used here, which fits the 32 byte buffer with its end mark.
QString fileNumber(const char* pattern, qsizetype number)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, int(number));
    return QString::fromLatin1(buffer);
}

// Renders the value to its final text at once, so the size measured is the size written.
// PackageGauge adds up the sizes of pieces by their line ends and depth, so a change of layout
// here has to be followed there.
RecordEntry jsonEntry(const QString& name, const QString& what, const QJsonValue& value)
{
    return {name, what, json::pretty(value)};
}

// Flattens one model block into the shared record shape by asking for each kind in turn. Fields of
// the other kinds stay unset, and toJson then leaves their keys out.
SerializableContentBlock serializable(const ContentBlock& block, const QHash<QString, QString>& packedNames)
{
    SerializableContentBlock record;
    record.id = json::uuidText(block.id());
    record.contentAlignment = block.contentAlignment().text();
    if (const TextBlock* text = block.textBlock()) {
        // For text, "type" carries the text's own style and "block_type" the kind of block; for
        // pictures and tables the two are the same word. A reader has to choose by "block_type".
        record.type = text->type.text();
        record.blockType = QStringLiteral("text");
        record.content = text->content;
        record.overrideColor = text->overrideColor;
    } else if (const ImageBlock* image = block.imageBlock()) {
        record.type = QStringLiteral("image");
        record.blockType = QStringLiteral("image");
        // A picture is named by its name in the package alone: a path of this machine (a working
        // copy that was not packed, a path a file brought) is never written.
        const QString& path = image->imagePath;
        const bool aName = !path.contains(u'/') && !path.startsWith(u'.');
        // The packed name wins whatever the path looks like. Without one, "photo.png" is kept,
        // while "/tmp/photo.png" and "./photo.png" become empty text. The field is set in each
        // case, so image_path is present for a picture even when it is empty.
        record.imagePath = packedNames.value(path, aName ? path : QString());
        record.imageHeight = image->imageHeight;
        record.cornerRadius = image->cornerRadius;
    } else if (const TableBlock* table = block.tableBlock()) {
        record.type = QStringLiteral("table");
        record.blockType = QStringLiteral("table");
        QList<QList<SerializableTableCell>> rows;
        for (const QList<TableCell>& row : table->rows) {
            QList<SerializableTableCell> cells;
            for (const TableCell& cell : row)
                cells.append({cell.content});
            rows.append(cells);
        }
        record.tableRows = rows;
        record.columnCount = table->columnCount;
        record.hasHeaderRow = table->hasHeaderRow;
        record.hasHeaderColumn = table->hasHeaderColumn;
        // The record holds plain lists, so the model's container is copied by its range, in
        // whatever order it iterates.
        record.highlightedRows = QList<qint64>(table->highlightedRows.cbegin(), table->highlightedRows.cend());
        record.highlightedColumns = QList<qint64>(table->highlightedColumns.cbegin(), table->highlightedColumns.cend());
    }
    return record;
}

// QJsonObject keeps its keys sorted, so the order they are listed in here does not show in the
// written text.
QJsonObject metadataObject(const Presentation& presentation)
{
    QJsonArray purposes;
    for (const PresentationPurpose& purpose : presentation.purpose)
        purposes.append(purpose.text());
    return {{QStringLiteral("id"), json::uuidText(presentation.id)},
            {QStringLiteral("title"), presentation.title},
            {QStringLiteral("author"), presentation.author},
            {QStringLiteral("description"), presentation.description},
            {QStringLiteral("duration"), presentation.duration.text()},
            {QStringLiteral("audience"), presentation.audience.toJson()},
            {QStringLiteral("purpose"), purposes},
            {QStringLiteral("created_at"), json::dateText(presentation.createdAt)},
            {QStringLiteral("modified_at"), json::dateText(presentation.modifiedAt)}};
}

} // namespace

QList<RecordEntry> outlineRecords(const Presentation& presentation)
{
    // The same flat list serves the counts and the entry numbers below, so the manifest's block
    // count equals the number of arc/blocks entries.
    const QList<StoryBlock> blocks = presentation.arc.allBlocks();
    qsizetype slideCount = 0;
    QSet<QString> imagePaths;
    for (const StoryBlock& block : blocks) {
        slideCount += block.slides.size();
        for (const Slide& slide : block.slides) {
            for (const ContentBlock& content : slide.blocks) {
                // Collecting paths in a set counts a picture once however many slides show it, and
                // a block with no picture yet counts for nothing: blocks with a.png, a.png and an
                // empty path make an image count of 1.
                if (const ImageBlock* image = content.imageBlock(); image && !image->imagePath.isEmpty())
                    imagePaths.insert(image->imagePath);
            }
        }
    }

    // The presentation's details: what a person sees of them is its brief.
    const QString details = QStringLiteral("the presentation\u2019s details");
    QList<RecordEntry> records;
    Manifest manifest;
    manifest.formatVersion = QStringLiteral("1.1.0");
    manifest.createdWith = QStringLiteral("Ovrin 1.1");
    // Filled by position, in the order FileCount declares its fields: slides, blocks, images. All
    // three are the same type, so reordering the struct would swap counts without a compile error.
    manifest.fileCount = {slideCount, blocks.size(), imagePaths.size()};
    manifest.compression = QStringLiteral("zip_deflate");
    records.append(jsonEntry(QStringLiteral("manifest.json"), details, manifest.toJson()));
    records.append(jsonEntry(QStringLiteral("metadata.json"), details, metadataObject(presentation)));
    records.append(jsonEntry(QStringLiteral("theme.json"), QStringLiteral("the theme"), presentation.theme.toJson()));

    SectionsIndex index;
    for (const StorySection& section : presentation.arc.sections) {
        SectionReference reference{json::uuidText(section.id), section.type.title(), {}};
        for (const StoryBlock& block : section.blocks)
            reference.blockIds.append(json::uuidText(block.id));
        // A section lists its blocks by id, and the blocks' own entries do not say which section
        // they belong to. This index is what holds the grouping and the order of both.
        index.sections.append(reference);
    }
    records.append(jsonEntry(QStringLiteral("arc/sections.json"), QStringLiteral("the story arc"), index.toJson()));

    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const StoryBlock& block = blocks[i];
        SerializableStoryBlock record;
        record.id = json::uuidText(block.id);
        record.name = block.name;
        record.description = block.description;
        record.mainIdea = block.mainIdea;
        record.rhetoric = block.rhetoric.toJson();
        record.category = block.category.toJson();
        // A predefined kind is stored by its display name, so changing such a name changes what is
        // written. A custom block leaves the name unset, and toJson then writes "type" alone.
        if (const std::optional<PredefinedBlockType> kind = block.blockType.predefinedType())
            record.blockType = {QStringLiteral("predefined"), kind->displayName()};
        else
            record.blockType = {QStringLiteral("custom"), std::nullopt};
        // Slides are tied to their story block by these ids, in showing order; the slide's record
        // does not name its block.
        for (const Slide& slide : block.slides)
            record.slideIds.append(json::uuidText(slide.id));
        // This text ends up in messages to a person, so a blank name falls back to the block's
        // number from 1. Otherwise line breaks and runs of spaces are collapsed before the name is
        // shortened, which keeps the message on one line.
        const QString what = block.name.trimmed().isEmpty()
            ? QStringLiteral("story block %1").arg(i + 1)
            : QStringLiteral("the story block \u201c%1\u201d").arg(text::elided(block.name.simplified(), 40));
        records.append(jsonEntry(QStringLiteral("arc/blocks/") + fileNumber("block_%03d.json", i + 1), what, record.toJson()));
    }
    return records;
}

// The number gives both the entry's name and its description, so 3 makes slides/slide_003.json,
// known as slide 3. It is not checked against the slide: the caller must count from 1 through the
// whole presentation, and giving a number twice would make two entries of one name.
RecordEntry slideRecord(const Slide& slide, qsizetype number, const QHash<QString, QString>& packedNames)
{
    SerializableSlide record;
    record.id = json::uuidText(slide.id);
    record.contentArrangement = slide.contentArrangement.text();
    record.usesAltScheme = slide.usesAltScheme;
    record.overrideColor = slide.overrideColor;
    for (const ContentBlock& block : slide.blocks)
        record.blocks.append(serializable(block, packedNames));
    return jsonEntry(QStringLiteral("slides/") + fileNumber("slide_%03d.json", number), PackageLimits::slideNamed(number),
                     record.toJson());
}

QJsonObject FileCount::toJson() const
{
    return {{QStringLiteral("slides"), double(slides)},
            {QStringLiteral("blocks"), double(blocks)},
            {QStringLiteral("images"), double(images)}};
}

FileCount FileCount::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("file_count"));
    // Braces evaluate left to right, so the first missing count is the one reported. The numbers
    // are taken as stored and not compared with the entries a package really holds.
    return {json::requiredInt(object, QStringLiteral("slides")), json::requiredInt(object, QStringLiteral("blocks")),
            json::requiredInt(object, QStringLiteral("images"))};
}

QJsonObject Manifest::toJson() const
{
    return {{QStringLiteral("format_version"), formatVersion},
            {QStringLiteral("created_with"), createdWith},
            {QStringLiteral("file_count"), fileCount.toJson()},
            {QStringLiteral("compression"), compression}};
}

// The version and the compression are read as plain text without judging their values; whether
// they are acceptable is for the caller to decide.
Manifest Manifest::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("manifest"));
    Manifest manifest;
    manifest.formatVersion = json::requiredString(object, QStringLiteral("format_version"));
    manifest.createdWith = json::requiredString(object, QStringLiteral("created_with"));
    manifest.fileCount = FileCount::fromJson(json::required(object, QStringLiteral("file_count")));
    manifest.compression = json::requiredString(object, QStringLiteral("compression"));
    return manifest;
}

QJsonObject SectionReference::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), type},
            {QStringLiteral("block_ids"), QJsonArray::fromStringList(blockIds)}};
}

SectionReference SectionReference::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("section"));
    // Filled by position, and id and type are both strings: swapping them, here or in the struct,
    // would still compile.
    return {json::requiredString(object, QStringLiteral("id")), json::requiredString(object, QStringLiteral("type")),
            readStringArray(object, QStringLiteral("block_ids"))};
}

QJsonObject SectionsIndex::toJson() const
{
    QJsonArray array;
    for (const SectionReference& section : sections)
        array.append(section.toJson());
    return {{QStringLiteral("sections"), array}};
}

SectionsIndex SectionsIndex::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("sections index"));
    SectionsIndex index;
    // The array's order is the order of the sections, and one section that fails to decode fails
    // the whole index.
    for (const QJsonValue& element : json::requiredArray(object, QStringLiteral("sections")))
        index.sections.append(SectionReference::fromJson(element));
    return index;
}

QJsonObject SerializableBlockType::toJson() const
{
    QJsonObject object{{QStringLiteral("type"), type}};
    json::setOptional(object, QStringLiteral("predefined_type"), predefinedType, [](const QString& t) { return t; });
    return object;
}

// Neither text is matched against the known kinds, so an unfamiliar type or display name passes
// through to the caller.
SerializableBlockType SerializableBlockType::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("block_type"));
    return {json::requiredString(object, QStringLiteral("type")),
            json::optionalString(object, QStringLiteral("predefined_type"))};
}

QJsonObject SerializableStoryBlock::toJson() const
{
    // Rhetoric and category go in as the JSON values they already are, as outlineRecords got them
    // from the model's own toJson.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("description"), description},
            {QStringLiteral("main_idea"), mainIdea},
            {QStringLiteral("rhetoric"), rhetoric},
            {QStringLiteral("category"), category},
            {QStringLiteral("block_type"), blockType.toJson()},
            {QStringLiteral("slide_ids"), QJsonArray::fromStringList(slideIds)}};
}

SerializableStoryBlock SerializableStoryBlock::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("story block"));
    SerializableStoryBlock block;
    block.id = json::requiredString(object, QStringLiteral("id"));
    block.name = json::requiredString(object, QStringLiteral("name"));
    block.description = json::requiredString(object, QStringLiteral("description"));
    block.mainIdea = json::requiredString(object, QStringLiteral("main_idea"));
    // These two need only be present here. Their content is not looked at, so a malformed one
    // shows up later, when the model decodes it.
    block.rhetoric = json::required(object, QStringLiteral("rhetoric"));
    block.category = json::required(object, QStringLiteral("category"));
    block.blockType = SerializableBlockType::fromJson(json::required(object, QStringLiteral("block_type")));
    block.slideIds = readStringArray(object, QStringLiteral("slide_ids"));
    return block;
}

// Writes the four keys shared by all kinds, then whichever optional fields are set. It does not
// look at blockType, so the keys that appear depend wholly on what was filled in.
QJsonObject SerializableContentBlock::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("content_alignment"), contentAlignment},
                       {QStringLiteral("block_type"), blockType}};
    // Wraps a value that QJsonValue can hold directly, such as a string, a number or a bool. The
    // other fields need a conversion of their own.
    const auto same = [](const auto& v) { return QJsonValue(v); };
    json::setOptional(object, QStringLiteral("content"), content, same);
    json::setOptional(object, QStringLiteral("override_color"), overrideColor, [](const RGBColor& c) { return c.toJson(); });
    json::setOptional(object, QStringLiteral("image_path"), imagePath, same);
    json::setOptional(object, QStringLiteral("image_height"), imageHeight, same);
    json::setOptional(object, QStringLiteral("corner_radius"), cornerRadius, same);
    json::setOptional(object, QStringLiteral("table_rows"), tableRows, [](const QList<QList<SerializableTableCell>>& rows) {
        QJsonArray array;
        for (const auto& row : rows) {
            QJsonArray cells;
            // Each cell is an object and costs about three structure marks: its brace, its colon
            // and the comma after it. A table of 100,000 cells so comes to some 300,000 of the
            // 500,000 a record may have. A second key in each cell would add a comma and a colon,
            // making 500,000 before the rows are counted, and the largest tables would be refused.
            for (const SerializableTableCell& cell : row)
                cells.append(QJsonObject{{QStringLiteral("content"), cell.content}});
            array.append(cells);
        }
        return array;
    });
    json::setOptional(object, QStringLiteral("column_count"), columnCount, [](qint64 n) { return QJsonValue(double(n)); });
    json::setOptional(object, QStringLiteral("has_header_row"), hasHeaderRow, same);
    json::setOptional(object, QStringLiteral("has_header_column"), hasHeaderColumn, same);
    json::setOptional(object, QStringLiteral("highlighted_rows"), highlightedRows, intArray);
    json::setOptional(object, QStringLiteral("highlighted_columns"), highlightedColumns, intArray);
    return object;
}

// Decodes the fields without checking that they suit block_type: a text block with no content
// still decodes, with content unset. The caller has to test the fields its kind needs.
SerializableContentBlock SerializableContentBlock::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("content block"));
    SerializableContentBlock block;
    block.id = json::requiredString(object, QStringLiteral("id"));
    block.type = json::requiredString(object, QStringLiteral("type"));
    block.contentAlignment = json::requiredString(object, QStringLiteral("content_alignment"));
    block.blockType = json::requiredString(object, QStringLiteral("block_type"));
    block.content = json::optionalString(object, QStringLiteral("content"));
    block.overrideColor = readOptionalColor(object, QStringLiteral("override_color"));
    block.imagePath = json::optionalString(object, QStringLiteral("image_path"));
    block.imageHeight = json::optionalDouble(object, QStringLiteral("image_height"));
    block.cornerRadius = json::optionalDouble(object, QStringLiteral("corner_radius"));
    // An empty array still sets tableRows, to a table with no rows, which differs from a block
    // without the key. Rows may differ in length, and none is compared with column_count.
    if (const std::optional<QJsonArray> rows = json::optionalArray(object, QStringLiteral("table_rows"))) {
        QList<QList<SerializableTableCell>> table;
        for (const QJsonValue& row : *rows) {
            QList<SerializableTableCell> cells;
            for (const QJsonValue& cell : json::toArray(row, QStringLiteral("table_rows")))
                cells.append({json::requiredString(json::toObject(cell, QStringLiteral("table cell")),
                                                   QStringLiteral("content"))});
            table.append(cells);
        }
        block.tableRows = table;
    }
    block.columnCount = json::optionalInt(object, QStringLiteral("column_count"));
    block.hasHeaderRow = json::optionalBool(object, QStringLiteral("has_header_row"));
    block.hasHeaderColumn = json::optionalBool(object, QStringLiteral("has_header_column"));
    block.highlightedRows = readOptionalIntArray(object, QStringLiteral("highlighted_rows"));
    block.highlightedColumns = readOptionalIntArray(object, QStringLiteral("highlighted_columns"));
    return block;
}

QJsonObject SerializableSlide::toJson() const
{
    QJsonArray array;
    // The array keeps the order of the blocks, which is the only place that order is stored.
    for (const SerializableContentBlock& block : blocks)
        array.append(block.toJson());
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("content_arrangement"), contentArrangement},
                       {QStringLiteral("uses_alt_scheme"), usesAltScheme},
                       {QStringLiteral("blocks"), array}};
    json::setOptional(object, QStringLiteral("override_color"), overrideColor, [](const RGBColor& c) { return c.toJson(); });
    return object;
}

SerializableSlide SerializableSlide::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("slide"));
    SerializableSlide slide;
    slide.id = json::requiredString(object, QStringLiteral("id"));
    slide.contentArrangement = json::requiredString(object, QStringLiteral("content_arrangement"));
    slide.usesAltScheme = json::requiredBool(object, QStringLiteral("uses_alt_scheme"));
    slide.overrideColor = readOptionalColor(object, QStringLiteral("override_color"));
    // An error in any block passes straight out of here, so a slide is decoded whole or not at
    // all.
    for (const QJsonValue& element : json::requiredArray(object, QStringLiteral("blocks")))
        slide.blocks.append(SerializableContentBlock::fromJson(element));
    return slide;
}

} // namespace ovrin::package
