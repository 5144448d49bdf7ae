// Hostile packages: each opens or is refused with its reason, in a child process of this test
// program whose address space is held to a bound (so a reader that takes what a file claims
// fails here instead of filling the machine), and the file on disk stays as it was.
#include "pictures/ImageDecoder.h"
#include "document/ImagePickerService.h"
#include "document/OvrnFileManager.h"
#include "document/PackageLimits.h"
#include "platform/Error.h"
#include "platform/Json.h"
#include "platform/ZipArchive.h"
#include "support/Files.h"
#include "support/HeifPictures.h"
#include "support/LargePictures.h"
#include "support/PackageEdits.h"
#include "support/ProcessMemory.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/resource.h>

#include <functional>
#include <limits>

using namespace ovrin;

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

// An entry of a fixture: its bytes as they lie in the archive, deflated or not, with the size
// and CRC-32 of what they stand for.
struct Entry {
    QString name;
    QByteArray stored;
    qint64 size = 0;
    uLong crc = 0;
    bool deflated = false;
};

Entry plain(const QString& name, const QByteArray& bytes)
{
    return {name, bytes, bytes.size(), crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()))};
}

// A deflated entry made of pieces, each deflated once on its own and repeated, so that a
// gibibyte of content is never held: only its deflated form, about a thousandth of it.
class Deflated {
public:
    Deflated& add(const QByteArray& piece, qint64 times = 1)
    {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        QByteArray block(qsizetype(deflateBound(&stream, uLong(piece.size())) + 64), Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
        stream.avail_in = uInt(piece.size());
        stream.next_out = reinterpret_cast<Bytef*>(block.data());
        stream.avail_out = uInt(block.size());
        // A full flush ends the block on a byte and forgets what came before: repeated, the
        // same bytes stand for the piece again.
        EXPECT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
        block.resize(block.size() - qsizetype(stream.avail_out));
        deflateEnd(&stream);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(piece.constData()), uInt(piece.size()));
        for (qint64 i = 0; i < times; ++i) {
            m_stream += block;
            m_crc = crc32_combine(m_crc, crc, z_off_t(piece.size()));
            m_size += piece.size();
        }
        return *this;
    }

    // The entry, its stream closed by an empty last block.
    Entry as(const QString& name) const { return {name, m_stream + QByteArray("\x03\x00", 2), m_size, m_crc, true}; }

private:
    QByteArray m_stream;
    qint64 m_size = 0;
    uLong m_crc = 0;
};

void put(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// A ZIP archive of the entries as given, sizes and all (the package writer stores every
// entry; another tool deflates them).
QByteArray zipOf(const QList<Entry>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const Entry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        QByteArray fields; // from the version needed to the length of the extra field
        put(fields, 20, 2);
        put(fields, 0, 2);
        put(fields, entry.deflated ? 8 : 0, 2);
        put(fields, 0, 2);
        put(fields, 0x21, 2); // 1 January 1980
        put(fields, entry.crc, 4);
        put(fields, quint64(entry.stored.size()), 4);
        put(fields, quint64(entry.size), 4);
        put(fields, quint64(name.size()), 2);
        put(fields, 0, 2);
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);
        directory += fields;
        put(directory, 0, 6); // comment, disk, internal attributes
        put(directory, 0, 4);
        put(directory, quint64(out.size()), 4);
        directory += name;
        put(out, 0x04034b50, 4);
        out += fields + name + entry.stored;
    }
    const quint64 count = quint64(entries.size());
    const quint64 directorySize = quint64(directory.size());
    if (count >= 0xffff) {
        // Past 65,534 entries, the count is given in the ZIP64 end record, found by its locator.
        const quint64 record = quint64(out.size()) + directorySize;
        put(directory, 0x06064b50, 4);
        put(directory, 44, 8);
        put(directory, 45, 2);
        put(directory, 45, 2);
        put(directory, 0, 8);
        put(directory, count, 8);
        put(directory, count, 8);
        put(directory, directorySize, 8);
        put(directory, quint64(out.size()), 8);
        put(directory, 0x07064b50, 4);
        put(directory, 0, 4);
        put(directory, record, 8);
        put(directory, 1, 4);
    }
    put(directory, 0x06054b50, 4);
    put(directory, 0, 4);
    put(directory, qMin<quint64>(count, 0xffff), 2);
    put(directory, qMin<quint64>(count, 0xffff), 2);
    put(directory, directorySize, 4);
    put(directory, quint64(out.size()), 4);
    put(directory, 0, 2);
    return out + directory;
}

