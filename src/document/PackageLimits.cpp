/*
 * Holds a presentation to the limits of a package, by counts and by the bytes and structure marks
 * of its records, and words the refusals. One path refuses what is over, another cuts a
 * presentation down to the counts and tells what was cut. The gauge answers the same question
 * repeatedly at low cost: it keeps the sizes of outline, slides, blocks and table rows from its
 * previous call, serialises only what differs, and adds the sizes up by arithmetic. That
 * arithmetic follows the layout of the pretty-printed JSON, so the two must change together.
 */
#include "document/PackageLimits.h"

#include "document/PackageRecords.h"
#include "model/StoredContent.h"
#include "platform/Json.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace ovrin {

// Counts the opening brackets, colons and commas outside strings: {"a":[1,2]} gives 4, for the
// brace, the colon, the square bracket and the comma. Closing brackets add nothing. The string and
// escape state lives in the members, so a text may be given in several pieces, split even inside a
// string.
void PackageLimits::StructureMarks::add(QByteArrayView piece)
{
    for (const char c : piece) {
        // The character after a backslash is passed over whatever it is, so an escaped quote does
        // not end the string and the second of two backslashes does not escape what follows.
        if (m_escaped) {
            m_escaped = false;
        } else if (m_inString) {
            m_escaped = c == '\\';
            m_inString = c != '"';
        } else if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[' || c == ':' || c == ',') {
            ++m_count;
        }
    }
}

PackageLimits::Record PackageLimits::measured(const QString& what, QByteArrayView json)
{
    StructureMarks marks;
    marks.add(json);
    return {what, json.size(), marks.count()};
}

// Gives the first limit broken, else none; a value equal to its limit passes. Records are checked
// before pictures, and single items before their sums, so the refusal names one culprit where
// there is one.
std::optional<QString> PackageLimits::refusal(const QList<Record>& records, const QList<Picture>& pictures)
{
    qint64 recordBytes = 0;
    for (const Record& record : records) {
        if (record.bytes > maximumRecordSize || record.marks > maximumRecordMarks)
            return tooLarge(record.what);
        recordBytes += record.bytes;
    }
    if (recordBytes > maximumRecordsSize)
        return recordsTooLarge();
    if (pictures.size() > maximumPictures)
        return tooManyPictures();
    // The total starts from the records' bytes, so pictures that fit by themselves can still be
    // refused for what the records add.
    qint64 total = recordBytes;
    for (const Picture& picture : pictures) {
        if (picture.bytes > maximumPictureSize)
            return tooLarge(picture.what);
        total += picture.bytes;
    }
    // Stored whole, the pictures never take more than the file's own size allows them; all the
    // entries together still have the archive's cap.
    if (total > maximumTotalSize)
        return picturesTooLarge();
    return std::nullopt;
}

// These refusals are fragments without a capital or a full stop, for a caller to set into a
// sentence of its own. `what` comes first: "slide 3" becomes "slide 3 is too large".
QString PackageLimits::tooLarge(const QString& what)
{
    return what + QStringLiteral(" is too large");
}

QString PackageLimits::recordsTooLarge()
{
    return QStringLiteral("the slides together are too large");
}

QString PackageLimits::picturesTooLarge()
{
    return QStringLiteral("the pictures together are too large");
}

QString PackageLimits::tooManyPictures()
{
    return QStringLiteral("the presentation has too many pictures");
}

