// Writes the fuzzer's seed corpus: packages made by the package writer, and the same
// packages as entry texts, archives and single records.
#include "EntriesText.h"

#include "document/ImagePickerService.h"
#include "document/OvrnFileManager.h"
#include "document/PackageLimits.h"
#include "platform/AppPaths.h"
#include "platform/Json.h"
#include "platform/ZipArchive.h"
#include "support/HeifPictures.h"
#include "support/LargePictures.h"
#include "support/PictureHeaders.h"
#include "theme/PredefinedThemes.h"
#include "themes/ThemeStorageManager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <zip.h>

#include <cstdio>
#include <functional>

using namespace ovrin;

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Slide slideOf(QList<ContentBlock> blocks)
{
    return Slide(QUuid::createUuid(), std::move(blocks));
}

QList<Presentation> presentations()
{
    Presentation empty;
    empty.id = QUuid::createUuid();
    empty.title = QStringLiteral("Empty");

    Presentation full;
    full.id = QUuid::createUuid();
    full.title = QStringLiteral("Caf\u00e9 \u2014 full");
    full.author = QStringLiteral("Ada");
    full.description = QStringLiteral("Two\nlines");
    full.duration = PresentationDuration::overOneHour;
    full.audience.shortDescription = QStringLiteral("Engineers");
    full.purpose = {PresentationPurpose::sell, PresentationPurpose::update_Status};
    full.theme = PredefinedThemes(PredefinedThemes::tokyo).theme();
    const QString image = ImagePickerService::saveImageDataToTemp(QByteArray("\x89PNG\r\n\x1a\nfake", 12), ImageKind::png).toLocalFile();
    TableBlock table(QUuid::createUuid(), ContentAlignment::trailing, 2, true, false);
    table.updateCell(0, 1, QStringLiteral("42"));
    table.highlightedRows = {1};
    Slide first = slideOf({ContentBlock(TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::center, QStringLiteral("Title"), RGBColor{1, 0.5, 0}}),
                           ContentBlock(TextBlock{QUuid::createUuid(), BlockType::presenterNotes, ContentAlignment::leading, QStringLiteral("notes"), std::nullopt})});
    first.usesAltScheme = true;
    first.overrideColor = RGBColor{0.1, 0.2, 0.3};
    Slide second = slideOf({ContentBlock(ImageBlock{QUuid::createUuid(), ContentAlignment::center, image, 240, 8}), ContentBlock(table)});
    second.contentArrangement = ContentArrangement::bottom;
    StoryBlock predefined = StoryBlock::fromPredefined(PredefinedBlockType::shockStat, QStringLiteral("Numbers"));
    predefined.slides = {first, second};
    StoryBlock custom;
    custom.id = QUuid::createUuid();
    custom.name = QStringLiteral("Own beat");
    custom.slides = {slideOf({ContentBlock(TextBlock{QUuid::createUuid(), BlockType::quote, ContentAlignment::trailing, QStringLiteral("q"), std::nullopt})})};
    for (const StorySectionType& kind : StorySectionType::allCases())
        full.arc.sections.append(StorySection{QUuid::createUuid(), kind, {}});
    full.arc.sections[0].blocks = {predefined};
    full.arc.sections[3].blocks = {custom};
    return {empty, full};
}

