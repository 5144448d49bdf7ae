#include "LauncherFixture.h"

#include "document/ImagePickerService.h"
#include "document/OvrnError.h"
#include "launcher/DocumentsViewModel.h"
#include "platform/Text.h"
#include "platform/ZipArchive.h"
#include "platform/WorkerThread.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/HeldPictureWorkers.h"
#include "support/PostedWork.h"
#include "support/StalledDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>

namespace ovrin::test {

namespace {

using Item = DocumentsViewModel::PresentationListItem;

QStringList titlesOf(const QList<Item>& items)
{
    QStringList titles;
    for (const Item& item : items)
        titles.append(item.title);
    return titles;
}

const QString failureLine = QStringLiteral("[DocumentsViewModel] Failed to load presentation: ");

// What the model's next read gives, once it is given and its thumbnails have been decoded.
QList<Item> readThrough(DocumentsViewModel& model)
{
    std::optional<QList<Item>> given;
    const QMetaObject::Connection taking =
        QObject::connect(&model, &DocumentsViewModel::presentationsRead, [&](const QList<Item>& items) { given = items; });
    model.readPresentations();
    EXPECT_TRUE(QTest::qWaitFor([&] { return given.has_value() && !model.isReading() && !model.isDecodingThumbnails(); },
                                10000));
    QObject::disconnect(taking);
    return given.value_or(QList<Item>());
}

} // namespace

class DocumentsViewModelTest : public LauncherTest {};

TEST_F(DocumentsViewModelTest, StartsEmptyAndAnEmptyStoreGivesAnEmptyList)
{
    DocumentsViewModel model;
    EXPECT_TRUE(model.presentations().isEmpty());
    QSignalSpy reads(&model, &DocumentsViewModel::presentationsRead);
    EXPECT_TRUE(readThrough(model).isEmpty());
    EXPECT_EQ(reads.size(), 1);
    EXPECT_TRUE(model.presentations().isEmpty());
}

TEST_F(DocumentsViewModelTest, ADamagedPackageIsSkippedWithItsLineAndStaysInTheStore)
{
    const QUrl first = writePackage(QStringLiteral("First"), QStringLiteral("About the first"));
    const QUrl damaged = writeDamaged();
    const QUrl third = writePackage(QStringLiteral("Third"));
    addRecent(third, QStringLiteral("Third"), 30);
    addRecent(damaged, QStringLiteral("Damaged"), 20);
    addRecent(first, QStringLiteral("First"), 10);

    DocumentsViewModel model;
    CapturedOutput out;
    const QList<Item> items = readThrough(model);
    ASSERT_EQ(titlesOf(items), QStringList({QStringLiteral("First"), QStringLiteral("Third")}));
    EXPECT_EQ(items[0].fileURL, first);
    EXPECT_EQ(items[0].description, QStringLiteral("About the first"));
    EXPECT_EQ(items[0].lastModified, base.addSecs(-600));
    const QStringList failures = out.lines().filter(failureLine);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(failureLine));
    EXPECT_GT(failures[0].size(), failureLine.size());
    test::await(recents.settled());
    EXPECT_EQ(RecentFilesManager::decode(*defaults.store().dataValue(QString::fromLatin1(RecentFilesManager::userDefaultsKey)))
                  ->size(),
              3);
}

