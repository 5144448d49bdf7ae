// What Ovrin writes, it opens again: a save past the package limits fails with its reason and
// leaves the file there as it was; one within them opens again as it was saved.
#include "document/ImagePickerService.h"
#include "document/OvrnError.h"
#include "document/OvrnFileManager.h"
#include "document/PackageLimits.h"
#include "document/PackageRecords.h"
#include "document/PresentationDocument.h"
#include "model/StoredContent.h"
#include "platform/ZipArchive.h"
#include "support/Await.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace ovrin;

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

// A presentation of one section with one story block holding the slides.
Presentation holding(const QList<Slide>& slides)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Quarterly review");
    p.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    p.modifiedAt = p.createdAt;
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint);
    block.slides = slides;
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
    return p;
}

Slide slideOf(const QList<ContentBlock>& blocks)
{
    return Slide(QUuid::createUuid(), blocks);
}

ContentBlock textBlock(const QString& content)
{
    return ContentBlock(TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading, content, std::nullopt});
}

ContentBlock table(qint64 rows, qint64 columns, const QString& cell)
{
    TableBlock table(QUuid::createUuid(), ContentAlignment::center, columns, true, false);
    table.rows.fill(QList<TableCell>(columns, TableCell{cell}), rows);
    return ContentBlock(table);
}

ContentBlock picture(const QString& path)
{
    return ContentBlock(ImageBlock{QUuid::createUuid(), ContentAlignment::center, path, 200, 0});
}

// A text of `length` characters (one fewer where a pair would be cut) cycling through `alphabet`.
QString textOf(qsizetype length, const QString& alphabet)
{
    return Presentation::cappedText(alphabet.repeated(length / alphabet.size() + 1), length);
}

// `count` slides, each with its own id and `blocks` text blocks of `words`.
QList<Slide> slidesOf(qsizetype count, const QString& words, int blocks = 1)
{
    QList<Slide> slides;
    for (qsizetype i = 0; i < count; ++i) {
        QList<ContentBlock> texts;
        while (texts.size() < blocks)
            texts.append(textBlock(words));
        slides.append(slideOf(texts));
    }
    return slides;
}

// A file of the picture folder `size` bytes long that takes no room on the disk.
QString sparsePicture(const QString& name, qint64 size)
{
    const QString path = ImagePickerService::tempImagesDirectory() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("BM");
    EXPECT_TRUE(file.resize(size));
    return path;
}

class PackageLimitsTest : public ::testing::Test {
protected:
    ~PackageLimitsTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    QTemporaryDir folder;
};

// Saves `presentation` through an open document over the file of an earlier, small version of
// it; gives the reason the save gave for not writing, or none when it wrote, and checks that a
// refused save left the file as it was and one that wrote opens again as it was saved.
std::optional<QString> saveOverAnEarlierFile(const Presentation& presentation, const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    Presentation earlier = presentation;
    earlier.arc.sections.first().blocks.first().slides = {slideOf({textBlock(QStringLiteral("Draft"))})};
    OvrnFileManager::savePresentation(earlier, url);
    const QByteArray before = test::readAll(path);

    auto document = test::await(PresentationDocument::load(url));
    document->setPresentation(presentation);
    document->setDirty(true);
    try {
        test::await(document->save());
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.kind(), DocumentError::Kind::tooLarge) << error.message().toStdString();
        EXPECT_TRUE(document->isDirty());
        EXPECT_EQ(test::readAll(path), before) << "the file there was replaced";
        EXPECT_TRUE(sameStoredContent(OvrnFileManager::loadPresentation(url), earlier));
        // Nothing was left beside it either.
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        return error.cause();
    }
    EXPECT_TRUE(sameStoredContent(OvrnFileManager::loadPresentation(url), document->presentation()));
    return std::nullopt;
}

} // namespace

