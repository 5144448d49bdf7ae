#include "LauncherFixture.h"

#include "document/ImagePickerService.h"
#include "launcher/DocumentsViewModel.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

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

} // namespace

class DocumentsViewModelTest : public LauncherTest {};

TEST_F(DocumentsViewModelTest, StartsEmptyAndAnEmptyStoreGivesAnEmptyList)
{
    DocumentsViewModel model;
    EXPECT_TRUE(model.presentations().isEmpty());
    QSignalSpy changes(&model, &DocumentsViewModel::presentationsChanged);
    model.loadPresentations();
    EXPECT_TRUE(model.presentations().isEmpty());
    EXPECT_EQ(changes.size(), 1);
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
    model.loadPresentations();
    ASSERT_EQ(titlesOf(model.presentations()), QStringList({QStringLiteral("First"), QStringLiteral("Third")}));
    EXPECT_EQ(model.presentations()[0].fileURL, first);
    EXPECT_EQ(model.presentations()[0].description, QStringLiteral("About the first"));
    EXPECT_EQ(model.presentations()[0].lastModified, base.addSecs(-600));
    const QStringList failures = out.lines().filter(failureLine);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(failureLine));
    EXPECT_GT(failures[0].size(), failureLine.size());
    EXPECT_EQ(recents.loadRecentFiles().size(), 3);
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
    model.loadPresentations();
    ASSERT_EQ(titlesOf(model.presentations()), QStringList{QStringLiteral("Photos")});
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
    EXPECT_EQ(titlesOf(DocumentsViewModel::readItems(entries)),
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
    model.loadPresentations();
    ASSERT_EQ(model.presentations().size(), 3);
    ASSERT_TRUE(model.presentations()[0].thumbnailImage);
    EXPECT_EQ(model.presentations()[0].thumbnailImage->size(), QSize(64, 36));
    EXPECT_FALSE(model.presentations()[1].thumbnailImage);
    EXPECT_FALSE(model.presentations()[2].thumbnailImage);
    EXPECT_TRUE(out.lines().filter(failureLine).isEmpty());
}

TEST_F(DocumentsViewModelTest, ListsThePackagesTitleAndEveryLoadMakesNewIds)
{
    const QUrl url = writePackage(QStringLiteral("Renamed inside"));
    addRecent(url, QStringLiteral("Old title in the store"), 5);
    addRecent(writePackage(QStringLiteral("Other")), QStringLiteral("Other"), 6);

    DocumentsViewModel model;
    model.loadPresentations();
    const QList<Item> first = model.presentations();
    model.loadPresentations();
    const QList<Item> second = model.presentations();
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
    model.loadPresentations();
    EXPECT_EQ(titlesOf(model.presentations()), QStringList({"Alpha", "Alpha \u2014 Alpha copy", "Beta"}));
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

} // namespace ovrin::test