// The entries of a small package the writer made: one slide with one text block.
QList<Entry> basePackage(const QString& folder)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Quiet talk");
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::hardQuestion);
    block.slides = {Slide(QUuid::createUuid(), {ContentBlock(TextBlock{QUuid::createUuid(), BlockType::h1,
                                                                        ContentAlignment::leading, QStringLiteral("@@@"),
                                                                        std::nullopt})})};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {block}}};
    const QString path = folder + QStringLiteral("/base.ovrn");
    OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(path));
    const ZipArchive archive = ZipArchive::openForReading(path);
    QList<Entry> entries;
    for (const ZipArchive::Entry& entry : archive.entries()) {
        QByteArray bytes;
        archive.extract(entry, [&](QByteArrayView chunk) { bytes.append(chunk); });
        entries.append(plain(entry.path, bytes));
    }
    return entries;
}

QByteArray bytesOf(const QList<Entry>& entries, const QString& name)
{
    for (const Entry& entry : entries) {
        if (entry.name == name)
            return entry.stored;
    }
    return {};
}

// The entries with `entry` in place of the one of its name, or added.
QList<Entry> with(QList<Entry> entries, const Entry& entry)
{
    for (Entry& present : entries) {
        if (present.name == entry.name) {
            present = entry;
            return entries;
        }
    }
    entries.append(entry);
    return entries;
}

const QString kSlide = QStringLiteral("slides/slide_001.json");
const QString kMetadata = QStringLiteral("metadata.json");

// A record of the base package deflated with "@@@" (where its text goes, quoted or not) in
// place of `piece` repeated `times`.
Entry spliced(const QList<Entry>& base, const QString& name, const QByteArray& quotedMark, const QByteArray& piece,
              qint64 times)
{
    const QByteArray record = bytesOf(base, name);
    const qsizetype at = record.indexOf(quotedMark);
    EXPECT_GE(at, 0) << name.toStdString();
    return Deflated().add(record.left(at)).add(piece, times).add(record.mid(at + quotedMark.size())).as(name);
}

// The record of the base package with the one id of its list of ids (a block's slides, a
// section's blocks) given `times` times.
Entry withIdsRepeated(const QList<Entry>& base, const QString& name, int times)
{
    static const QRegularExpression list(QStringLiteral("(\"(?:slide|block)_ids\": \\[\\s*)(\"[^\"]+\")"));
    QString record = QString::fromUtf8(bytesOf(base, name));
    const QRegularExpressionMatch match = list.match(record);
    EXPECT_TRUE(match.hasMatch()) << name.toStdString();
    const QString id = match.captured(2);
    record.replace(match.capturedStart(2), match.capturedLength(2), (id + u',').repeated(times - 1) + id);
    return plain(name, record.toUtf8());
}

// The base slide with image blocks that show the named pictures.
Entry slideShowing(const QList<Entry>& base, const QStringList& pictures)
{
    return plain(kSlide, test::withImageBlocks(bytesOf(base, kSlide), pictures));
}

// The base with slides in place of its slide, each a copy of it showing up to `perSlide` of the
// pictures, in order, all placed by the base's story block.
QList<Entry> slidesShowing(const QList<Entry>& base, const QStringList& pictures, qsizetype perSlide)
{
    const QString blockName = QStringLiteral("arc/blocks/block_001.json");
    QJsonObject block = QJsonDocument::fromJson(bytesOf(base, blockName)).object();
    QJsonArray slideIds;
    QList<Entry> entries = base;
    for (qsizetype first = 0, number = 1; first < pictures.size(); first += perSlide, ++number) {
        QJsonObject slide = QJsonDocument::fromJson(slideShowing(base, pictures.mid(first, perSlide)).stored).object();
        const QString id = json::uuidText(QUuid::createUuid());
        slide.insert(QStringLiteral("id"), id);
        slideIds.append(id);
        entries = with(entries, plain(QStringLiteral("slides/slide_%1.json").arg(number, 3, 10, QLatin1Char('0')), json::pretty(slide)));
    }
    block.insert(QStringLiteral("slide_ids"), slideIds);
    return with(entries, plain(blockName, json::pretty(block)));
}

