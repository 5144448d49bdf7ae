#pragma once

#include "model/Presentation.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace ovrin {

// What one package may hold. The reader refuses a package past these, so the writer measures
// what it is about to write against them before it writes anything, and the editor holds the
// presentation to them as it is edited: what Ovrin writes, it opens again.
class PackageLimits {
public:
    // Entries larger than this, or packages whose entries add up to more than the total,
    // are refused instead of filling the disk.
    static constexpr qint64 maximumEntrySize = qint64(1) << 30;
    static constexpr qint64 maximumTotalSize = qint64(4) << 30;

    // What reading a package may cost follows its bytes, not what its entries claim. A record
    // (a JSON entry) is read into memory and parsed whole: each has a cap far below a
    // picture's, and all the records one read takes have another together. A slide's record
    // holds a few KiB, but one with a table of the most cells the model keeps (100,000) is
    // written as 8.4 MB: the cap leaves room for such a table with words in its cells.
    static constexpr qint64 maximumRecordSize = qint64(16) << 20;
    static constexpr qint64 maximumRecordsSize = qint64(64) << 20;
    // Parsed, a record costs up to some 80 bytes for each mark of its JSON's structure (a
    // brace, bracket, colon or comma), written or not a few bytes apart: the records a person
    // makes hold far fewer (that largest table some 300,000), a record of tiny values far more.
    static constexpr qint64 maximumRecordMarks = 500'000;
    // A picture is unpacked to a file. Past this size none is shown anyway: Qt's readers
    // allocate at most 128 MiB for a picture, and a picture's file is smaller than what it
    // decodes to (a large photo's JPEG is 10 to 60 MB).
    static constexpr qint64 maximumPictureSize = qint64(128) << 20;
    // All the pictures of a package together may take this many bytes per byte of the file,
    // and the allowance besides. Photos, screenshots and charts deflate to 1.0 to 1.5; only
    // flat colour goes further (an 8000 x 6000 PNG of one colour to 49, as a JPEG to 580),
    // and such a picture is small: the allowance holds it whatever its ratio. (The writer
    // stores pictures whole, so what it writes is always within this.)
    static constexpr qint64 picturesPerFileByte = 100;
    static constexpr qint64 picturesAllowance = qint64(64) << 20;
    // Each picture the slides name becomes a file of its own, made, moved and at the end
    // removed: more than this many, some 30 on each of 300 slides, is no talk's.
    static constexpr qsizetype maximumPictures = 10'000;

    // What the window builds a view of, and so what the GUI thread works through at a stretch
    // when it shows the arc board, the slides list or a slide: a box for every section and story
    // block, a thumbnail for every slide, a view for every block of the slide. Past these an
    // open or a paste keeps the window from answering for more than about a second (measured by
    // bench/arc); no talk comes near them. A package holds no more, the editor takes no more, and
    // an open keeps the first so many and says what it left out.
    static constexpr qsizetype maximumSections = 40;
    static constexpr qsizetype maximumStoryBlocksPerSection = 15;
    static constexpr qsizetype maximumSlides = 1'000;
    static constexpr qsizetype maximumBlocksPerSlide = 100;

    // Counts the marks of a JSON text's structure ('{', '[', ':' and ','; those inside strings
    // are text), as the text comes in pieces.
    class StructureMarks {
    public:
        qint64 count() const { return m_count; }
        void add(QByteArrayView piece);

    private:
        qint64 m_count = 0;
        bool m_inString = false;
        bool m_escaped = false;
    };

    // A record or a picture of a package as it is to be written, named as a person knows it
    // ("slide 3", "the picture on slide 3").
    struct Record {
        QString what;
        qint64 bytes = 0;
        qint64 marks = 0;
        friend bool operator==(const Record&, const Record&) = default;
    };
    struct Picture {
        QString what;
        qint64 bytes = 0;
    };
    static Record measured(const QString& what, QByteArrayView json);

    // Why the reader would refuse a package of these records and pictures, in a few words
    // ("slide 3 is too large", "the slides together are too large"); none when it opens.
    static std::optional<QString> refusal(const QList<Record>& records, const QList<Picture>& pictures);