TEST_F(PackageLimitsTest, EachShapeIsSavedAndOpensAgainOrIsRefusedWithItsReasonLeavingTheFileAsItWas)
{
    const QString cell = textOf(Presentation::maxTextLength, QStringLiteral("abcdefghij "));
    const QString cjkCell = textOf(Presentation::maxTextLength, QStringLiteral("\u6f22\u5b57\u304b\u306a\u4ea4\u3058\u308a"));
    // Two texts as long as a text may be: as many slides as a presentation may hold take the
    // records past their total.
    const QString page = textOf(Presentation::maxTextLength, QStringLiteral("The quick brown fox jumps over the lazy dog. "));
    const struct {
        const char* what;
        std::function<Presentation()> make;
        std::optional<QString> refusal;
    } shapes[] = {
        {"a 16 x 16 table of 65,536-character cells",
         [&] { return holding({slideOf({table(16, 16, cell)})}); }, QStringLiteral("slide 1 is too large")},
        {"a 15 x 16 table of 65,536-character cells, below the cap of a slide",
         [&] { return holding({slideOf({table(15, 16, cell)})}); }, std::nullopt},
        {"a 10 x 9 table of 65,536 CJK characters per cell",
         [&] { return holding({slideOf({textBlock(QStringLiteral("Before")), table(10, 9, cjkCell)})}); },
         QStringLiteral("slide 1 is too large")},
        {"two 100,000-cell tables on one slide",
         [&] {
             return holding({slideOf({textBlock(QStringLiteral("Intro"))}),
                             slideOf({table(1000, 100, QStringLiteral("1")), table(1000, 100, QStringLiteral("2"))})});
         },
         QStringLiteral("slide 2 is too large")},
        {"600 slides of 130,000 characters",
         [&] { return holding(slidesOf(600, page, 2)); }, QStringLiteral("the slides together are too large")},
        {"450 slides of 130,000 characters, below the cap of them all", [&] { return holding(slidesOf(450, page, 2)); },
         std::nullopt},
        {"a picture past 128 MiB on the third slide",
         [&] {
             const QString big = sparsePicture(QStringLiteral("49A2955D-0000-4000-8000-000000000000.bmp"), 129 * kMiB);
             return holding({slideOf({textBlock(QStringLiteral("One"))}), slideOf({textBlock(QStringLiteral("Two"))}),
                             slideOf({picture(big)})});
         },
         QStringLiteral("the picture on slide 3 is too large")},
    };
    for (size_t i = 0; i < std::size(shapes); ++i) {
        SCOPED_TRACE(shapes[i].what);
        const QString path = folder.filePath(QStringLiteral("shape-%1/talk.ovrn").arg(i));
        QDir().mkpath(QFileInfo(path).path());
        const std::optional<QString> refusal = saveOverAnEarlierFile(shapes[i].make(), path);
        EXPECT_EQ(refusal, shapes[i].refusal);
        QDir(QFileInfo(path).path()).removeRecursively();
    }
}

TEST_F(PackageLimitsTest, ARefusedSaveSaysWhatIsTooLargeInTheWindowsWords)
{
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talk.ovrn")));
    OvrnFileManager::savePresentation(holding({slideOf({textBlock(QStringLiteral("Draft"))})}), url);
    auto document = test::await(PresentationDocument::load(url));
    document->setPresentation(holding(slidesOf(600, textOf(Presentation::maxTextLength, QStringLiteral("words ")), 2)));
    document->setDirty(true);
    EXPECT_THROW(test::await(document->save()), DocumentError);
    ASSERT_TRUE(document->saveNotice());
    EXPECT_EQ(document->saveNotice()->cause(), QStringLiteral("the slides together are too large"));
    EXPECT_EQ(document->saveNotice()->message(),
              QStringLiteral("\u201ctalk.ovrn\u201d couldn\u2019t be saved: the slides together are too large to save and "
                             "open again. Your changes are kept in this window, and the file is left as it was."));
}

// A package written before the writer held to the limits, with each slide within its cap and all
// of them past the total: the open names the total, not the slide it happened to read last.
TEST_F(PackageLimitsTest, AnOpenPastTheTotalOfTheRecordsNamesTheTotal)
{
    const Presentation p = holding(slidesOf(2500, textOf(30000, QStringLiteral("words "))));
    const QString path = folder.filePath(QStringLiteral("old.ovrn"));
    {
        ZipArchive archive = ZipArchive::create(path);
        const auto add = [&](const package::RecordEntry& record) {
            archive.addEntry(record.name, ZipArchive::EntryKind::file, record.bytes.size(), QDateTime::currentDateTime(),
                             [bytes = record.bytes](qint64 at, qint64 size) { return bytes.mid(at, size); });
        };
        for (const package::RecordEntry& record : package::outlineRecords(p))
            add(record);
        const QList<Slide> slides = p.allSlides();
        for (qsizetype i = 0; i < slides.size(); ++i)
            add(package::slideRecord(slides[i], i + 1, {}));
        archive.finish(QDateTime());
    }
    try {
        OvrnFileManager::loadPresentation(QUrl::fromLocalFile(path));
        FAIL() << "opened";
    } catch (const OvrnError& error) {
        EXPECT_EQ(error.kind(), OvrnError::Kind::tooLarge);
        EXPECT_EQ(error.text(), QStringLiteral("the slides together are too large"));
    }
}