// The base slide with a table block whose rows are `rows` rows of `columns` empty cells.
Entry slideWithTable(const QList<Entry>& base, qint64 rows, qint64 columns)
{
    QJsonObject slide = QJsonDocument::fromJson(bytesOf(base, kSlide)).object();
    slide.insert(QStringLiteral("blocks"),
                 QJsonArray{QJsonObject{{QStringLiteral("id"), json::uuidText(QUuid::createUuid())},
                                        {QStringLiteral("type"), QStringLiteral("table")},
                                        {QStringLiteral("block_type"), QStringLiteral("table")},
                                        {QStringLiteral("content_alignment"), QStringLiteral("center")},
                                        {QStringLiteral("column_count"), double(columns)},
                                        {QStringLiteral("table_rows"), QStringLiteral("@@@")}}});
    const QByteArray record = json::compact(slide);
    const qsizetype at = record.indexOf("\"@@@\"");
    QByteArray row = "[" + QByteArray("{\"content\":\"\"},").repeated(columns);
    row.back() = ']';
    return Deflated().add(record.left(at) + "[").add(row + ",", rows - 1).add(row + "]" + record.mid(at + 5)).as(kSlide);
}

// An SVG that draws a file from elsewhere on the disk.
QByteArray svgDrawing(const QString& file)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" "
           "height=\"30\"><image width=\"40\" height=\"30\" xlink:href=\""
        + file.toUtf8() + "\"/></svg>";
}

QByteArray pngOf(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

qint64 cellsOf(const TableBlock& table)
{
    qint64 cells = 0;
    for (const QList<TableCell>& row : table.rows)
        cells += row.size();
    return cells;
}

const ContentBlock& firstBlock(const Presentation& p)
{
    return p.arc.sections.at(0).blocks.at(0).slides.at(0).blocks.at(0);
}

// A PNG of 30,000 x 30,000 empty rows, in some 110 KiB.
QByteArray pngOfEmptyRows()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rows.png"));
    return test::writePngOfZeroRows(path, QSize(30000, 30000)) ? test::readAll(path) : QByteArray();
}

// A HEIF that declares 64 x 64 around a coded picture of 2048 x 2048; empty without an encoder.
QByteArray heifDeclaringLess()
{
    QTemporaryDir folder;
    QImage coded(2048, 2048, QImage::Format_RGB32);
    coded.fill(Qt::darkGreen);
    const QString path = test::writeHeic(coded, folder.filePath(QStringLiteral("coded.heic")));
    return path.isEmpty() ? QByteArray() : test::heifDeclaring(test::readAll(path), QSize(64, 64));
}

// An AVIF declaring 64 x 64 whose sequence headers code 16384 x 16384; empty without an encoder.
QByteArray av1CodingMore()
{
    QTemporaryDir folder;
    return test::avifOf64Coding(folder, QSize(16384, 16384));
}

// A phone's photo of 2048 x 1536: a grid of 512 tiles with a thumbnail, a depth map and a gain map
// larger than a tile; empty without an encoder.
QByteArray phonePhoto()
{
    QTemporaryDir folder;
    return test::heifPhoto(folder, QSize(2048, 1536), test::kQuarterColours,
                           {{{640, 480}}, {{640, 480}, test::depthOfHevc}, {{1024, 768}, test::gainMapOfApple}});
}

// An overlay declaring 64 x 64 whose canvas is 30000 x 30000, over one picture of 64 x 64.
QByteArray overlayOfALargerCanvas()
{
    QTemporaryDir folder;
    return test::heifOverlay(folder, QSize(64, 64), QSize(30000, 30000));
}