    // Why the presentation holds more sections, story blocks, slides or blocks than these, or a
    // table more cells than a table keeps ("slide 3 has too many blocks", "a table on slide 2 has
    // too many cells"); none when it does not. Costs a count of each, and of each table's rows.
    static std::optional<QString> countRefusal(const Presentation& presentation);
    // Whether a table of the slide holds more cells than the reader keeps (TableBlock::exceedsLimits).
    static bool holdsTableTooLarge(const Slide& slide);
    // Keeps the first so many of each, in the order they show, and says in plain words what it
    // left out, one line for each kind (as OvrnFileManager::loadPresentation's leftOut).
    static QStringList cutToCounts(Presentation& presentation);
    // Why a paste is refused that would take the slide to `blocks` blocks, or the presentation
    // to `slides` slides.
    static QString tooManyBlocksToPaste(qsizetype blocks);
    static QString tooManySlidesToPaste(qsizetype slides);

    // The reasons, as the reader gives them too.
    static QString tooLarge(const QString& what);
    static QString recordsTooLarge();
    static QString picturesTooLarge();
    static QString tooManyPictures();
    static QString tooManySections();
    static QString tooManyStoryBlocks(qsizetype sectionNumber);
    static QString tooManySlides();
    static QString tooManyBlocks(qsizetype slideNumber);
    static QString tooManyCells(qsizetype slideNumber);
    // A number as the reasons give it ("10,000").
    static QString counted(qint64 number);
    // What the slide at `number` (from 1, in flat order) and a picture it shows are known as.
    static QString slideNamed(qsizetype number);
    static QString pictureOnSlide(qsizetype number);
};

// Holds a presentation being edited to the package limits, as the writer would measure it.
// A record is measured piece by piece, and each piece again only when it changed since the last
// look: a slide whose blocks are the very ones measured costs nothing, a block that is the very
// one measured costs nothing, a table's row that is the very one measured costs nothing, and the
// outline records (everything but the slides' blocks) are measured again only when the outline
// changed. So a look after typing costs the changed block, or a table's changed row.
// Pictures count by their number only: each is held to its cap as it comes in.
class PackageGauge {
public:
    // Why the presentation could not be saved and opened again, as PackageLimits::refusal says;
    // none when it can. The records are measured as the writer writes them, with a picture's
    // path where the writer puts its shorter name, so what passes here passes the writer's check.
    std::optional<QString> refusal(const Presentation& presentation);
    // The records the writer would write, as PackageLimits::measured measures each: the
    // outline's in the writer's order, then each slide's in flat order.
    QList<PackageLimits::Record> records(const Presentation& presentation);
    // The bytes of JSON the last look wrote out to measure what changed.
    qint64 serialisedBytes() const { return m_serialised; }

private:
    // A piece of a record as the writer lays it out alone, without its last line's end.
    struct Size {
        qint64 bytes = 0;
        qint64 marks = 0;
        qint64 lines = 0; // line ends within it
    };
    struct MeasuredBlock {
        ContentBlock block;
        Size size;
        QHash<std::pair<const TableCell*, qsizetype>, Size> rows; // a table's, by their cells
    };
    struct MeasuredSlide {
        Slide slide;
        Size size;
    };

    QList<PackageLimits::Record> measure(const Presentation& presentation, qsizetype* pictures);
    Size sized(const QJsonValue& value);
    Size slideSize(const Slide& slide, QHash<QUuid, MeasuredBlock>& blocks);
    Size blockSize(const ContentBlock& block, QHash<QUuid, MeasuredBlock>& blocks);
    // A record whose array under `key` holds pieces of these sizes, `depth` levels in.
    Size joined(QJsonObject record, const QString& key, const QList<Size>& pieces, int depth);

    QHash<QUuid, MeasuredSlide> m_slides;
    QHash<QUuid, MeasuredBlock> m_blocks;
    std::optional<Presentation> m_outlineOf; // its slides without their blocks
    qsizetype m_outlinePictures = 0;
    QList<PackageLimits::Record> m_outline;
    qint64 m_serialised = 0;
};

} // namespace ovrin