// An archive of the entries, each deflated as other tools write them: so a few kilobytes stand
// for many mebibytes, as in a hostile package.
QByteArray deflatedArchive(const QString& path, const QList<std::pair<QString, QByteArray>>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    for (const auto& [name, data] : entries) {
        // The bytes stay in `entries` until the archive is closed.
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    zip_close(archive);
    return readAll(path);
}

// The entries with `data` in place of the entry `name`, or with it added.
QList<std::pair<QString, QByteArray>> with(QList<std::pair<QString, QByteArray>> entries, const QString& name,
                                          const QByteArray& data)
{
    for (auto& [present, bytes] : entries) {
        if (present == name) {
            bytes = data;
            return entries;
        }
    }
    entries.append({name, data});
    return entries;
}

// The JSON record with `from` (a whole JSON value, quoted or not) in place of its first `mark`.
QByteArray spliced(const QByteArray& record, const QByteArray& mark, const QByteArray& from)
{
    QByteArray result = record;
    return result.replace(result.indexOf(mark), mark.size(), from);
}

QByteArray entryOf(const QList<std::pair<QString, QByteArray>>& entries, const QString& name)
{
    for (const auto& [present, bytes] : entries) {
        if (present == name)
            return bytes;
    }
    return {};
}

// The shapes of hostile packages, each small enough for the fuzzer's inputs (64 KiB) and
// made from the full writer package's entries: records and pictures far past what a package
// may cost, deflated; a table of millions of cells; texts to cut; a block and a slide placed a
// thousand times each; one section, story block, slide and block past the caps of each;
// pictures no slide names; and pictures that are not what they are
// named (an SVG that draws another file).
void writeHostileSeeds(const QString& out, const QString& work, const QList<std::pair<QString, QByteArray>>& full)
{
    const QString slide = QStringLiteral("slides/slide_001.json");
    const QString tableSlide = QStringLiteral("slides/slide_002.json");
    const QString metadata = QStringLiteral("metadata.json");
    const QByteArray zeros(32 << 20, '\0');
    const auto table = [&](int rows, int columns) {
        QByteArray row = "[" + QByteArray("{\"content\":\"\"},").repeated(columns);
        row.back() = ']';
        QByteArray cells = "[" + (row + ",").repeated(rows);
        cells.back() = ']';
        QJsonObject record = QJsonDocument::fromJson(entryOf(full, tableSlide)).object();
        QJsonArray blocks = record.value(QStringLiteral("blocks")).toArray();
        QJsonObject block = blocks[1].toObject();
        block.insert(QStringLiteral("column_count"), columns);
        block.insert(QStringLiteral("table_rows"), QStringLiteral("@@@"));
        blocks[1] = block;
        record.insert(QStringLiteral("blocks"), blocks);
        return spliced(json::compact(record), "\"@@@\"", cells);
    };
    // The first slide's first text and the title, as stored, quoted.
    const QByteArray text = "\"Title\"";
    const QByteArray title = "\"Caf\u00e9 \u2014 full\"";
    const QString pictureName = QJsonDocument::fromJson(entryOf(full, tableSlide)).object().value(QStringLiteral("blocks"))
                                    .toArray()[0].toObject().value(QStringLiteral("image_path")).toString();
    const QString picture = QStringLiteral("images/") + pictureName;
    const auto quoted = [](char c, qsizetype size) { return '"' + QByteArray(size, c) + '"'; };
    // The record with the first id of its first list of ids given a thousand times.
    const auto repeatedIds = [](const QByteArray& record) {
        const qsizetype list = record.indexOf("_ids\": [");
        const qsizetype start = record.indexOf('"', list + 8);
        const QByteArray id = record.mid(start, record.indexOf('"', start + 1) + 1 - start);
        return spliced(record, id, (id + ",").repeated(999) + id);
    };
    // The record with its list `key` (the first of that key) made one past `cap` entries long:
    // its first entry again and again, ids given fresh where `freshIds` says so.
    const auto pastCap = [](const QByteArray& record, const QString& key, qsizetype cap, bool freshIds) {
        QJsonObject object = QJsonDocument::fromJson(record).object();
        // The list is the record's own, or that of its first entry of "sections".
        const bool inSection = !object.contains(key);
        QJsonObject holder = inSection ? object.value(QStringLiteral("sections")).toArray().first().toObject() : object;
        QJsonArray list = holder.value(key).toArray();
        const QJsonValue first = list.first();
        while (list.size() <= cap) {
            QJsonValue entry = first;
            if (freshIds && first.isObject()) {
                QJsonObject fresh = first.toObject();
                fresh.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
                if (fresh.contains(QStringLiteral("block_ids")))
                    fresh.insert(QStringLiteral("block_ids"), QJsonArray());
                entry = fresh;
            }
            list.append(entry);
        }
        holder.insert(key, list);
        if (inSection) {
            QJsonArray sections = object.value(QStringLiteral("sections")).toArray();
            sections[0] = holder;
            object.insert(QStringLiteral("sections"), sections);
        } else {
            object = holder;
        }
        return json::compact(object);
    };
    const QString sectionsRecord = QStringLiteral("arc/sections.json");
    const QString blockRecord = QStringLiteral("arc/blocks/block_001.json");
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                     "width=\"40\" height=\"30\"><image width=\"40\" height=\"30\" xlink:href=\"/etc/hostname\"/></svg>";
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    // A palette PNG of 5600 x 5600 pixels (31 MB decoded at a byte a pixel) in a few kilobytes.
    QImage palette(5600, 5600, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(30, 90, 160)});
    palette.fill(0);
    QByteArray largePng;
    QBuffer largeBuffer(&largePng);
    largeBuffer.open(QIODevice::WriteOnly);
    palette.save(&largeBuffer, "PNG");
    // A PNG of 200 x 150 with 50 compressed text chunks before its pixels that inflate to 4 MiB
    // each: slow and large to read, small to keep.
    const QByteArray slowPng = test::pngWithText(QSize(200, 150), 50, qsizetype(4) << 20);
    // A progressive CMYK JPEG of 5792 x 5792 in 3,528 scans: each scan a pass over a quarter of
    // the picture's coefficients, in a few dozen bytes.
    const QByteArray manyScans = test::jpegOfManyScans(5792, 3528);
    // The table slide with its picture block given three more times, naming images/p1.png ...
    const QByteArray threePictureSlide = [&] {
        QJsonObject record = QJsonDocument::fromJson(entryOf(full, tableSlide)).object();
        QJsonArray blocks = record.value(QStringLiteral("blocks")).toArray();
        const QJsonObject first = blocks[0].toObject();
        for (int i = 1; i <= 3; ++i) {
            QJsonObject block = first;
            block.insert(QStringLiteral("id"), json::uuidText(QUuid::createUuid()));
            block.insert(QStringLiteral("image_path"), QStringLiteral("p%1.png").arg(i));
            blocks.append(block);
        }
        record.insert(QStringLiteral("blocks"), blocks);
        return json::compact(record);
    }();
    const auto withPictures = [&](const QByteArray& bytes) {
        QList<std::pair<QString, QByteArray>> entries = with(with(full, tableSlide, threePictureSlide), picture, bytes);
        for (int i = 1; i <= 3; ++i)
            entries = with(entries, QStringLiteral("images/p%1.png").arg(i), bytes);
        return entries;
    };

    QList<std::pair<QString, QByteArray>> manyPictures = full;
    for (int i = 0; i < 500; ++i)
        manyPictures.append({QStringLiteral("images/%1.png").arg(i), QByteArray("\x89PNG")});
    // The slide's picture and two that no slide names, each of 16 MiB of zeros.
    const QByteArray pictureZeros(16 << 20, '\0');
    const QList<std::pair<QString, QByteArray>> threePictures =
        with(with(with(full, picture, pictureZeros), QStringLiteral("images/a.png"), pictureZeros), QStringLiteral("images/b.png"),
             pictureZeros);

    // The theme with numbers no slide can be drawn with: colours, sizes, margins and spacing far
    // past their ranges.
    QJsonObject theme = QJsonDocument::fromJson(entryOf(full, QStringLiteral("theme.json"))).object();
    theme.insert(QStringLiteral("backgroundColor"),
                 QJsonObject{{QStringLiteral("red"), 1e308}, {QStringLiteral("green"), -1}, {QStringLiteral("blue"), 0.5}});
    theme.insert(QStringLiteral("contentMargins"), 1e9);
    theme.insert(QStringLiteral("elementSpacing"), -1e9);
    QJsonArray styles = theme.value(QStringLiteral("textStyles")).toArray();
    const double sizes[] = {1e6, -50, 1e308};
    for (qsizetype i = 1; i < styles.size(); i += 2) {
        QJsonObject style = styles.at(i).toObject();
        style.insert(QStringLiteral("fontSize"), sizes[(i / 2) % 3]);
        styles.replace(i, style);
    }
    theme.insert(QStringLiteral("textStyles"), styles);
    const QByteArray themeOutOfRange = json::pretty(theme);

    const QByteArray svgSlide = spliced(entryOf(full, tableSlide), pictureName.toUtf8(), "p.svg");
    const QByteArray jpgSlide = spliced(entryOf(full, tableSlide), pictureName.toUtf8(), "photo.jpg");
    const QList<std::pair<QString, QList<std::pair<QString, QByteArray>>>> packages = {
        {QStringLiteral("manifest-zeros"), with(full, QStringLiteral("manifest.json"), zeros)},
        {QStringLiteral("theme-zeros"), with(full, QStringLiteral("theme.json"), zeros)},
        {QStringLiteral("slide-zeros"), with(full, slide, zeros)},
        {QStringLiteral("slide-text"), with(full, slide, spliced(entryOf(full, slide), text, quoted('a', 24 << 20)))},
        {QStringLiteral("title"), with(full, metadata, spliced(entryOf(full, metadata), title, quoted('t', 17 << 20)))},
        {QStringLiteral("texts-cut"), with(with(full, slide, spliced(entryOf(full, slide), text, quoted('a', 1 << 20))), metadata,
                                           spliced(entryOf(full, metadata), title, quoted('t', 1 << 20)))},
        {QStringLiteral("table-past-cap"), with(full, tableSlide, table(2000, 1000))},
        {QStringLiteral("table-under-cap"), with(full, tableSlide, table(150, 1000))},
        {QStringLiteral("references"), with(with(full, QStringLiteral("arc/sections.json"), repeatedIds(entryOf(full, QStringLiteral("arc/sections.json")))),
                                           QStringLiteral("arc/blocks/block_001.json"), repeatedIds(entryOf(full, QStringLiteral("arc/blocks/block_001.json"))))},
        {QStringLiteral("sections-past-cap"),
         with(full, sectionsRecord, pastCap(entryOf(full, sectionsRecord), QStringLiteral("sections"), PackageLimits::maximumSections, true))},
        {QStringLiteral("story-blocks-past-cap"),
         with(full, sectionsRecord,
              pastCap(entryOf(full, sectionsRecord), QStringLiteral("block_ids"), PackageLimits::maximumStoryBlocksPerSection, false))},
        {QStringLiteral("slides-past-cap"),
         with(full, blockRecord, pastCap(entryOf(full, blockRecord), QStringLiteral("slide_ids"), PackageLimits::maximumSlides, false))},
        {QStringLiteral("blocks-past-cap"),
         with(full, slide, pastCap(entryOf(full, slide), QStringLiteral("blocks"), PackageLimits::maximumBlocksPerSlide, true))},
        {QStringLiteral("pictures-zeros"), threePictures},
        {QStringLiteral("pictures-unnamed"), manyPictures},
        {QStringLiteral("svg-as-png"), with(full, picture, svg)},
        {QStringLiteral("svg-as-svg"), with(with(full, tableSlide, svgSlide), QStringLiteral("images/p.svg"), svg)},
        {QStringLiteral("theme-out-of-range"), with(full, QStringLiteral("theme.json"), themeOutOfRange)},
        {QStringLiteral("png-as-jpg"), with(with(full, tableSlide, jpgSlide), QStringLiteral("images/photo.jpg"), png)},
        {QStringLiteral("pictures-large-palette"), withPictures(largePng)},
        {QStringLiteral("pictures-slow-text"), withPictures(slowPng)},
        // Pictures that declare more than may be held to decode them at any size.
        {QStringLiteral("pictures-declared-huge"), withPictures(test::pngDeclaring(QSize(60000, 60000), true))},
        {QStringLiteral("jpg-many-scans"), with(with(full, tableSlide, jpgSlide), QStringLiteral("images/photo.jpg"), manyScans)},
    };
    for (const auto& [name, entries] : packages) {
        const QByteArray bytes = deflatedArchive(work + QStringLiteral("/hostile.zip"), entries);
        write(QStringLiteral("%1/package/hostile-%2.ovrn").arg(out, name), bytes);
        if (name.endsWith(u"zeros"))
            write(QStringLiteral("%1/zip/hostile-%2.zip").arg(out, name), bytes);
    }
    // The shapes that fit as stored entries.
    write(QStringLiteral("%1/entries/hostile-pictures-unnamed.txt").arg(out), fuzz::entriesToText(manyPictures));
    write(QStringLiteral("%1/entries/hostile-svg-as-png.txt").arg(out), fuzz::entriesToText(with(full, picture, svg)));
    // Records that are no container: read without copying what follows the scalar.
    write(QStringLiteral("%1/records/hostile-zeros.json").arg(out), QByteArray(1, char(3)) + QByteArray(60000, '\0'));
    write(QStringLiteral("%1/records/hostile-string.json").arg(out), QByteArray(1, char(4)) + quoted('s', 60000));
    write(QStringLiteral("%1/records/hostile-theme-out-of-range.json").arg(out), QByteArray(1, char(4)) + themeOutOfRange);
}