// The base package with one slide showing the picture `bytes` under `name`.
QList<Entry> showing(const QList<Entry>& base, const QString& name, const QByteArray& bytes)
{
    return with(with(base, slideShowing(base, {name})), plain(QStringLiteral("images/") + name, bytes));
}

// The picture of the first block is refused as too large to show, without being decoded; where
// the file holds no bytes (no encoder to make it), there is nothing to judge.
void isTooLargeToShow(const Presentation& p)
{
    const QString path = firstBlock(p).imageBlock()->imagePath;
    if (QFileInfo(path).size() == 0)
        return;
    EXPECT_FALSE(ImageDecoder::decodeFile(path, QSize(400, 300)));
    EXPECT_EQ(ImageDecoder::whyNotShown(path, QSize(400, 300)), ImageDecoder::Unshown::tooLarge);
}

// The same, told from what the picture declares before any decode was tried: past any limit.
void isTooLargeToShowUntried(const Presentation& p)
{
    const QString path = firstBlock(p).imageBlock()->imagePath;
    if (QFileInfo(path).size() == 0)
        return;
    EXPECT_EQ(ImageDecoder::decodingBytesOfFile(path, QSize(400, 300)), std::numeric_limits<qint64>::max());
    isTooLargeToShow(p);
}


// Files in this process's picture folder, the folders of its reads among them.
qsizetype picturesUnpacked()
{
    qsizetype files = 0;
    QDirIterator found(ImagePickerService::tempImagesDirectory(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    for (; found.hasNext(); found.next())
        ++files;
    return files;
}

struct Row {
    const char* what;
    // The fixture's entries, made from the base package's; none: `write` makes the file.
    std::function<QList<Entry>(const QList<Entry>& base)> entries;
    // The load's error; none: it opens, and `check` looks at what it gave.
    QString refusal;
    std::function<void(const Presentation&)> check = {};
    std::function<void(const QString& path)> write = {};
};

const QByteArray kZeros(kMiB, '\0');

const Row kRows[] = {
    {"a manifest of a gibibyte of zeros",
     [](const QList<Entry>& base) { return with(base, Deflated().add(kZeros, 1024).as(QStringLiteral("manifest.json"))); },
     QStringLiteral("manifest.json is too large")},
    {"a theme of a gibibyte of zeros",
     [](const QList<Entry>& base) { return with(base, Deflated().add(kZeros, 1024).as(QStringLiteral("theme.json"))); },
     QStringLiteral("theme.json is too large")},
    {"a slide of a gibibyte of zeros",
     [](const QList<Entry>& base) { return with(base, Deflated().add(kZeros, 1024).as(kSlide)); },
     QStringLiteral("slide_001.json is too large")},
    {"a slide text of 256 MiB",
     [](const QList<Entry>& base) { return with(base, spliced(base, kSlide, "@@@", QByteArray(kMiB, 'a'), 256)); },
     QStringLiteral("slide_001.json is too large")},
    {"a title of 17 MiB",
     [](const QList<Entry>& base) { return with(base, spliced(base, kMetadata, "Quiet talk", QByteArray(kMiB, 't'), 17)); },
     QStringLiteral("metadata.json is too large")},
    {"a table of ten million cells",
     [](const QList<Entry>& base) { return with(base, slideWithTable(base, 2000, 5000)); },
     QStringLiteral("slide_001.json is too large")},
    {"a table of a million cells in 16 MB: more values than a record may hold",
     [](const QList<Entry>& base) { return with(base, slideWithTable(base, 1000, 1000)); },
     QStringLiteral("slide_001.json is too large")},
    {"a table of 150,000 cells: the model's 100,000, and a save keeps them",
     [](const QList<Entry>& base) { return with(base, slideWithTable(base, 150, 1000)); }, {},
     [](const Presentation& p) {
         EXPECT_EQ(cellsOf(*firstBlock(p).tableBlock()), TableBlock::maxCells);
         QTemporaryDir folder;
         const QUrl saved = QUrl::fromLocalFile(folder.filePath(QStringLiteral("saved.ovrn")));
         OvrnFileManager::savePresentation(p, saved);
         EXPECT_EQ(cellsOf(*firstBlock(OvrnFileManager::loadPresentation(saved)).tableBlock()), TableBlock::maxCells);
     }},
    {"the largest table the model keeps, as the program saves it, opens whole", {}, {},
     [](const Presentation& p) { EXPECT_EQ(cellsOf(*firstBlock(p).tableBlock()), TableBlock::maxCells); },
     [](const QString& path) {
         Presentation p;
         p.id = QUuid::createUuid();
         TableBlock table(QUuid::createUuid(), ContentAlignment::center, 100, true, false);
         table.rows.fill(QList<TableCell>(100, TableCell{QStringLiteral("12.5")}), 1000);
         StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint);
         block.slides = {Slide(QUuid::createUuid(), {ContentBlock(table)})};
         p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
         OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(path));
     }},
    {"a title and a slide text of a mebibyte each: cut to what a presentation holds",
     [](const QList<Entry>& base) {
         return with(with(base, spliced(base, kSlide, "@@@", QByteArray(kMiB, 'a'), 1)),
                     spliced(base, kMetadata, "Quiet talk", QByteArray(kMiB, 't'), 1));
     },
     {},
     [](const Presentation& p) {
         EXPECT_EQ(p.title, QString(Presentation::maxTextLength, u't'));
         EXPECT_EQ(firstBlock(p).textBlock()->content, QString(Presentation::maxTextLength, u'a'));
     }},
    {"a slide placed a million times: its block listed a thousand times, with it a thousand times",
     [](const QList<Entry>& base) {
         return with(with(base, withIdsRepeated(base, QStringLiteral("arc/blocks/block_001.json"), 1000)),
                     withIdsRepeated(base, QStringLiteral("arc/sections.json"), 1000));
     },
     QStringLiteral("the slides together are too large")},
    {"a picture of a gibibyte of zeros",
     [](const QList<Entry>& base) {
         return with(with(base, slideShowing(base, {QStringLiteral("bomb.png")})),
                     Deflated().add(kZeros, 1024).as(QStringLiteral("images/bomb.png")));
     },
     QStringLiteral("the picture on slide 1 is too large")},
    {"three pictures of a gibibyte of zeros",
     [](const QList<Entry>& base) {
         QList<Entry> entries = with(base, slideShowing(base, {QStringLiteral("bomb1.png"), QStringLiteral("bomb2.png"),
                                                               QStringLiteral("bomb3.png")}));
         const Deflated zeros = Deflated().add(kZeros, 1024);
         for (int i = 1; i <= 3; ++i)
             entries = with(entries, zeros.as(QStringLiteral("images/bomb%1.png").arg(i)));
         return entries;
     },
     QStringLiteral("the picture on slide 1 is too large")},
    {"three pictures of 40 MiB of zeros: each under the cap, together past what the file's size allows",
     [](const QList<Entry>& base) {
         QList<Entry> entries = with(base, slideShowing(base, {QStringLiteral("bomb1.png"), QStringLiteral("bomb2.png"),
                                                               QStringLiteral("bomb3.png")}));
         const Deflated zeros = Deflated().add(kZeros, 40);
         for (int i = 1; i <= 3; ++i)
             entries = with(entries, zeros.as(QStringLiteral("images/bomb%1.png").arg(i)));
         return entries;
     },
     QStringLiteral("the pictures together are too large")},
    {"100,000 pictures that no slide names: checked, none unpacked",
     [](const QList<Entry>& base) {
         QList<Entry> entries = base;
         for (int i = 0; i < 100000; ++i)
             entries.append(plain(QStringLiteral("images/%1.png").arg(i), "\x89PNG"));
         return entries;
     },
     {}, [](const Presentation&) { EXPECT_EQ(picturesUnpacked(), 0); }},
    {"10,001 pictures that the slides name",
     [](const QList<Entry>& base) {
         QStringList names;
         for (int i = 0; i <= 10000; ++i)
             names.append(QStringLiteral("%1.png").arg(i));
         QList<Entry> entries = slidesShowing(base, names, PackageLimits::maximumBlocksPerSlide);
         for (const QString& name : std::as_const(names))
             entries.append(plain(QStringLiteral("images/") + name, "\x89PNG"));
         return entries;
     },
     QStringLiteral("the presentation has too many pictures")},
    {"an SVG named .png that draws a file from elsewhere: no picture",
     [](const QList<Entry>& base) {
         return with(with(base, slideShowing(base, {QStringLiteral("p.png")})),
                     plain(QStringLiteral("images/p.png"), svgDrawing(QDir::homePath() + QStringLiteral("/private.png"))));
     },
     {},
     [](const Presentation& p) {
         EXPECT_EQ(picturesUnpacked(), 1);
         EXPECT_FALSE(ImageDecoder::decodeFile(firstBlock(p).imageBlock()->imagePath));
         EXPECT_FALSE(ImageDecoder::sizeOfFile(firstBlock(p).imageBlock()->imagePath));
     }},
    {"an SVG named .svg: no picture",
     [](const QList<Entry>& base) {
         return with(with(base, slideShowing(base, {QStringLiteral("p.svg")})),
                     plain(QStringLiteral("images/p.svg"), svgDrawing(QDir::homePath() + QStringLiteral("/private.png"))));
     },
     {}, [](const Presentation& p) { EXPECT_FALSE(ImageDecoder::decodeFile(firstBlock(p).imageBlock()->imagePath)); }},
    {"a PNG with an unknown chunk of 40 MB before its pixels: shown, the chunk passed over",
     [](const QList<Entry>& base) { return showing(base, QStringLiteral("chunk.png"), test::pngWithChunk(QSize(40, 30), "prVt", 40 << 20)); },
     {},
     [](const Presentation& p) {
         const std::optional<QImage> picture = ImageDecoder::decodeFile(firstBlock(p).imageBlock()->imagePath, QSize(20, 15));
         ASSERT_TRUE(picture);
         EXPECT_EQ(picture->size(), QSize(20, 15));
     }},
    {"a PNG of 30,000 x 30,000 empty rows: too large to show",
     [](const QList<Entry>& base) { return showing(base, QStringLiteral("rows.png"), pngOfEmptyRows()); }, {}, isTooLargeToShow},
    {"a GIF of one pixel on a screen of 5792 x 5792: weighed by its screen, which its decode makes whole",
     [](const QList<Entry>& base) { return showing(base, QStringLiteral("screen.gif"), test::gifOfScreen(QSize(5792, 5792))); },
     {},
     [](const Presentation& p) {
         const QString path = firstBlock(p).imageBlock()->imagePath;
         EXPECT_GE(ImageDecoder::decodingBytesOfFile(path, QSize(400, 300)).value_or(0), qint64(5792) * 5792 * 4);
         EXPECT_TRUE(ImageDecoder::decodeFile(path, QSize(400, 300)));
     }},
    {"a HEIF declaring 64 x 64 around a coded 2048 x 2048: too large to show",
     [](const QList<Entry>& base) { return showing(base, QStringLiteral("lying.heic"), heifDeclaringLess()); }, {}, isTooLargeToShow},
    {"an AVIF declaring 64 x 64 whose sequence headers code 16384 x 16384: too large to show",
     [](const QList<Entry>& base) { return showing(base, QStringLiteral("lying.avif"), av1CodingMore()); }, {},
     isTooLargeToShowUntried},
    {"a HEIF overlay declaring 64 x 64 whose canvas is 30000 x 30000: too large to show",
     [](const QList<Entry>& base) { return showing(base, QStringLiteral("canvas.heic"), overlayOfALargerCanvas()); }, {},
     isTooLargeToShowUntried},
    {"a phone's HEIF photo with a thumbnail, a depth map and a gain map larger than a tile: shown",
     [](const QList<Entry>& base) { return showing(base, QStringLiteral("phone.heic"), phonePhoto()); }, {},
     [](const Presentation& p) {
         const QString path = firstBlock(p).imageBlock()->imagePath;
         if (QFileInfo(path).size() == 0)
             return;
         const std::optional<QImage> picture = ImageDecoder::decodeFile(path, QSize(400, 300));
         ASSERT_TRUE(picture) << "why: " << int(ImageDecoder::whyNotShown(path, QSize(400, 300)));
         EXPECT_EQ(picture->size(), QSize(400, 300));
         EXPECT_NEAR(picture->pixelColor(300, 225).blue(), test::kQuarterColours[3].blue(), 12);
     }},
    {"a PNG named .jpg: the picture its bytes are",
     [](const QList<Entry>& base) {
         return with(with(base, slideShowing(base, {QStringLiteral("photo.jpg")})),
                     plain(QStringLiteral("images/photo.jpg"), pngOf(QSize(40, 30))));
     },
     {},
     [](const Presentation& p) {
         const std::optional<QImage> picture = ImageDecoder::decodeFile(firstBlock(p).imageBlock()->imagePath);
         ASSERT_TRUE(picture);
         EXPECT_EQ(picture->size(), QSize(40, 30));
     }},
};