TEST_F(DocumentsViewModelTest, AListedPresentationsSlidesAndPicturesAreNotRead)
{
    // A package with pictures and a slide record that fails its open: the card reads only
    // what it shows, so the list copies no picture and still lists the file.
    Presentation presentation;
    presentation.id = QUuid::createUuid();
    presentation.title = QStringLiteral("Photos");
    presentation.createdAt = presentation.modifiedAt = base;
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint);
    QStringList pictures;
    for (int i = 0; i < 3; ++i) {
        pictures.append(ImagePickerService::saveImageDataToTemp(jpeg(Qt::blue), ImageKind::jpeg).toLocalFile());
        QList<ContentBlock> blocks;
        blocks.append(ImageBlock{QUuid::createUuid(), ContentAlignment::center, pictures.last(), 200, 0});
        block.slides.append(Slide(QUuid::createUuid(), blocks));
    }
    presentation.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("photos.ovrn")));
    OvrnFileManager::savePresentation(presentation, url);
    for (const QString& picture : pictures)
        QFile::remove(picture);
    addRecent(url, QStringLiteral("Photos"), 1);

    CapturedOutput out;
    DocumentsViewModel model;
    ASSERT_EQ(titlesOf(readThrough(model)), QStringList{QStringLiteral("Photos")});
    EXPECT_TRUE(QDir(ImagePickerService::tempImagesDirectory()).isEmpty());
    EXPECT_TRUE(out.lines().isEmpty()) << out.lines().join(u'\n').toStdString();
}

TEST_F(DocumentsViewModelTest, SortsNewestFirstKeepingTheGivenOrderOfEqualDates)
{
    const QUrl a = writePackage(QStringLiteral("A"));
    const QUrl b = writePackage(QStringLiteral("B"));
    const QUrl c = writePackage(QStringLiteral("C"));
    const QDateTime same = base;
    const QList<RecentFilesManager::RecentFile> entries{
        {QUuid::createUuid(), b, QStringLiteral("B"), same, std::nullopt, std::nullopt},
        {QUuid::createUuid(), c, QStringLiteral("C"), same.addSecs(60), std::nullopt, std::nullopt},
        {QUuid::createUuid(), a, QStringLiteral("A"), same, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(titlesOf(DocumentsViewModel::readItems(entries).items),
              QStringList({QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
}

TEST_F(DocumentsViewModelTest, ThumbnailsAreDecodedAndMissingOrBrokenDataGivesNone)
{
    const QUrl with = writePackage(QStringLiteral("With"));
    const QUrl without = writePackage(QStringLiteral("Without"));
    const QUrl broken = writePackage(QStringLiteral("Broken"));
    addRecent(with, QStringLiteral("With"), 1, jpeg(Qt::red));
    addRecent(without, QStringLiteral("Without"), 2);
    addRecent(broken, QStringLiteral("Broken"), 3, QByteArray("no image here"));

    CapturedOutput out;
    DocumentsViewModel model;
    const QList<Item> items = readThrough(model);
    ASSERT_EQ(items.size(), 3);
    ASSERT_TRUE(items[0].thumbnailImage);
    EXPECT_EQ(items[0].thumbnailImage->size(), QSize(64, 36));
    EXPECT_FALSE(items[1].thumbnailImage);
    EXPECT_FALSE(items[2].thumbnailImage);
    EXPECT_TRUE(out.lines().filter(failureLine).isEmpty());
}

// The cards are given as soon as their files are read: no stored thumbnail holds them up (here
// every worker that decodes pictures is held), and each card is given again with its picture once
// that is decoded.
TEST_F(DocumentsViewModelTest, CardsAreGivenBeforeTheirThumbnailsAreDecoded)
{
    const QUrl url = writePackage(QStringLiteral("Pictured"));
    addRecent(url, QStringLiteral("Pictured"), 1, jpeg(Qt::red));
    DocumentsViewModel model;
    QList<QList<Item>> given;
    QObject::connect(&model, &DocumentsViewModel::presentationsRead, [&](const QList<Item>& items) { given.append(items); });
    {
        HeldPictureWorkers held;
        ASSERT_TRUE(held.holds());
        model.readPresentations();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !given.isEmpty(); }, 10000));
        ASSERT_EQ(titlesOf(given.first()), QStringList{QStringLiteral("Pictured")});
        EXPECT_FALSE(given.first()[0].thumbnailImage);
        EXPECT_TRUE(model.isDecodingThumbnails());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return given.size() == 2; }, 10000));
    ASSERT_TRUE(given.last()[0].thumbnailImage);
    EXPECT_GT(given.last()[0].thumbnailImage->pixelColor(60, 30).red(), 200);
}