// Needs no serialising, so it can run before any record is made. Slides are numbered from 1
// through the whole arc, not per section: with two slides in section 1, the first of section 2 is
// slide 3.
std::optional<QString> PackageLimits::countRefusal(const Presentation& presentation)
{
    const QList<StorySection>& sections = presentation.arc.sections;
    if (sections.size() > maximumSections)
        return tooManySections();
    qsizetype slides = 0;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        if (sections[s].blocks.size() > maximumStoryBlocksPerSection)
            return tooManyStoryBlocks(s + 1);
        for (const StoryBlock& block : sections[s].blocks) {
            for (const Slide& slide : block.slides) {
                ++slides;
                if (slide.blocks.size() > maximumBlocksPerSlide)
                    return tooManyBlocks(slides);
                if (holdsTableTooLarge(slide))
                    return tooManyCells(slides);
            }
        }
    }
    // Checked after the walk, so a slide with too many blocks or cells is reported ahead of there
    // being too many slides.
    if (slides > maximumSlides)
        return tooManySlides();
    return std::nullopt;
}

bool PackageLimits::holdsTableTooLarge(const Slide& slide)
{
    for (const ContentBlock& block : slide.blocks) {
        if (const TableBlock* table = block.tableBlock(); table && table->exceedsLimits())
            return true;
    }
    return false;
}

namespace {

// Leaves a list that is short enough as it is. `count` must not be negative.
template <class T>
void keepFirst(QList<T>& list, qsizetype count)
{
    if (list.size() > count)
        list.remove(count, list.size() - count);
}

} // namespace

// Cuts the presentation in place, from the outside in, and gives a line for each kind of cut; no
// lines means nothing was cut. What goes with a dropped section or slide is not counted in the
// later lines. Table cells are left alone here, though countRefusal checks them.
QStringList PackageLimits::cutToCounts(Presentation& presentation)
{
    QStringList lines;
    QList<StorySection>& sections = presentation.arc.sections;
    if (sections.size() > maximumSections) {
        // The line is made before the cut, as it tells the size the list had.
        lines.append(QStringLiteral("the arc was cut to its first %1 of %2 sections")
                         .arg(counted(maximumSections), counted(sections.size())));
        keepFirst(sections, maximumSections);
    }
    // Sections and slides cut: how many, and the first one's number and count as the file holds it.
    struct Cuts {
        qsizetype count = 0;
        qsizetype first = 0;
        qsizetype firstHeld = 0;
        void add(qsizetype number, qsizetype held)
        {
            // Only the first cut is remembered in detail: a single one is told with its number and
            // count, several with how many there were and where the first is.
            if (count++ == 0) {
                first = number;
                firstHeld = held;
            }
        }
    };
    Cuts storyBlocks;
    Cuts blocks;
    qsizetype slides = 0;
    qsizetype slidesHeld = 0;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        QList<StoryBlock>& storyList = sections[s].blocks;
        if (storyList.size() > maximumStoryBlocksPerSection) {
            storyBlocks.add(s + 1, storyList.size());
            keepFirst(storyList, maximumStoryBlocksPerSection);
        }
        for (StoryBlock& block : storyList) {
            // Counted before the cut, while `slides` counts what stays; the two differ only if
            // slides were dropped.
            slidesHeld += block.slides.size();
            // Each story block keeps what the ones before it left of the allowance. With a limit
            // of 10 and blocks of 6, 7 and 3 slides, they keep 6, 4 and 0, and the line says 10 of
            // 16.
            keepFirst(block.slides, std::max<qsizetype>(maximumSlides - slides, 0));
            for (Slide& slide : block.slides) {
                ++slides;
                if (slide.blocks.size() > maximumBlocksPerSlide) {
                    blocks.add(slides, slide.blocks.size());
                    keepFirst(slide.blocks, maximumBlocksPerSlide);
                }
            }
        }
    }
    if (storyBlocks.count == 1)
        lines.append(QStringLiteral("section %1 was cut to its first %2 of %3 story blocks")
                         .arg(storyBlocks.first)
                         .arg(counted(maximumStoryBlocksPerSection), counted(storyBlocks.firstHeld)));
    else if (storyBlocks.count > 1)
        lines.append(QStringLiteral("%1 sections were cut to their first %2 story blocks, the first section %3")
                         .arg(counted(storyBlocks.count), counted(maximumStoryBlocksPerSection))
                         .arg(storyBlocks.first));
    if (slidesHeld > slides)
        lines.append(QStringLiteral("the slides were cut to the first %1 of %2").arg(counted(slides), counted(slidesHeld)));
    if (blocks.count == 1)
        lines.append(QStringLiteral("slide %1 was cut to its first %2 of %3 blocks")
                         .arg(blocks.first)
                         .arg(counted(maximumBlocksPerSlide), counted(blocks.firstHeld)));
    else if (blocks.count > 1)
        lines.append(QStringLiteral("%1 slides were cut to their first %2 blocks, the first slide %3")
                         .arg(counted(blocks.count), counted(maximumBlocksPerSlide))
                         .arg(blocks.first));
    return lines;
}