// What one open may take beyond what the process held before it: the records' total,
// parsed, with room to spare, far below what any of these files claims.
constexpr qint64 kMemoryBound = test::ProcessMemory::allowing(768 * kMiB);

qint64 addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// In the child: opens the file of one row under the memory bound and judges what came of it.
void openUnderTheBound(const Row& row, const QString& path)
{
    test::ScopedAppPaths paths;
    const rlimit bound{rlim_t(addressSpace() + kMemoryBound), RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &bound), 0);
    const QUrl url = QUrl::fromLocalFile(path);
    try {
        const Presentation p = OvrnFileManager::loadPresentation(url);
        EXPECT_TRUE(row.refusal.isEmpty()) << "opened";
        if (row.check)
            row.check(p);
    } catch (const Error& e) {
        EXPECT_EQ(e.message().toStdString(), row.refusal.toStdString());
    }
    // The launcher's summary reads the manifest and the metadata under the same caps.
    const bool briefRefused = row.refusal.startsWith(QStringLiteral("manifest.json"))
        || row.refusal.startsWith(QStringLiteral("metadata.json"));
    try {
        EXPECT_LE(OvrnFileManager::loadSummary(url).title.size(), Presentation::maxTextLength);
        EXPECT_FALSE(briefRefused) << "the summary read";
    } catch (const Error& e) {
        EXPECT_EQ(e.message().toStdString(), row.refusal.toStdString());
    }
}

} // namespace