// The settings file may hold any picture as a thumbnail: it is kept no larger than thumbnails
// are drawn at.
TEST_F(DocumentsViewModelTest, ALargeThumbnailIsDecodedAtTheSizeThumbnailsAreDrawnAt)
{
    QImage large(4000, 2250, QImage::Format_Indexed8);
    large.setColorTable({qRgb(200, 30, 30)});
    large.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(large.save(&buffer, "PNG"));
    const QUrl file = writePackage(QStringLiteral("Large"));
    addRecent(file, QStringLiteral("Large"), 1, png);
    DocumentsViewModel model;
    const QList<Item> items = readThrough(model);
    ASSERT_EQ(items.size(), 1);
    ASSERT_TRUE(items[0].thumbnailImage);
    EXPECT_EQ(items[0].thumbnailImage->size(), QSize(960, 540));
}

TEST_F(DocumentsViewModelTest, ListsThePackagesTitleAndEveryLoadMakesNewIds)
{
    const QUrl url = writePackage(QStringLiteral("Renamed inside"));
    addRecent(url, QStringLiteral("Old title in the store"), 5);
    addRecent(writePackage(QStringLiteral("Other")), QStringLiteral("Other"), 6);

    DocumentsViewModel model;
    const QList<Item> first = readThrough(model);
    const QList<Item> second = readThrough(model);
    ASSERT_EQ(first.size(), 2);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(first[0].title, QStringLiteral("Renamed inside"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(first[i].title, second[i].title);
        EXPECT_EQ(first[i].fileURL, second[i].fileURL);
        EXPECT_EQ(first[i].lastModified, second[i].lastModified);
        EXPECT_NE(first[i].id, second[i].id);
    }
}

// A copy of a file keeps the title inside: the cards of one title name their files too.
TEST_F(DocumentsViewModelTest, CardsOfOneTitleNameTheirFiles)
{
    const QUrl alpha = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Alpha.ovrn")));
    const QUrl copy = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Alpha copy.ovrn")));
    ASSERT_TRUE(QFile::rename(writePackage(QStringLiteral("Alpha")).toLocalFile(), alpha.toLocalFile()));
    ASSERT_TRUE(QFile::copy(alpha.toLocalFile(), copy.toLocalFile()));
    addRecent(alpha, QStringLiteral("Alpha"), 5);
    addRecent(copy, QStringLiteral("Alpha"), 6);
    addRecent(writePackage(QStringLiteral("Beta")), QStringLiteral("Beta"), 7);

    DocumentsViewModel model;
    EXPECT_EQ(titlesOf(readThrough(model)), QStringList({"Alpha", "Alpha \u2014 Alpha copy", "Beta"}));
}

// A file is read again only when it changed on disk: a read with nothing changed reads none, a
// damaged file is not read (nor reported) again while it stays as it is, and a file written
// since gives its new title.
TEST_F(DocumentsViewModelTest, AFileIsReadAgainOnlyWhenItChangedOnDisk)
{
    const QUrl kept = writePackage(QStringLiteral("Kept"));
    const QUrl changed = writePackage(QStringLiteral("Before"));
    const QUrl damaged = writeDamaged();
    addRecent(kept, QStringLiteral("Kept"), 10);
    addRecent(changed, QStringLiteral("Before"), 20);
    addRecent(damaged, QStringLiteral("Damaged"), 30);
    CountedReads reads;
    DocumentsViewModel model;
    model.setReadSummary(reads.function());
    CapturedOutput out;
    for (int time = 0; time < 4; ++time)
        EXPECT_EQ(titlesOf(readThrough(model)), QStringList({QStringLiteral("Kept"), QStringLiteral("Before")}));
    for (const QUrl& url : {kept, changed, damaged})
        EXPECT_EQ(reads.reads(url), 1) << url.toLocalFile().toStdString();
    EXPECT_EQ(out.lines().filter(failureLine).size(), 1);

    Presentation retitled = OvrnFileManager::loadPresentation(changed);
    retitled.title = QStringLiteral("After");
    OvrnFileManager::savePresentation(retitled, changed);
    EXPECT_EQ(titlesOf(readThrough(model)), QStringList({QStringLiteral("Kept"), QStringLiteral("After")}));
    EXPECT_EQ(reads.reads(kept), 1);
    EXPECT_EQ(reads.reads(changed), 2);
    EXPECT_EQ(reads.reads(damaged), 1);
}

// A read that failed for the system (too many files open, a disk error) says nothing of the file:
// the next look reads it again and shows its card. One that failed for what the file holds is not
// read again while the file stays as it is.
TEST_F(DocumentsViewModelTest, AReadThatFailedForTheSystemIsTriedAgainAndADamagedFileIsNot)
{
    struct Case {
        const char* cause;
        std::function<void()> fail;
        bool triedAgain;
    };
    const QList<Case> cases{
        {"too many files open", [] { throw OvrnError::corruptedFile(QStringLiteral("Could not open"), EMFILE); }, true},
        {"a disk error", [] { throw ZipError(QStringLiteral("Read error"), EIO); }, true},
        {"the archive library missing",
         [] { throw ZipError(QStringLiteral("No libzip"), ZipError::Kind::libraryUnavailable); }, true},
        {"a damaged file", [] { throw OvrnError::corruptedFile(QStringLiteral("metadata.json is not a dictionary")); },
         false},
        {"not a package", [] { throw ZipError(QStringLiteral("Not a zip archive")); }, false},
        {"a newer format", [] { throw OvrnError::unsupportedVersion(QStringLiteral("2.0.0")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        const QUrl url = writePackage(QStringLiteral("Deck"));
        addRecent(url, QStringLiteral("Deck"), 1);
        std::atomic<int> reads = 0;
        DocumentsViewModel model;
        model.setReadSummary([&reads, &c](const QUrl& file) {
            if (reads++ == 0)
                c.fail();
            return OvrnFileManager::loadSummary(file);
        });
        CapturedOutput out;
        EXPECT_TRUE(readThrough(model).isEmpty());
        const QStringList again = titlesOf(readThrough(model));
        EXPECT_EQ(reads.load(), c.triedAgain ? 2 : 1);
        EXPECT_EQ(again, c.triedAgain ? QStringList{QStringLiteral("Deck")} : QStringList());
        EXPECT_EQ(out.lines().filter(failureLine).size(), 1);
        recents.removeRecentFile(url);
    }
}

// A card shows the store's thumbnail only for the bytes it was drawn from: once another program
// changed the file, the picture goes as its title changes, and the thumbnail recorded for the new
// bytes shows.
TEST_F(DocumentsViewModelTest, ACardsPictureFollowsItsFile)
{
    const QUrl url = writePackage(QStringLiteral("Before"));
    addRecent(url, QStringLiteral("Before"), 1, jpeg(Qt::red));
    DocumentsViewModel model;
    const QList<Item> before = readThrough(model);
    ASSERT_EQ(titlesOf(before), QStringList{QStringLiteral("Before")});
    ASSERT_TRUE(before[0].thumbnailImage);
    EXPECT_GT(before[0].thumbnailImage->pixelColor(60, 30).red(), 200);

    Presentation changed = OvrnFileManager::loadPresentation(url);
    changed.title = QStringLiteral("After");
    OvrnFileManager::savePresentation(changed, url);
    const QList<Item> after = readThrough(model);
    ASSERT_EQ(titlesOf(after), QStringList{QStringLiteral("After")});
    EXPECT_FALSE(after[0].thumbnailImage) << "the picture of what the file held before";

    addRecent(url, QStringLiteral("After"), 0, jpeg(Qt::blue));
    const QList<Item> opened = readThrough(model);
    ASSERT_EQ(titlesOf(opened), QStringList{QStringLiteral("After")});
    ASSERT_TRUE(opened[0].thumbnailImage);
    EXPECT_GT(opened[0].thumbnailImage->pixelColor(60, 30).blue(), 200);

    // A picture recorded for other bytes than the file holds shows nothing of it either.
    recents.addRecentFile(url, QStringLiteral("After"), base, jpeg(Qt::green), QByteArray("other!!!"));
    const QList<Item> other = readThrough(model);
    ASSERT_EQ(other.size(), 1);
    EXPECT_FALSE(other[0].thumbnailImage);
}

// The store's thumbnail of a file is decoded once, and again only when the store holds another.
TEST_F(DocumentsViewModelTest, AThumbnailIsDecodedAgainOnlyWhenTheStoreHoldsAnother)
{
    const QUrl url = writePackage(QStringLiteral("Pictured"));
    addRecent(url, QStringLiteral("Pictured"), 1, jpeg(Qt::red));
    DocumentsViewModel model;
    const QList<Item> first = readThrough(model);
    const QList<Item> again = readThrough(model);
    ASSERT_TRUE(first.value(0).thumbnailImage && again.value(0).thumbnailImage);
    EXPECT_EQ(again[0].thumbnailImage->cacheKey(), first[0].thumbnailImage->cacheKey());

    addRecent(url, QStringLiteral("Pictured"), 1, jpeg(Qt::blue));
    const QList<Item> other = readThrough(model);
    ASSERT_TRUE(other.value(0).thumbnailImage);
    EXPECT_NE(other[0].thumbnailImage->cacheKey(), first[0].thumbnailImage->cacheKey());
    EXPECT_GT(other[0].thumbnailImage->pixelColor(60, 30).blue(), 200);
}

// A card shows a title of megabytes cut, and what is kept of the file's texts is what shows.
TEST_F(DocumentsViewModelTest, TextsOfMegabytesAreKeptCutToWhatShows)
{
    const QString title(3 * 1024 * 1024, QLatin1Char('T'));
    const QString description(3 * 1024 * 1024, QLatin1Char('D'));
    addRecent(writePackage(title, description), QStringLiteral("Long"), 1);
    DocumentsViewModel model;
    const QList<Item> items = readThrough(model);
    ASSERT_EQ(items.size(), 1);
    // Compared, not printed: a failure would print megabytes.
    EXPECT_TRUE(items[0].title == text::elided(title)) << items[0].title.size() << " characters";
    EXPECT_TRUE(items[0].description == text::elided(description)) << items[0].description.size() << " characters";
}

// Reads never run side by side: a request while one runs waits, a later one takes its place,
// and only the newest is read and given.
TEST_F(DocumentsViewModelTest, AReadWaitsForTheOneRunningAndOnlyTheNewestWaitingOneRuns)
{
    const QUrl first = writePackage(QStringLiteral("First"));
    const QUrl dropped = writePackage(QStringLiteral("Dropped"));
    const QUrl alsoDropped = writePackage(QStringLiteral("Also dropped"));
    const QUrl newest = writePackage(QStringLiteral("Newest"));
    addRecent(first, QStringLiteral("First"), 10);
    CountedReads reads;
    reads.hold();
    DocumentsViewModel model;
    model.setReadSummary(reads.function());
    QList<QStringList> given;
    QObject::connect(&model, &DocumentsViewModel::presentationsRead, &model,
            [&](const QList<Item>& items) { given.append(titlesOf(items)); });
    model.readPresentations();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads.reads(first) == 1; }, 10000));

    // Three requests while the first read is held, each with another file listed.
    for (const QUrl& url : {dropped, alsoDropped, newest}) {
        for (const RecentFilesManager::RecentFile& entry : recents.recentFiles())
            if (entry.url != first)
                recents.removeRecentFile(entry.url);
        addRecent(url, QStringLiteral("Listed"), 1);
        model.readPresentations();
    }
    reads.letGo(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !given.isEmpty(); }, 10000));
    lookingPool()->waitForDone(10000);
    QThreadPool::globalInstance()->waitForDone(10000);
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_FALSE(model.isReading());
    EXPECT_EQ(given, QList<QStringList>({{QStringLiteral("Newest"), QStringLiteral("First")}}));
    EXPECT_EQ(reads.reads(first), 1);
    EXPECT_EQ(reads.reads(dropped), 0);
    EXPECT_EQ(reads.reads(alsoDropped), 0);
    EXPECT_EQ(reads.reads(newest), 1);
    EXPECT_EQ(reads.mostRunning(), 1);
}