// Unlike the refusals, a whole sentence to be shown as it is. `blocks` is what the slide would
// hold after the paste, not the number being pasted.
QString PackageLimits::tooManyBlocksToPaste(qsizetype blocks)
{
    return QStringLiteral("Nothing was pasted: a slide holds at most %1 blocks, and this one would hold %2.")
        .arg(counted(maximumBlocksPerSlide), counted(blocks));
}

QString PackageLimits::tooManySlidesToPaste(qsizetype slides)
{
    return QStringLiteral("Nothing was pasted: a presentation holds at most %1 slides, and this one would hold %2.")
        .arg(counted(maximumSlides), counted(slides));
}

QString PackageLimits::tooManySections()
{
    return QStringLiteral("the arc has too many sections");
}

QString PackageLimits::tooManyStoryBlocks(qsizetype sectionNumber)
{
    return QStringLiteral("section %1 has too many story blocks").arg(sectionNumber);
}

QString PackageLimits::tooManySlides()
{
    return QStringLiteral("the presentation has too many slides");
}

QString PackageLimits::tooManyBlocks(qsizetype slideNumber)
{
    return QStringLiteral("slide %1 has too many blocks").arg(slideNumber);
}

QString PackageLimits::tooManyCells(qsizetype slideNumber)
{
    return QStringLiteral("a table on slide %1 has too many cells").arg(slideNumber);
}

// Grouped the same way whatever the user's locale, to suit the English sentences around it:
// 1234567 becomes "1,234,567".
QString PackageLimits::counted(qint64 number)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(number);
}

QString PackageLimits::slideNamed(qsizetype number)
{
    return QStringLiteral("slide %1").arg(number);
}

QString PackageLimits::pictureOnSlide(qsizetype number)
{
    return QStringLiteral("the picture on slide %1").arg(number);
}

namespace {

// Whether a block or slide writes the record of one measured before: what it stores is the same,
// told without walking its text or cells.
bool writesAs(const ContentBlock& block, const ContentBlock& measured)
{
    return storesAsBefore(block, measured);
}

bool writesAs(const Slide& slide, const Slide& measured)
{
    return storesAsBefore(slide, measured);
}

// The outline records hold all of a presentation but its slides' blocks.
Presentation outlineOf(const Presentation& presentation)
{
    Presentation outline = presentation;
    for (StorySection& section : outline.arc.sections) {
        for (StoryBlock& block : section.blocks) {
            for (Slide& slide : block.slides)
                slide.blocks.clear();
        }
    }
    return outline;
}

} // namespace

// The pictures are passed on by number only, without their sizes, since no picture file is opened
// here. Their count is held to its limit, but their bytes are judged only when a save measures
// them.
std::optional<QString> PackageGauge::refusal(const Presentation& presentation)
{
    if (std::optional<QString> counts = PackageLimits::countRefusal(presentation))
        return counts;
    qsizetype pictures = 0;
    const QList<PackageLimits::Record> records = measure(presentation, &pictures);
    return PackageLimits::refusal(records, QList<PackageLimits::Picture>(pictures));
}

QList<PackageLimits::Record> PackageGauge::records(const Presentation& presentation)
{
    qsizetype pictures = 0;
    return measure(presentation, &pictures);
}