TEST_F(PackageLimitsTest, APicturePastItsCapIsRefusedAtInsertByTheNameThePersonChoseItBy)
{
    QTemporaryDir pictures;
    const QString mine = pictures.filePath(QStringLiteral("Holiday panorama.bmp"));
    {
        QFile file(mine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BM");
        ASSERT_TRUE(file.resize(PackageLimits::maximumPictureSize + 1));
    }
    const QString imagesFolder = ImagePickerService::tempImagesDirectory();
    const qsizetype before = QDir(imagesFolder).entryList(QDir::Files).size();
    try {
        ImagePickerService::copyImageToTemp(QUrl::fromLocalFile(mine));
        FAIL() << "copied";
    } catch (const ImagePickerError& error) {
        EXPECT_EQ(error.kind(), ImagePickerError::Kind::tooLarge);
        EXPECT_EQ(error.message(), QStringLiteral("\u201cHoliday panorama.bmp\u201d is too large to save in a presentation "
                                                  "and open again: a picture may take at most 128 MiB."));
    }
    EXPECT_THROW(ImagePickerService::saveImageDataToTemp(QByteArray(PackageLimits::maximumPictureSize + 1, '\0'),
                                                         ImageKind::bmp),
                 ImagePickerError);
    EXPECT_EQ(QDir(imagesFolder).entryList(QDir::Files).size(), before);

    // At the cap it is taken.
    ASSERT_TRUE(QFile::resize(mine, PackageLimits::maximumPictureSize));
    EXPECT_NO_THROW(ImagePickerService::checkPictureSize(mine));
}

// Random presentations about the limits (a fixed seed, so every run makes the same ones), tables
// grown about the cells a table holds among them: what the editor's gauge lets through the writer
// writes, and what the writer writes the reader opens as it was written; what the writer refuses,
// the gauge refuses too.
TEST_F(PackageLimitsTest, WhatTheWriterWritesTheReaderOpensAndTheEditorsGaugeIsNeverLaxer)
{
    std::mt19937 random(20261215);
    const auto between = [&](qint64 low, qint64 high) { return std::uniform_int_distribution<qint64>(low, high)(random); };
    // Texts the JSON writes longer than they are: quotes, backslashes, controls, CJK, emoji.
    const QStringList alphabets{QStringLiteral("plain words "), QStringLiteral("\"quoted\\\" "),
                                QStringLiteral("\u0001\u0002\t\n"), QStringLiteral("\u6f22\u5b57 "),
                                QStringLiteral("\U0001F600\U0001F389 ")};
    const auto someText = [&](qint64 length) {
        return textOf(length, alphabets[between(0, alphabets.size() - 1)]);
    };
    int written = 0;
    int refused = 0;
    for (int round = 0; round < 15; ++round) {
        QList<Slide> slides;
        switch (round % 5) {
        case 0: // one slide about the cap of a slide's record
            slides.append(slideOf({table(between(10, 30), 10, someText(between(30000, Presentation::maxTextLength)))}));
            break;
        case 1: // a slide about the cap of its marks
            slides.append(slideOf({table(between(400, 1000), 100, QString()),
                                   table(between(1, 900), 100, someText(between(0, 3)))}));
            break;
        case 2: // many slides about the total
        {
            const qint64 count = between(450, 700);
            const QString words = someText(between(20000, 50000));
            for (qint64 i = 0; i < count; ++i)
                slides.append(slideOf({textBlock(words), textBlock(someText(between(0, 40)))}));
            break;
        }
        case 3: // a table about the most cells a table holds, grown by rows and columns
        {
            TableBlock grown = *table(between(990, 1000), 100, QStringLiteral("1")).tableBlock();
            for (qint64 rows = between(0, 12); rows > 0; --rows)
                grown.addRow(between(0, grown.rows.size()), false);
            if (between(0, 2) == 0)
                grown.addColumn(between(0, 100), false);
            slides.append(slideOf({textBlock(someText(between(0, 40))), ContentBlock(grown)}));
            break;
        }
        default: // small ones of every kind of block
            for (qint64 i = between(1, 12); i > 0; --i)
                slides.append(slideOf({textBlock(someText(between(0, 200))), table(between(1, 6), between(1, 6), someText(between(0, 9)))}));
            break;
        }
        const Presentation p = holding(slides);
        SCOPED_TRACE(round);
        PackageGauge gauge;
        const std::optional<QString> gauged = gauge.refusal(p);
        const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("round-%1.ovrn").arg(round)));
        try {
            OvrnFileManager::savePresentation(p, url);
        } catch (const OvrnError& error) {
            ASSERT_EQ(error.kind(), OvrnError::Kind::tooLarge);
            EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
            EXPECT_TRUE(gauged) << "the gauge let through what the writer refused: " << error.text().toStdString();
            ++refused;
            continue;
        }
        ++written;
        const Presentation opened = OvrnFileManager::loadPresentation(url);
        EXPECT_TRUE(sameStoredContent(opened, p));
        QFile::remove(url.toLocalFile());
    }
    // The rounds reach both sides of the limits.
    EXPECT_GT(written, 3);
    EXPECT_GT(refused, 1);
}