TEST_F(DocumentsViewModelTest, OpensThroughTheCoordinatorAndPassesItsFailureOn)
{
    const QUrl url = writePackage(QStringLiteral("Deck"));
    DocumentsViewModel model;
    const PresentationDocument::Pointer document = await(model.openPresentation(url));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->presentation().title, QStringLiteral("Deck"));
    EXPECT_EQ(await(model.openPresentation(url)), document);
    EXPECT_EQ(coordinator.openDocuments().size(), 1);

    EXPECT_THROW(await(model.openPresentation(writeDamaged())), std::exception);
    EXPECT_EQ(coordinator.openDocuments().size(), 1);
    EXPECT_TRUE(model.presentations().isEmpty());
}

// A recent file on a disk that no longer answers (a network share whose server went away) holds up
// no window: the list is taken from memory and its files are looked at on the worker, whose read
// gives the items once the disk answers.
TEST_F(DocumentsViewModelTest, AFileOnADiskThatStopsAnsweringIsLookedAtOnTheWorkerAlone)
{
    QFile package(writePackage(QStringLiteral("Away")).toLocalFile());
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const std::unique_ptr<StalledDisk> disk = StalledDisk::make({{QStringLiteral("Away.ovrn"), package.readAll()}});
    if (!disk)
        return;
    addRecent(QUrl::fromLocalFile(disk->path(QStringLiteral("Away.ovrn"))), QStringLiteral("Away"), 20);
    addRecent(writePackage(QStringLiteral("Here")), QStringLiteral("Here"), 10);
    await(recents.settled());
    DocumentsViewModel model;
    ASSERT_EQ(titlesOf(readThrough(model)), QStringList({QStringLiteral("Here"), QStringLiteral("Away")}));

    disk->stall();
    std::optional<QList<Item>> given;
    QObject::connect(&model, &DocumentsViewModel::presentationsRead, [&](const QList<Item>& items) { given = items; });
    model.readPresentations();
    ASSERT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
    await(disk->aWorkerWaits());
    // The quit waits for every worker of the global pool.
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0) << "the quit would wait on the disk";
    await(aTimerFires());
    EXPECT_TRUE(model.isReading());
    EXPECT_FALSE(given);

    disk->release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return given.has_value(); }, 10000));
    EXPECT_EQ(titlesOf(given.value_or(QList<Item>())), QStringList({QStringLiteral("Here"), QStringLiteral("Away")}));
    EXPECT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
}

// A card of a presentation on a disk that stops answering opens on a worker: the launcher goes on
// meanwhile, and the document is there once the disk answers.
TEST_F(DocumentsViewModelTest, ACardOnADiskThatStopsAnsweringOpensOnTheWorker)
{
    QFile package(writePackage(QStringLiteral("Away")).toLocalFile());
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const std::unique_ptr<StalledDisk> disk = StalledDisk::make({{QStringLiteral("Away.ovrn"), package.readAll()}});
    if (!disk)
        return;
    DocumentsViewModel model;

    disk->stall();
    QCoro::Task<PresentationDocument::Pointer> opening = model.openPresentation(QUrl::fromLocalFile(disk->path(QStringLiteral("Away.ovrn"))));
    await(disk->aWorkerWaits());
    ASSERT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
    await(aTimerFires());
    EXPECT_TRUE(coordinator.openDocuments().isEmpty());

    disk->release();
    const PresentationDocument::Pointer document = await(std::move(opening));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->presentation().title, QStringLiteral("Away"));
    EXPECT_EQ(coordinator.openDocuments().size(), 1);
}

} // namespace ovrin::test