TEST(HostilePackage, OpensOrIsRefusedWithItsReasonWithinItsMemoryAndLeavesTheFileAlone)
{
    const QByteArray childRow = qgetenv("OVRIN_HOSTILE_ROW");
    if (!childRow.isEmpty()) {
        openUnderTheBound(kRows[childRow.toInt()], qEnvironmentVariable("OVRIN_HOSTILE_FILE"));
        return;
    }

    test::ScopedAppPaths paths;
    QTemporaryDir folder;
    const QList<Entry> base = basePackage(folder.path());
    // What the SVGs would draw, were they read as SVG.
    test::writeAll(QDir::homePath() + QStringLiteral("/private.png"), pngOf(QSize(40, 30)));
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        const Row& row = kRows[i];
        const QString path = folder.filePath(QStringLiteral("hostile-%1.ovrn").arg(i));
        if (row.write)
            row.write(path);
        else
            test::writeAll(path, zipOf(row.entries(base)));
        const QByteArray bytes = test::readAll(path);
        const QDateTime modified = QFileInfo(path).lastModified();

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OVRIN_HOSTILE_ROW"), QString::number(i));
        environment.insert(QStringLiteral("OVRIN_HOSTILE_FILE"), path);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=HostilePackage.OpensOrIsRefusedWithItsReasonWithinItsMemoryAndLeavesTheFileAlone")});
        child.waitForFinished(-1);
        const std::string output = child.readAll().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << row.what << "\n" << output;
        EXPECT_EQ(child.exitCode(), 0) << row.what << "\n" << output;
        EXPECT_EQ(test::readAll(path), bytes) << row.what;
        EXPECT_EQ(QFileInfo(path).lastModified(), modified) << row.what;
        QFile::remove(path);
    }
}