// Pictures of every kind a slide may show, each in a few kilobytes: the readers' ways through a
// file (progressive, interlaced, turned, cut short, with alpha, 16 bits, a palette) and the
// hostile shapes (scans past the bound, text chunks that inflate, chunks nothing shows, empty rows
// of many megapixels, a GIF's large screen, a HEIF that declares less than it codes).
void writePictureSeeds(const QString& out, const QString& work)
{
    QImage picture(48, 36, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 5, y * 7, 120, y < 18 ? 255 : 128));
    const auto encoded = [](const QImage& image, const char* format, const std::function<void(QImageWriter&)>& set = {}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (set)
            set(writer);
        writer.write(image);
        return bytes;
    };
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    const QByteArray jpeg = encoded(opaque, "jpeg");
    const QString interlaced = work + QStringLiteral("/interlaced.png");
    test::writePng(interlaced, QSize(40, 30), test::quarters(QSize(40, 30)), true);
    QImage palette(40, 30, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(30, 90, 160), qRgba(230, 180, 40, 100)});
    palette.fill(1);
    // Many pixels in a few kilobytes, as a recent file's stored thumbnail may be.
    QImage largePalette(5600, 5600, QImage::Format_Indexed8);
    largePalette.setColorTable({qRgb(30, 90, 160)});
    largePalette.fill(0);
    // 16384 x 16384 of empty rows in some 30 KiB.
    const QString emptyRowsFile = work + QStringLiteral("/empty-rows.png");
    const QByteArray emptyRows = test::writePngOfZeroRows(emptyRowsFile, QSize(16384, 16384)) ? readAll(emptyRowsFile) : QByteArray();
    const QList<std::pair<const char*, QByteArray>> seeds = {
        {"jpeg-baseline.jpg", jpeg},
        {"jpeg-progressive.jpg", encoded(opaque, "jpeg", [](QImageWriter& w) { w.setProgressiveScanWrite(true); })},
        {"jpeg-turned.jpg", encoded(opaque, "jpeg", [](QImageWriter& w) { w.setTransformation(QImageIOHandler::TransformationRotate90); })},
        {"jpeg-gray.jpg", encoded(opaque.convertToFormat(QImage::Format_Grayscale8), "jpeg")},
        {"jpeg-cut.jpg", jpeg.left(jpeg.size() * 2 / 3)},
        {"hostile-jpeg-many-scans.jpg", test::jpegOfManyScans(256, 3528)},
        {"png-alpha.png", encoded(picture, "png")},
        {"png-16-bit.png", encoded(picture.convertToFormat(QImage::Format_RGBA64), "png")},
        {"png-palette.png", encoded(palette, "png")},
        {"png-interlaced.png", readAll(interlaced)},
        {"hostile-png-text.png", test::pngWithText(QSize(40, 30), 8, 64 << 10)},
        {"hostile-png-large-palette.png", encoded(largePalette, "png")},
        {"hostile-png-declared-huge.png", test::pngDeclaring(QSize(60000, 60000), true)},
        {"hostile-png-unknown-chunk.png", test::pngWithChunk(QSize(40, 30), "prVt", 60 << 10)},
        {"hostile-png-text-chunk.png", test::pngWithChunk(QSize(40, 30), "tEXt", 60 << 10)},
        {"hostile-png-empty-rows.png", emptyRows},
        {"hostile-gif-large-screen.gif", test::gifOfScreen(QSize(5792, 5792))},
        {"bmp.bmp", encoded(opaque, "bmp")},
    };
    for (const auto& [name, bytes] : seeds) {
        if (!bytes.isEmpty())
            write(QStringLiteral("%1/picture/%2").arg(out, QLatin1String(name)), bytes);
    }
    // HEIF where an encoder is installed.
    const QString heic = test::writeHeic(opaque, work + QStringLiteral("/seed.heic"));
    if (!heic.isEmpty()) {
        write(QStringLiteral("%1/picture/heic.heic").arg(out), readAll(heic));
        // Declaring 64 x 64 around a coded picture of 512 x 512.
        QImage coded(512, 512, QImage::Format_RGB32);
        coded.fill(Qt::darkGreen);
        const QString large = test::writeHeic(coded, work + QStringLiteral("/coded.heic"));
        if (!large.isEmpty())
            write(QStringLiteral("%1/picture/hostile-heic-declaring-less.heic").arg(out), test::heifDeclaring(readAll(large), QSize(64, 64)));
    }
}

} // namespace