QList<PackageLimits::Record> PackageGauge::measure(const Presentation& presentation, qsizetype* pictureCount)
{
    // Counts the bytes serialised during this call alone, which shows how much was not reused.
    m_serialised = 0;
    // A set, so a picture shown on several slides counts once, as it is packed once.
    QSet<QString> pictures;
    for (const StorySection& section : presentation.arc.sections) {
        for (const StoryBlock& block : section.blocks) {
            for (const Slide& slide : block.slides) {
                for (const ContentBlock& content : slide.blocks) {
                    if (const ImageBlock* image = content.imageBlock(); image && !image->imagePath.isEmpty())
                        pictures.insert(image->imagePath);
                }
            }
        }
    }
    *pictureCount = pictures.size();

    // The manifest counts the pictures; the dates are left out of sameStoredContent.
    Presentation outline = outlineOf(presentation);
    // Both sides have had their blocks cleared, so an edit inside a block that leaves the number
    // of pictures alone reuses the outline's records.
    if (!m_outlineOf || m_outlinePictures != pictures.size() || !sameStoredContent(outline, *m_outlineOf)
        || outline.createdAt != m_outlineOf->createdAt || outline.modifiedAt != m_outlineOf->modifiedAt) {
        m_outline.clear();
        for (const package::RecordEntry& entry : package::outlineRecords(presentation)) {
            m_serialised += entry.bytes.size();
            m_outline.append(PackageLimits::measured(entry.what, entry.bytes));
        }
        m_outlineOf = std::move(outline);
        m_outlinePictures = pictures.size();
    }
    QList<PackageLimits::Record> records = m_outline;

    // Only the slides and blocks there are now stay measured.
    QHash<QUuid, MeasuredSlide> slides;
    QHash<QUuid, MeasuredBlock> blocks;
    qsizetype number = 0;
    for (const StorySection& section : presentation.arc.sections) {
        for (const StoryBlock& block : section.blocks) {
            for (const Slide& slide : block.slides) {
                ++number;
                // Looked up among the slides of the previous call. The id only finds the
                // candidate; writesAs decides whether its size still holds.
                const auto known = m_slides.constFind(slide.id);
                MeasuredSlide measured;
                if (known != m_slides.cend() && writesAs(slide, known->slide)) {
                    measured = *known;
                    // Its blocks stay known for when one of them changes.
                    for (const ContentBlock& content : slide.blocks) {
                        if (const auto held = m_blocks.constFind(content.id()); held != m_blocks.cend())
                            blocks.insert(content.id(), *held);
                    }
                } else {
                    // Also puts the slide's blocks into `blocks`, reusing those that did not
                    // change.
                    measured = {slide, slideSize(slide, blocks)};
                }
                // The writer ends a record with a line's end.
                records.append({PackageLimits::slideNamed(number), measured.size.bytes + 1, measured.size.marks});
                slides.insert(slide.id, measured);
            }
        }
    }
    // Replaced only after the loop, because the lookups in it read the previous call's entries.
    // Slides and blocks that are gone drop out here.
    m_slides = std::move(slides);
    m_blocks = std::move(blocks);
    return records;
}

PackageGauge::Size PackageGauge::sized(const QJsonValue& value)
{
    const QByteArray text = json::pretty(value);
    m_serialised += text.size();
    // Without the final line's end the size is that of the value alone, as it stands inside an
    // array. `lines` then counts the line ends within it, one less than its lines.
    const QByteArrayView piece = QByteArrayView(text).chopped(text.endsWith('\n') ? 1 : 0);
    PackageLimits::StructureMarks marks;
    marks.add(piece);
    return {piece.size(), marks.count(), piece.count('\n')};
}