// The editor's gauge measures again only what an edit changed, and what it makes of the records
// is what measuring the writer's whole records makes: edit after edit to one presentation, from
// typing in a cell of a table of 30,000 cells (2.5 MB written) to blocks and rows taken away to none.
TEST_F(PackageLimitsTest, TheGaugeMeasuresOnlyWhatAnEditChangedAndAsTheWriterMeasuresTheWhole)
{
    const auto whole = [](const Presentation& p) {
        QList<PackageLimits::Record> records;
        for (const package::RecordEntry& entry : package::outlineRecords(p))
            records.append(PackageLimits::measured(entry.what, entry.bytes));
        const QList<Slide> slides = p.allSlides();
        for (qsizetype i = 0; i < slides.size(); ++i) {
            // A picture named as a save names it, by its file's name.
            QHash<QString, QString> names;
            for (const ContentBlock& block : slides[i].blocks) {
                if (const ImageBlock* image = block.imageBlock())
                    names.insert(image->imagePath, QFileInfo(image->imagePath).fileName());
            }
            records.append(PackageLimits::measured(PackageLimits::slideNamed(i + 1),
                                                   package::slideRecord(slides[i], i + 1, names).bytes));
        }
        return records;
    };
    const auto tableOf = [](Presentation& p) -> TableBlock& {
        return *p.arc.sections[0].blocks[0].slides[1].blocks[0].tableBlock();
    };
    const auto textOn = [](Presentation& p) -> QString& {
        return p.arc.sections[0].blocks[0].slides[0].blocks[0].textBlock()->content;
    };
    // Edits that touch a block or a row, or the outline alone, write out no more than that.
    constexpr qint64 aFew = 64 * 1024;
    const struct Edit {
        const char* what;
        std::function<void(Presentation&)> make;
        bool small;
    } edits[] = {
        {"typing in a cell", [&](Presentation& p) { tableOf(p).updateCell(200, 40, QStringLiteral("1.5\u00a0%")); }, true},
        {"typing quotes and an emoji in the text", [&](Presentation& p) { textOn(p) += QStringLiteral("\"\\\U0001F600\t"); }, true},
        {"a row added amid the table", [&](Presentation& p) { tableOf(p).addRow(100, false); }, true},
        {"a row taken away", [&](Presentation& p) { tableOf(p).removeRow(0); }, true},
        {"a row highlighted", [&](Presentation& p) { tableOf(p).highlightedRows.insert(7); }, true},
        {"a column added", [&](Presentation& p) { tableOf(p).addColumn(3, false); }, false},
        {"the story block renamed", [](Presentation& p) { p.arc.sections[0].blocks[0].name = QStringLiteral("Figures \u201cQ3\u201d"); }, true},
        {"the slide arranged otherwise", [](Presentation& p) { p.arc.sections[0].blocks[0].slides[1].contentArrangement = ContentArrangement::center; }, true},
        {"a picture put on the slide",
         [](Presentation& p) { p.arc.sections[0].blocks[0].slides[0].blocks.append(picture(QStringLiteral("/tmp/a \"b\".png"))); }, true},
        {"the blocks of a slide in another order",
         [](Presentation& p) {
             QList<ContentBlock>& blocks = p.arc.sections[0].blocks[0].slides[0].blocks;
             blocks.move(0, blocks.size() - 1);
         },
         true},
        {"a slide of no blocks added", [](Presentation& p) { p.arc.sections[0].blocks[0].slides.append(Slide(QUuid::createUuid(), {})); p.arc.sections[0].blocks[0].slides.last().blocks.clear(); }, true},
        {"every row of the table taken away", [&](Presentation& p) { tableOf(p).rows.clear(); }, true},
        {"the first slide's blocks all taken away", [](Presentation& p) { p.arc.sections[0].blocks[0].slides[0].blocks.clear(); }, true},
    };

    TableBlock large = *table(300, 100, QString()).tableBlock();
    for (qint64 r = 0; r < 300; ++r)
        for (qint64 c = 0; c < 100; ++c)
            large.rows[r][c].content = QString::number(r * c);
    Presentation p = holding({slideOf({textBlock(QStringLiteral("Figures")), textBlock(QStringLiteral("Q3"))}),
                              slideOf({ContentBlock(large), textBlock(QStringLiteral("Source: the ledger"))})});
    PackageGauge gauge;
    EXPECT_EQ(gauge.records(p), whole(p));
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.make(p);
        const QList<PackageLimits::Record> expected = whole(p);
        EXPECT_EQ(gauge.records(p), expected);
        if (edit.small) {
            EXPECT_LT(gauge.serialisedBytes(), aFew);
        }
        // Looked at again unchanged, nothing is written out.
        EXPECT_EQ(gauge.records(p), expected);
        EXPECT_EQ(gauge.serialisedBytes(), 0);
    }
}