// Theme libraries as the settings of earlier versions hold them, moved to files of their own: three
// themes as Ovrin writes them, and the shapes a library edited by hand may take (a name past its
// cap, an entry past its cap, an entry that is no theme, two themes with one id, nesting and
// strings that hide brackets, no array at all).
void writeThemeSeeds(const QString& out)
{
    const auto entry = [](const QString& name, PredefinedThemes::Value from, double modified) {
        return QJsonDocument(CustomThemeEntry{QUuid::createUuid(), name, PredefinedThemes(from).theme(), modified,
                                              modified}
                                 .toJson())
            .toJson(QJsonDocument::Compact);
    };
    const QByteArray first = entry(QStringLiteral("Talk"), PredefinedThemes::tokyo, 700000000);
    const QByteArray second = entry(QStringLiteral("Talk ] , [ \\\" {"), PredefinedThemes::paris, 700000001.5);
    const QByteArray third = entry(QStringLiteral("Third"), PredefinedThemes::allCases().last().value(), 699999999);
    const QByteArray longName = entry(QString(ThemeStorageManager::maximumNameLength + 20, u'n'), PredefinedThemes::tokyo, 700000002);
    const QByteArray large = entry(QString(ThemeStorageManager::maximumEntryBytes, u'x'), PredefinedThemes::paris, 700000003);
    const QList<std::pair<const char*, QByteArray>> seeds = {
        {"writer-three.json", '[' + first + ',' + second + ',' + third + ']'},
        {"hostile-long-name.json", "[\n  " + longName + ",\n  " + first + "\n]\n"},
        {"hostile-large-entry.json", '[' + large + ',' + second + ']'},
        {"hostile-unreadable.json", "[" + first + ",{\"id\":[[[{}]]]},\"]\",7,null,[" + third + "]]"},
        {"hostile-no-array.json", first},
        {"hostile-same-id.json",
         '[' + first + ',' + QByteArray(first).replace("\"Talk\"", "\"Talk again\"") + ',' + first + ']'},
        {"hostile-cut.json", ('[' + first + ',' + second).left(first.size() + second.size() / 2)},
    };
    for (const auto& [name, bytes] : seeds)
        write(QStringLiteral("%1/themes/%2").arg(out, QLatin1String(name)), bytes);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir work;
    AppPaths::setBaseForTesting(work.filePath(QStringLiteral("private")));

    int number = 0;
    QList<std::pair<QString, QByteArray>> full;
    for (const Presentation& presentation : presentations()) {
        ++number;
        const QString path = work.filePath(QStringLiteral("seed.ovrn"));
        OvrnFileManager::savePresentation(presentation, QUrl::fromLocalFile(path));
        const QByteArray bytes = readAll(path);
        write(QStringLiteral("%1/package/writer-%2.ovrn").arg(out).arg(number), bytes);
        write(QStringLiteral("%1/zip/writer-%2.zip").arg(out).arg(number), bytes);

        const ZipArchive archive = ZipArchive::openForReading(path);
        QList<std::pair<QString, QByteArray>> entries;
        for (const ZipArchive::Entry& entry : archive.entries()) {
            QByteArray data;
            archive.extract(entry, [&](QByteArrayView chunk) { data.append(chunk); });
            entries.append({entry.path, data});
        }
        write(QStringLiteral("%1/entries/writer-%2.txt").arg(out).arg(number), fuzz::entriesToText(entries));
        full = entries;

        // One record of each kind the records harness knows, by its selector byte.
        const QList<std::pair<char, QString>> kinds = {{0, QStringLiteral("manifest.json")}, {1, QStringLiteral("arc/sections.json")},
                                                       {2, QStringLiteral("arc/blocks/block_001.json")}, {3, QStringLiteral("slides/slide_002.json")},
                                                       {4, QStringLiteral("theme.json")}};
        for (const auto& [selector, name] : kinds) {
            for (const auto& [entryName, data] : entries) {
                if (entryName == name)
                    write(QStringLiteral("%1/records/writer-%2-%3.json").arg(out).arg(number).arg(int(selector)), char(selector) + data);
            }
        }
    }
    // Two entries of one name, the earlier with another title: the archive writer keeps one
    // entry per name, so the earlier is written under a stand-in name and renamed in the bytes.
    {
        const QString path = work.filePath(QStringLiteral("seed.ovrn"));
        const QByteArray standIn = "metadata.js0n";
        ZipArchive writer = ZipArchive::create(work.filePath(QStringLiteral("twice.ovrn")));
        const ZipArchive archive = ZipArchive::openForReading(path);
        const auto add = [&](const QString& name, const QByteArray& data) {
            writer.addEntry(name, ZipArchive::EntryKind::file, data.size(), {},
                            [data](qint64 position, qint64 size) { return data.mid(position, size); });
        };
        for (const ZipArchive::Entry& entry : archive.entries()) {
            QByteArray data;
            archive.extract(entry, [&](QByteArrayView chunk) { data.append(chunk); });
            if (entry.path == u"metadata.json")
                add(QString::fromLatin1(standIn), QByteArray(data).replace("full", "earlier"));
            add(entry.path, data);
        }
        writer.finish();
        write(QStringLiteral("%1/package/writer-twice-named.ovrn").arg(out),
              readAll(work.filePath(QStringLiteral("twice.ovrn"))).replace(standIn, "metadata.json"));
    }
    writeHostileSeeds(out, work.path(), full);
    writePictureSeeds(out, work.path());
    writeThemeSeeds(out);
    write(QStringLiteral("%1/records/audience.json").arg(out), QByteArray(1, char(5)) + json::compact(Audience().toJson()));
    write(QStringLiteral("%1/records/version.txt").arg(out), QByteArray("\x06" "1.1.0"));
    return 0;
}