// Gives the size `record` would have with `pieces` as the array under `key`, without writing the
// pieces out. At depth 2, two pieces of 14 bytes with 2 line ends each add 2 * (14 + 8 * 2) = 60
// bytes, and the second adds 10 more for its comma, line end and indent.
PackageGauge::Size PackageGauge::joined(QJsonObject record, const QString& key, const QList<Size>& pieces, int depth)
{
    if (pieces.isEmpty())
        return sized(record);
    // The record with one stand-in piece of a byte, "0", in the array; then the stand-in
    // taken out and the pieces put in, each line of a piece indented `depth` levels (four
    // spaces each) and each piece after the first on a line of its own after a comma.
    record.insert(key, QJsonArray{0});
    Size whole = sized(record);
    whole.bytes -= 1;
    const qint64 indent = 4 * depth;
    for (const Size& piece : pieces) {
        whole.bytes += piece.bytes + indent * piece.lines;
        whole.marks += piece.marks;
        whole.lines += piece.lines;
    }
    // The comma before each further piece is a structure mark too, hence one more mark as well as
    // one more line.
    const qint64 more = pieces.size() - 1;
    whole.bytes += more * (2 + indent);
    whole.marks += more;
    whole.lines += more;
    return whole;
}

PackageGauge::Size PackageGauge::slideSize(const Slide& slide, QHash<QUuid, MeasuredBlock>& blocks)
{
    QList<Size> pieces;
    pieces.reserve(slide.blocks.size());
    for (const ContentBlock& block : slide.blocks)
        pieces.append(blockSize(block, blocks));
    // Only the slide's own fields are serialised here; the blocks come in as sizes. They sit two
    // levels deep, inside the array inside the record.
    Slide fields = slide;
    fields.blocks.clear();
    return joined(package::slideObject(fields, {}), QStringLiteral("blocks"), pieces, 2);
}

// Gives the size of the block standing alone, with no indent; slideSize adds that through the line
// count. Whatever the path, the block is put into `blocks`, so the next call can find it.
PackageGauge::Size PackageGauge::blockSize(const ContentBlock& block, QHash<QUuid, MeasuredBlock>& blocks)
{
    const auto known = m_blocks.constFind(block.id());
    if (known != m_blocks.cend() && writesAs(block, known->block)) {
        blocks.insert(block.id(), *known);
        return known->size;
    }
    MeasuredBlock measured{block, {}, {}};
    if (const TableBlock* table = block.tableBlock()) {
        // A row whose cells are the very ones measured before is not written out again.
        QList<Size> rows;
        rows.reserve(table->rows.size());
        for (const QList<TableCell>& row : table->rows) {
            // A row is known by the address and length of its cells, which compares no text. This
            // relies on QList's sharing: the measured block kept beside the sizes shares the
            // cells, so an edit to the row gets new storage and thus a new key.
            const std::pair key(row.constData(), row.size());
            std::optional<Size> size;
            if (const auto held = measured.rows.constFind(key); held != measured.rows.cend()) {
                size = *held;
            } else if (known != m_blocks.cend()) {
                if (const auto was = known->rows.constFind(key); was != known->rows.cend())
                    size = *was;
            }
            if (!size) {
                QJsonArray cells;
                for (const TableCell& cell : row)
                    cells.append(package::tableCellObject(cell.content));
                size = sized(cells);
            }
            measured.rows.insert(key, *size);
            rows.append(*size);
        }
        // The rows are taken out so that only the table's other fields are serialised. The result
        // counts the rows' line ends too, so the slide's indent reaches them as well.
        TableBlock fields = *table;
        fields.rows.clear();
        measured.size = joined(package::contentBlockObject(ContentBlock(fields), {}), QStringLiteral("table_rows"), rows, 2);
    } else {
        // A picture named as a save names it: by its file's name.
        QHash<QString, QString> names;
        if (const ImageBlock* image = block.imageBlock())
            names.insert(image->imagePath, QFileInfo(image->imagePath).fileName());
        measured.size = sized(package::contentBlockObject(block, names));
    }
    blocks.insert(block.id(), measured);
    return measured.size;
}

} // namespace ovrin
