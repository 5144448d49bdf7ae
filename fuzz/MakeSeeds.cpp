// Writes the fuzzer's seed corpus: packages made by the package writer, and the same
// packages as entry texts, archives and single records.
#include "EntriesText.h"

#include "document/ImagePickerService.h"
#include "document/OvrnFileManager.h"
#include "platform/AppPaths.h"
#include "platform/Json.h"
#include "platform/ZipArchive.h"
#include "theme/PredefinedThemes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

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

} // namespace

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
    write(QStringLiteral("%1/records/audience.json").arg(out), QByteArray(1, char(5)) + json::compact(Audience().toJson()));
    write(QStringLiteral("%1/records/version.txt").arg(out), QByteArray("\x06" "1.1.0"));
    return 0;
}
