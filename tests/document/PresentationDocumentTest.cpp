#include "document/DocumentCoordinator.h"
#include "document/ImagePickerService.h"
#include "document/OvrnFileManager.h"
#include "document/PresentationDocument.h"
#include "document/RecentFilesManager.h"

#include "platform/AppPaths.h"
#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileWatcher.h"
#include "platform/KeptWork.h"
#include "platform/OpenFilesLimit.h"
#include "platform/ProcessMark.h"
#include "platform/RecentDocuments.h"
#include "platform/SharedInstance.h"
#include "platform/WorkerThread.h"
#include "platform/ZipArchive.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/OtherProcess.h"
#include "support/OwnProcess.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallDisk.h"
#include "support/StalledDisk.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <qcorosignal.h>
#include <qcorotask.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace ovrin;

namespace {

const QString intervalKey = QString::fromLatin1(PresentationDocument::autosaveIntervalKey);

Presentation makePresentation(const QString& title)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = title;
    p.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    p.modifiedAt = p.createdAt;
    return p;
}

Presentation withOneSlide(const QString& title)
{
    Presentation p = makePresentation(title);
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases().first(), QString());
    block.slides.append(Slide());
    p.arc.sections.append(StorySection{QUuid::createUuid(), StorySectionType::allCases().first(), {block}});
    return p;
}

struct stat statusOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Gives the file a modification time, as `cp -p`, `rsync -a` and sync tools do.
void setModified(const QString& path, const struct timespec& modified)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

// The package of another presentation, titled `title`, with the size of the package that
// `document` last wrote and the same modifiedAt, which the package writer makes its
// modification time: written beside `folder` once, so its writing takes none of the inodes there.
QByteArray lookalikePackage(const PresentationDocument& document, const QString& title, const QString& scratch)
{
    Presentation other = document.presentation();
    other.id = QUuid::createUuid();
    other.title = title;
    const QUrl url = QUrl::fromLocalFile(scratch);
    OvrnFileManager::savePresentation(other, url);
    const QByteArray bytes = test::readAll(scratch);
    EXPECT_EQ(bytes.size(), statusOf(document.fileURL()->toLocalFile()).st_size) << "titles of other lengths";
    return bytes;
}

// An edit of the document, not yet saved.
void editAuthor(const PresentationDocument::Pointer& document, const QString& author)
{
    Presentation edited = document->presentation();
    edited.author = author;
    document->setPresentation(edited);
    document->setDirty(true);
}

// The kind of the document's notice of a save that did not write its file; none without one.
std::optional<DocumentError::Kind> noticeOf(const PresentationDocument& document)
{
    return document.saveNotice() ? std::optional(document.saveNotice()->kind()) : std::nullopt;
}

// Autosaves, ticking fast, until a save writes or for `ticks` failed ones; then stops ticking.
void autosaveTicks(PresentationDocument& document, int ticks = 6)
{
    QSignalSpy saves(&document, &PresentationDocument::saved);
    QSignalSpy loading(&document, &PresentationDocument::loadingChanged);
    document.startAutoSaveTimer(0.01);
    EXPECT_TRUE(QTest::qWaitFor([&] { return saves.size() > 0 || loading.size() >= 2 * ticks; }, 10000));
    document.startAutoSaveTimer(3600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !document.isLoading(); }, 10000));
}

// A presentation showing a picture of the images folder, which a save packs (and says so).
Presentation withAPicture(const QString& title)
{
    Presentation p = withOneSlide(title);
    const QString picture = ImagePickerService::tempImagesDirectory() + QStringLiteral("/photo.png");
    test::writeAll(picture, QByteArray(64 * 1024, 'p'));
    ImageBlock image;
    image.imagePath = picture;
    p.arc.sections.first().blocks.first().slides.first().blocks.append(ContentBlock(image));
    return p;
}

// The entries of the package at `path`, by name.
QMap<QString, QByteArray> entriesOf(const QString& path)
{
    QMap<QString, QByteArray> entries;
    const ZipArchive archive = ZipArchive::openForReading(path);
    for (const ZipArchive::Entry& entry : archive.entries()) {
        QByteArray bytes;
        archive.extract(entry, [&](QByteArrayView chunk) { bytes.append(chunk); });
        entries.insert(entry.path, bytes);
    }
    return entries;
}

// What the slide records of the package at `path` name as their pictures.
QStringList recordedPictures(const QString& path)
{
    QStringList named;
    const QMap<QString, QByteArray> entries = entriesOf(path);
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        if (!entry.key().startsWith(u"slides/"))
            continue;
        for (const QJsonValue& block : QJsonDocument::fromJson(entry.value()).object().value(QStringLiteral("blocks")).toArray())
            if (block.toObject().contains(QStringLiteral("image_path")))
                named.append(block.toObject().value(QStringLiteral("image_path")).toString());
    }
    return named;
}

// The working copy of the picture of the slide at `index`, its first image block's.
QString pictureOf(const Presentation& presentation, qsizetype index = 0)
{
    for (const ContentBlock& block : presentation.allSlides().value(index).blocks)
        if (const ImageBlock* image = block.imageBlock())
            return image->imagePath;
    return {};
}

// A slide showing the picture `path`.
Slide slideShowing(const QString& path)
{
    ImageBlock image;
    image.imagePath = path;
    return Slide(QUuid::createUuid(), {ContentBlock(image)});
}

// Holds the worker thread of a save or a load, once its file is written or read, until let
// through, so a test can act while it is under way.
struct Gate {
    QSemaphore entered;
    QSemaphore through;

    PresentationDocument::Collaborators collaborators()
    {
        return {nullptr, nullptr, {}, [this] {
                    entered.release();
                    through.acquire();
                }};
    }
};

// Runs `road` to its end, whatever it throws: a road on a disk that stopped answering may fail
// once it answers again (the disk is read-only); what counts is where it waited.
template <typename T>
QCoro::Task<> toItsEnd(QCoro::Task<T> road)
{
    try {
        co_await std::move(road);
    } catch (const std::exception&) {
    }
}

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest()
    {
        // No timers unless a test asks for one.
        defaults.store().setInt(intervalKey, -1);
    }
    // Documents let go of during the test are deleted on the event loop: finish that here.
    ~DocumentTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QUrl packageAt(const QString& name, const QString& title)
    {
        const QUrl url = QUrl::fromLocalFile(folder.filePath(name));
        OvrnFileManager::savePresentation(makePresentation(title), url);
        return url;
    }

    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    QTemporaryDir folder;
};

} // namespace

TEST_F(DocumentTest, AutosaveIntervalSetting)
{
    const struct {
        std::optional<qint64> stored;
        QString printed;
        std::optional<int> timerMs;
        qint64 storedAfter;
    } cases[] = {
        {std::nullopt, QStringLiteral("0"), 30000, 30},
        {qint64(0), QStringLiteral("0"), 30000, 30},
        {qint64(-5), QStringLiteral("-5"), 30000, 30},
        {qint64(-1), QStringLiteral("-1"), std::nullopt, -1},
        {qint64(300), QStringLiteral("300"), 300000, 300},
        // Not one of the menu's intervals: used as it stands.
        {qint64(45), QStringLiteral("45"), 45000, 45},
        // Beyond what a timer holds: the longest timer, never a wrapped-round one.
        {qint64(3000000), QStringLiteral("3000000"), std::numeric_limits<int>::max(), 3000000},
    };
    for (const auto& c : cases) {
        if (c.stored)
            defaults.store().setInt(intervalKey, *c.stored);
        else
            defaults.store().remove(intervalKey);
        test::CapturedOutput output;
        PresentationDocument document(makePresentation(QStringLiteral("T")));
        EXPECT_EQ(output.lines(), QStringList{QStringLiteral("AUTOSAVE: Interval is set to ") + c.printed});
        EXPECT_EQ(defaults.store().intValue(intervalKey), c.storedAfter);
        if (c.timerMs) {
            ASSERT_TRUE(document.autoSaveTimer());
            EXPECT_EQ(document.autoSaveTimer()->interval(), *c.timerMs);
            EXPECT_TRUE(document.autoSaveTimer()->isActive());
        } else {
            EXPECT_FALSE(document.autoSaveTimer());
        }
    }
}

TEST_F(DocumentTest, AutosaveWritesOnlyDirtyDocumentsWithAFile)
{
    const QUrl url = packageAt(QStringLiteral("t.ovrn"), QStringLiteral("Before"));
    auto document = test::await(PresentationDocument::load(url));
    const QDateTime written = QFileInfo(url.toLocalFile()).lastModified();
    document->startAutoSaveTimer(0.02);

    // Clean: never rewritten however often the timer fires.
    QTest::qWait(120);
    EXPECT_EQ(QFileInfo(url.toLocalFile()).lastModified(), written);
    EXPECT_EQ(OvrnFileManager::loadPresentation(url).title, QStringLiteral("Before"));

    Presentation edited = document->presentation();
    edited.title = QStringLiteral("After");
    document->setPresentation(edited);
    document->setDirty(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !document->isDirty(); }, 10000));
    EXPECT_EQ(OvrnFileManager::loadPresentation(url).title, QStringLiteral("After"));

    // Without a file nothing is written and the document stays dirty.
    PresentationDocument unsaved(makePresentation(QStringLiteral("New")));
    unsaved.setDirty(true);
    unsaved.startAutoSaveTimer(0.02);
    QTest::qWait(80);
    EXPECT_TRUE(unsaved.isDirty());
}

TEST_F(DocumentTest, SavingWithoutAFileLocationFails)
{
    PresentationDocument document(makePresentation(QStringLiteral("T")));
    EXPECT_FALSE(document.lastSaveDate());
    try {
        test::await(document.save());
        FAIL() << "saved without a file";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.kind(), DocumentError::Kind::noFileURL);
        EXPECT_EQ(error.message(), QStringLiteral("Cannot save: No file location specified"));
    }
    EXPECT_FALSE(document.errorMessage());
}

// A save cut short leaves its partial file beside the file; the next open removes it, and only
// what is surely such a leftover.
TEST_F(DocumentTest, AnOpenRemovesWhatSavesCutShortLeftBesideTheFile)
{
    const QUrl url = packageAt(QStringLiteral("t.ovrn"), QStringLiteral("Talk"));
    test::OtherProcess running;
    test::OtherProcess ended;
    ended.end();
    const auto partial = [](const QString& destination, const QString& mark) {
        return u'.' + destination + u'-' + mark + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces)
               + QStringLiteral(".partial");
    };
    // An id that a process of another start time holds now: its saver has ended.
    const QString reusedId = QString::number(::getpid()) + QStringLiteral("-1");
    const QStringList removed = {partial(QStringLiteral("t.ovrn"), ended.mark()),
                                 partial(QStringLiteral("t.ovrn"), reusedId)};
    const QStringList keptFiles = {partial(QStringLiteral("t.ovrn"), running.mark()),
                                   partial(QStringLiteral("t.ovrn"), ProcessMark::own()),
                                   partial(QStringLiteral("u.ovrn"), ended.mark()),
                                   partial(QStringLiteral("t.ovrn"), ended.mark()) + QStringLiteral(".kept"),
                                   QStringLiteral("x") + partial(QStringLiteral("t.ovrn"), ended.mark())};
    for (const QString& name : removed + keptFiles)
        test::writeAll(folder.filePath(name), QByteArray(4096, 'p'));
    // Named as a leftover but no regular file: a folder, and a link to a file of the person's.
    const QString keptFolder = partial(QStringLiteral("t.ovrn"), ended.mark());
    ASSERT_TRUE(QDir(folder.path()).mkdir(keptFolder));
    const QString keptLink = partial(QStringLiteral("t.ovrn"), ended.mark());
    test::writeAll(folder.filePath(QStringLiteral("notes.txt")), "mine");
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("notes.txt")), folder.filePath(keptLink)));

    auto document = test::await(PresentationDocument::load(url));
    EXPECT_EQ(document->presentation().title, QStringLiteral("Talk"));
    QStringList expected = keptFiles + QStringList{keptFolder, keptLink, QStringLiteral("notes.txt"), QStringLiteral("t.ovrn")};
    expected.sort();
    QStringList present = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    present.sort();
    EXPECT_EQ(present.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(DocumentTest, SuccessfulAndFailedSaves)
{
    const QUrl url = packageAt(QStringLiteral("t.ovrn"), QStringLiteral("Talk"));
    auto document = test::await(PresentationDocument::load(url));
    const QDateTime opened = *document->lastSaveDate();
    // Each save stamps the presentation, failed or not, but a save is no edit.
    QSignalSpy presentationChanges(document.get(), &PresentationDocument::presentationChanged);
    QSignalSpy saves(document.get(), &PresentationDocument::saved);

    // A failed save keeps the dirty flag, the file and the last save date.
    document->setDirty(true);
    // A regular file where the destination's folder should be: nothing can be written there.
    test::writeAll(folder.filePath(QStringLiteral("blocker")), {});
    const QUrl unwritable = QUrl::fromLocalFile(folder.filePath(QStringLiteral("blocker/t.ovrn")));
    EXPECT_ANY_THROW(test::await(document->saveAs(unwritable)));
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->fileURL(), url);
    EXPECT_EQ(document->lastSaveDate(), opened);
    EXPECT_FALSE(document->isLoading());
    ASSERT_TRUE(document->errorMessage());
    EXPECT_FALSE(document->errorMessage()->isEmpty());

    // A successful one clears them and puts the file first in the recent files.
    RecentFilesManager::shared().addRecentFile(packageAt(QStringLiteral("other.ovrn"), QStringLiteral("Other")),
                                               QStringLiteral("Other"), QDateTime::currentDateTimeUtc().addDays(1));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const QUrl copy = QUrl::fromLocalFile(folder.filePath(QStringLiteral("copy.ovrn")));
    test::await(document->saveAs(copy));
    EXPECT_FALSE(document->isDirty());
    EXPECT_FALSE(document->errorMessage());
    EXPECT_EQ(document->fileURL(), copy);
    EXPECT_GE(*document->lastSaveDate(), before);
    EXPECT_GE(document->presentation().modifiedAt, before);
    const auto recents = RecentFilesManager::shared().recentFiles();
    ASSERT_FALSE(recents.isEmpty());
    EXPECT_EQ(recents.first().url, copy);
    EXPECT_EQ(recents.first().lastOpenedDate.toSecsSinceEpoch(), document->presentation().modifiedAt.toSecsSinceEpoch());
    EXPECT_EQ(RecentDocuments::recentDocumentURLs().value(0), copy);
    EXPECT_EQ(presentationChanges.size(), 0);
    EXPECT_EQ(saves.size(), 1);
}

// A recent file on a disk that no longer answers (a network share whose server went away) holds up
// neither an open nor a save: both end, with the file first in the recent lists at once, while the
// lists' upkeep waits on the disk on a worker; once the disk answers, the lists are stored.
TEST_F(DocumentTest, ARecentFileOnADiskThatStopsAnsweringHoldsUpNoOpenAndNoSave)
{
    const std::unique_ptr<test::StalledDisk> disk = test::StalledDisk::make({{QStringLiteral("Away.ovrn"), "away"}});
    if (!disk)
        return;
    const QUrl away = QUrl::fromLocalFile(disk->path(QStringLiteral("Away.ovrn")));
    RecentFilesManager recents;
    recents.addRecentFile(away, QStringLiteral("Away"), QDateTime::currentDateTimeUtc().addDays(-1));
    RecentDocuments::noteNewRecentDocumentURL(away);
    test::await(recents.settled());
    test::await(RecentDocuments::settled());
    const QUrl url = packageAt(QStringLiteral("Talk.ovrn"), QStringLiteral("Talk"));

    disk->stall();
    auto document = test::await(PresentationDocument::load(url, {nullptr, &recents, {}}));
    ASSERT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
    EXPECT_EQ(recents.recentFiles().value(0).url, url);
    EXPECT_EQ(RecentDocuments::recentDocumentURLs(), (QList<QUrl>{url, away}));
    test::await(disk->aWorkerWaits());
    // The quit waits for every worker of the global pool: none stays on the disk (the load's
    // own worker may take a moment to go back to the pool after its result came).
    EXPECT_TRUE(QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 5000))
        << "the quit would wait on the disk";
    editAuthor(document, QStringLiteral("Ann"));
    test::await(document->save());
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";

    disk->release();
    test::await(recents.settled());
    test::await(RecentDocuments::settled());
    ASSERT_EQ(recents.recentFiles().size(), 2);
    EXPECT_EQ(recents.recentFiles()[0].url, url);
    EXPECT_EQ(recents.recentFiles()[1].url, away);
    EXPECT_EQ(RecentFilesManager::decode(*defaults.store().dataValue(QString::fromLatin1(RecentFilesManager::userDefaultsKey))),
              recents.recentFiles());
    EXPECT_EQ(defaults.store().stringListValue(QString::fromLatin1(RecentDocuments::defaultsKey)),
              (QStringList{url.toString(), away.toString()}));
    EXPECT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
}

// Every open and save of a file on a disk that stops answering (a share whose server went away)
// waits on a worker, never on the GUI thread, which goes on meanwhile; an open of a file on another
// disk, while a document of that one is open, does not wait on it at all. Once the disk answers,
// each goes on to its end.
TEST_F(DocumentTest, NoOpenNorSaveOnADiskThatStopsAnsweringHoldsUpTheGUIThread)
{
    const QByteArray package = test::readAll(packageAt(QStringLiteral("source.ovrn"), QStringLiteral("Away")).toLocalFile());
    const std::unique_ptr<test::StalledDisk> disk =
        test::StalledDisk::make({{QStringLiteral("Away.ovrn"), package}, {QStringLiteral("Other.ovrn"), package}});
    if (!disk)
        return;
    RecentFilesManager recents;
    DocumentCoordinator coordinator({nullptr, &recents, {}});
    const PresentationDocument::Pointer away =
        test::await(coordinator.openDocument(QUrl::fromLocalFile(disk->path(QStringLiteral("Away.ovrn")))));
    const QUrl here = packageAt(QStringLiteral("Here.ovrn"), QStringLiteral("Here"));
    const PresentationDocument::Pointer local = test::await(PresentationDocument::load(here, {nullptr, &recents, {}}));
    test::await(FileWatcher::shared().settled());

    const struct {
        const char* road;
        std::function<QCoro::Task<>()> start;
        bool waitsOnTheDisk;
    } cases[] = {
        {"open", [&] { return toItsEnd(coordinator.openDocument(QUrl::fromLocalFile(disk->path(QStringLiteral("Other.ovrn"))))); },
         true},
        {"open of a file on another disk", [&] { return toItsEnd(coordinator.openDocument(here)); }, false},
        {"save",
         [&] {
             editAuthor(away, QStringLiteral("Ann"));
             return toItsEnd(away->save());
         },
         true},
        {"save as", [&] { return toItsEnd(local->saveAs(QUrl::fromLocalFile(disk->path(QStringLiteral("Copy.ovrn"))))); },
         true},
        {"autosave",
         [&]() -> QCoro::Task<> {
             editAuthor(away, QStringLiteral("Bo"));
             away->startAutoSaveTimer(0.001);
             co_await qCoro(away.get(), &PresentationDocument::loadingChanged);
             away->startAutoSaveTimer(3600);
             while (away->isLoading())
                 co_await qCoro(away.get(), &PresentationDocument::loadingChanged);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        disk->stall();
        QCoro::Task<> road = c.start();
        if (c.waitsOnTheDisk)
            test::await(disk->aWorkerWaits());
        else
            test::await(std::move(road));
        ASSERT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
        test::await(test::aTimerFires());
        disk->release();
        if (c.waitsOnTheDisk)
            test::await(std::move(road));
    }
    EXPECT_EQ(coordinator.openDocuments().size(), 3);
}

// Many files opened at once (a hand-over of a long list of paths) are looked at on workers, never
// on the GUI thread: each file is read once, however many spellings name it (a linked folder, a
// "." in the path, the same path twice), and each spelling gives its document.
TEST_F(DocumentTest, ManyFilesOpenedTogetherAreLookedAtOnAWorkerAndEachReadOnce)
{
    const QByteArray package = test::readAll(packageAt(QStringLiteral("source.ovrn"), QStringLiteral("Talk")).toLocalFile());
    QMap<QString, QByteArray> files;
    for (int number = 0; number < 40; ++number)
        files.insert(QStringLiteral("Talk %1.ovrn").arg(number), package);
    const std::unique_ptr<test::StalledDisk> disk = test::StalledDisk::make(files);
    if (!disk)
        return;
    const QString top = QFileInfo(disk->path(QStringLiteral("Talk 0.ovrn"))).path();
    const QString linked = folder.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(top, linked));
    std::atomic<int> reads = 0;
    RecentFilesManager recents;
    DocumentCoordinator coordinator({nullptr, &recents, {}, [&] { ++reads; }});
    QList<QUrl> urls;
    for (const QString& name : files.keys())
        urls << QUrl::fromLocalFile(top + u'/' + name) << QUrl::fromLocalFile(linked + u'/' + name)
             << QUrl::fromLocalFile(top + QStringLiteral("/./") + name) << QUrl::fromLocalFile(top + u'/' + name);

    disk->stall();
    std::vector<QCoro::Task<PresentationDocument::Pointer>> opening;
    for (const QUrl& url : std::as_const(urls))
        opening.push_back(coordinator.openDocument(url));
    test::await(disk->aWorkerWaits());
    ASSERT_EQ(disk->guiRequests(), "") << "the GUI thread looked at the files";
    test::await(test::aTimerFires());
    disk->release();

    QList<PresentationDocument::Pointer> opened;
    for (QCoro::Task<PresentationDocument::Pointer>& open : opening)
        opened.append(test::await(std::move(open)));
    EXPECT_EQ(reads, files.size()) << "a file was read more than once";
    EXPECT_EQ(coordinator.openDocuments().size(), files.size());
    for (qsizetype index = 0; index < urls.size(); ++index) {
        SCOPED_TRACE(urls[index].toLocalFile().toStdString());
        ASSERT_TRUE(opened[index]);
        EXPECT_EQ(opened[index], opened[index / 4 * 4]);
    }
}

// Opens at a low limit of open files: each reads only in the room it holds, one after another as
// the room allows, so those asked for together that find none left fail as too many files open,
// and what Qt and GLib take as the application runs (a thread's wakeup: GLib ends the process
// where it finds none) stays free. In a process of its own.
TEST_F(DocumentTest, OpensPastTheRoomOfOpenFilesFailAndLeaveTheReserveFree)
{
    if (!test::inOwnProcess())
        return;
    QList<QUrl> urls;
    for (int number = 1; number <= 5; ++number)
        urls << packageAt(QStringLiteral("Talk %1.ovrn").arg(number), QStringLiteral("Talk %1").arg(number));
    RecentFilesManager recents;
    DocumentCoordinator coordinator({nullptr, &recents, {}});
    int opened = 0;
    QList<int> failures;
    {
        // Room for one open and a little more: each document opened keeps its file.
        const test::FilesRunningOut few(OpenRoom::kReserve + OpenRoom::kPerOpen + 2);
        std::vector<QCoro::Task<PresentationDocument::Pointer>> opening;
        for (const QUrl& url : std::as_const(urls))
            opening.push_back(coordinator.openDocument(url));
        for (QCoro::Task<PresentationDocument::Pointer>& open : opening) {
            try {
                opened += test::await(std::move(open)) ? 1 : 0;
            } catch (const Error& error) {
                failures << error.systemError();
            }
        }
        EXPECT_GE(freeDescriptors(), OpenRoom::kReserve);
    }
    EXPECT_GE(opened, 1);
    EXPECT_EQ(opened + failures.size(), urls.size());
    EXPECT_FALSE(failures.isEmpty());
    EXPECT_EQ(failures, QList<int>(failures.size(), EMFILE));
    EXPECT_EQ(coordinator.openDocuments().size(), opened);
}

// Files asked for together are each looked at on their own: one on a disk that stopped answering
// holds up its own open alone, and one elsewhere, asked for in the same turn, opens meanwhile.
TEST_F(DocumentTest, AFileOnADiskThatStopsAnsweringHoldsUpNoOtherOpenAskedForWithIt)
{
    const QByteArray package = test::readAll(packageAt(QStringLiteral("source.ovrn"), QStringLiteral("Away")).toLocalFile());
    const std::unique_ptr<test::StalledDisk> disk = test::StalledDisk::make({{QStringLiteral("Away.ovrn"), package}});
    if (!disk)
        return;
    RecentFilesManager recents;
    DocumentCoordinator coordinator({nullptr, &recents, {}});
    const QUrl here = packageAt(QStringLiteral("Here.ovrn"), QStringLiteral("Here"));

    disk->stall();
    QCoro::Task<> away = toItsEnd(coordinator.openDocument(QUrl::fromLocalFile(disk->path(QStringLiteral("Away.ovrn")))));
    PresentationDocument::Pointer opened;
    QCoro::Task<> local = [](QCoro::Task<PresentationDocument::Pointer> open,
                             PresentationDocument::Pointer& into) -> QCoro::Task<> { into = co_await std::move(open); }(
        coordinator.openDocument(here), opened);
    const bool openedMeanwhile = QTest::qWaitFor([&] { return bool(opened); }, 10000);
    EXPECT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
    disk->release();
    EXPECT_TRUE(openedMeanwhile) << "the open waited for a file on another disk";
    test::await(std::move(local));
    test::await(std::move(away));
    EXPECT_EQ(opened->fileURL(), here);
    EXPECT_EQ(coordinator.openDocuments().size(), 2);
}

// A save asked for while reads of files on a disk that stopped answering hold every worker of the
// pool they share still starts, and the quit, which waits for it to its end, ends with it on disk:
// it waits for those reads only until its deadline.
TEST_F(DocumentTest, ASaveBehindReadsHeldByADiskThatStoppedAnsweringIsWrittenAndTheQuitEnds)
{
    const QByteArray package = test::readAll(packageAt(QStringLiteral("source.ovrn"), QStringLiteral("Away")).toLocalFile());
    const int workers = QThreadPool::globalInstance()->maxThreadCount();
    QMap<QString, QByteArray> files;
    for (int number = 0; number < workers; ++number)
        files.insert(QStringLiteral("Away %1.ovrn").arg(number), package);
    const std::unique_ptr<test::StalledDisk> disk = test::StalledDisk::make(files);
    if (!disk)
        return;
    RecentFilesManager recents;
    const QUrl url = packageAt(QStringLiteral("Talk.ovrn"), QStringLiteral("Talk"));
    const PresentationDocument::Pointer document = test::await(PresentationDocument::load(url, {nullptr, &recents, {}}));

    disk->stall();
    std::vector<QCoro::Task<>> reads;
    for (const QString& name : files.keys())
        reads.push_back(toItsEnd(PresentationDocument::load(QUrl::fromLocalFile(disk->path(name)), {nullptr, &recents, {}})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QThreadPool::globalInstance()->activeThreadCount() == workers; }, 10000));
    editAuthor(document, QStringLiteral("Ann"));
    QCoro::Task<> saving = document->save();

    std::atomic<int> quit = -1;
    std::thread quitting([&quit] { quit = KeptWork::waitAtQuit(*QThreadPool::globalInstance(), QDeadlineTimer(100)); });
    const bool ended = QTest::qWaitFor([&] { return quit != -1; }, 20000);
    // Read before the disk answers again, which lets everything go on.
    const QString author = ended ? OvrnFileManager::loadPresentation(url).author : QString();
    disk->release();
    quitting.join();
    EXPECT_TRUE(ended) << "the quit waited for reads on a disk that stopped answering";
    EXPECT_EQ(quit, 0) << "the reads were still held";
    EXPECT_EQ(author, QStringLiteral("Ann"));
    test::await(std::move(saving));
    for (QCoro::Task<>& read : reads)
        test::await(std::move(read));
}

// The working copies of an open document's pictures removed under it (by a cleaner, by hand): a
// save takes each again from the file it came from while that file still holds what it held, and
// else writes nothing, saying which picture is missing and what to do; no record it writes names
// a path of this machine.
TEST_F(DocumentTest, ASaveKeepsEveryPictureItsSlidesShowOrRefusesWithTheFileAsItWas)
{
    const QByteArray photo(64 * 1024, 'p');
    const struct {
        const char* what;
        // Done once the document is open; gives where it then saves.
        std::function<QUrl(PresentationDocument&, const QUrl& file)> meanwhile;
        // The words the refusal says after the picture's name; none: the save keeps the picture.
        const char* refusal;
        qsizetype slide;
    } cases[] = {
        {"its copy removed",
         [](PresentationDocument& document, const QUrl& file) {
             QFile::remove(pictureOf(document.presentation()));
             return file;
         },
         nullptr, 1},
        {"every folder of pictures emptied",
         [](PresentationDocument&, const QUrl& file) {
             QDir(AppPaths::imagesFolder()).removeRecursively();
             return file;
         },
         nullptr, 1},
        {"a picture added since, its copy removed",
         [](PresentationDocument& document, const QUrl& file) {
             Presentation p = document.presentation();
             const QString added = ImagePickerService::saveImageDataToTemp("added", ImageKind::png).toLocalFile();
             p.arc.sections[0].blocks[0].slides.append(slideShowing(added));
             document.setPresentation(p);
             QDir(AppPaths::imagesFolder()).removeRecursively();
             return file;
         },
         "was removed.", 2},
        {"its file changed by another program since, saved as a copy",
         [](PresentationDocument& document, const QUrl& file) {
             QFile::remove(pictureOf(document.presentation()));
             // Written in place, as some programs write.
             QFile changed(file.toLocalFile());
             EXPECT_TRUE(changed.open(QIODevice::ReadWrite | QIODevice::Append));
             changed.write("more");
             return QUrl::fromLocalFile(file.toLocalFile() + QStringLiteral(" copy.ovrn"));
         },
         "changed by another program", 1},
        {"its file deleted since, saved as a copy",
         [](PresentationDocument& document, const QUrl& file) {
             QFile::remove(pictureOf(document.presentation()));
             QFile::remove(file.toLocalFile());
             return QUrl::fromLocalFile(file.toLocalFile() + QStringLiteral(" copy.ovrn"));
         },
         "deleted, replaced or moved to another disk", 1},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QUrl file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talk %1.ovrn").arg(++number)));
        Presentation p = withOneSlide(QStringLiteral("Talk"));
        p.arc.sections[0].blocks[0].slides = {slideShowing(ImagePickerService::saveImageDataToTemp(photo, ImageKind::png).toLocalFile())};
        OvrnFileManager::savePresentation(p, file);
        const PresentationDocument::Pointer document = test::await(PresentationDocument::load(file));
        const QString copy = pictureOf(document->presentation());
        ASSERT_EQ(test::readAll(copy), photo);

        const QUrl destination = c.meanwhile(*document, file);
        const QByteArray before = QFileInfo::exists(destination.toLocalFile()) ? test::readAll(destination.toLocalFile()) : QByteArray();
        editAuthor(document, QStringLiteral("Ann"));
        const std::optional<DocumentError> refused = test::failureOf<DocumentError>(document->saveAs(destination));
        if (!c.refusal) {
            ASSERT_FALSE(refused) << refused->message().toStdString();
            const QStringList named = recordedPictures(destination.toLocalFile());
            ASSERT_EQ(named.size(), 1);
            EXPECT_EQ(entriesOf(destination.toLocalFile()).value(QStringLiteral("images/") + named[0]), photo);
            // Back where the slide shows it from.
            EXPECT_EQ(test::readAll(copy), photo);
        } else {
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->kind(), DocumentError::Kind::pictureMissing);
            const QString picture = QStringLiteral("the picture on slide %1").arg(c.slide);
            EXPECT_TRUE(refused->message().contains(picture + QStringLiteral(" is missing")) && refused->message().contains(QLatin1String(c.refusal))
                        && refused->message().contains(QStringLiteral("insert ") + picture + QStringLiteral(" again, or remove it")))
                << refused->message().toStdString();
            EXPECT_EQ(noticeOf(*document), DocumentError::Kind::pictureMissing);
            EXPECT_TRUE(document->isDirty());
            EXPECT_EQ(QFileInfo::exists(destination.toLocalFile()) ? test::readAll(destination.toLocalFile()) : QByteArray(), before)
                << "the file there was written over";
        }
        if (QFileInfo::exists(destination.toLocalFile())) {
            for (const QString& named : recordedPictures(destination.toLocalFile()))
                EXPECT_FALSE(named.isEmpty() || named.contains(u'/')) << named.toStdString();
        }
    }
}

// The file of an open presentation deleted, and then its save refused for a missing picture:
// the refusal says there is no file rather than that it was left as it was, and it stays what
// the window says, not "Saving writes it again here", while saving is refused.
TEST_F(DocumentTest, ARefusedSaveOfADeletedFileSaysThereIsNoFile)
{
    const QUrl file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Talk.ovrn")));
    Presentation p = withOneSlide(QStringLiteral("Talk"));
    p.arc.sections[0].blocks[0].slides = {slideShowing(ImagePickerService::saveImageDataToTemp("photo", ImageKind::png).toLocalFile())};
    OvrnFileManager::savePresentation(p, file);
    DocumentCoordinator coordinator;
    const PresentationDocument::Pointer talk = test::await(coordinator.openDocument(file));
    test::await(FileWatcher::shared().settled());
    QFile::remove(pictureOf(talk->presentation()));
    ASSERT_TRUE(QFile::remove(file.toLocalFile()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeOf(*talk) == DocumentError::Kind::fileGone; }, 5000));

    editAuthor(talk, QStringLiteral("Ann"));
    QSignalSpy checks(talk.get(), &PresentationDocument::fileChecked);
    const std::optional<DocumentError> refused = test::failureOf<DocumentError>(talk->save());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), DocumentError::Kind::pictureMissing);
    EXPECT_FALSE(refused->message().contains(QStringLiteral("left as it was"))) << refused->message().toStdString();
    EXPECT_TRUE(refused->message().contains(QStringLiteral("There is no file there any more")))
        << refused->message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(file.toLocalFile()));
    // Whatever the watch saw of the refused save, the window still says why it was refused.
    test::await(FileWatcher::shared().settled());
    (void)QTest::qWaitFor([&] { return !checks.isEmpty(); }, 1000);
    EXPECT_EQ(noticeOf(*talk), DocumentError::Kind::pictureMissing);
    ASSERT_TRUE(talk->saveNotice());
    EXPECT_FALSE(talk->saveNotice()->message().contains(QStringLiteral("Saving writes it again here")));
}

// A document's working copies go when it does, with the folder its read made for them, but for
// those that another open document shows (a slide pasted there) or that the clipboard still holds.
TEST_F(DocumentTest, ADocumentsPicturesGoWithItButThoseShownElsewhere)
{
    QStringList made;
    for (const char* bytes : {"pasted", "copied", "alone"})
        made.append(ImagePickerService::saveImageDataToTemp(bytes, ImageKind::png).toLocalFile());
    Presentation p = withOneSlide(QStringLiteral("Talk"));
    p.arc.sections[0].blocks[0].slides = {slideShowing(made[0]), slideShowing(made[1]), slideShowing(made[2])};
    const QUrl file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talk.ovrn")));
    OvrnFileManager::savePresentation(p, file);
    PresentationDocument::Pointer document = test::await(PresentationDocument::load(file));
    QStringList copies;
    for (qsizetype index = 0; index < 3; ++index)
        copies.append(pictureOf(document->presentation(), index));
    const QString readsFolder = QFileInfo(QFileInfo(copies[0]).path()).path();
    // Another document shows the first; the clipboard holds the second.
    Presentation other = withOneSlide(QStringLiteral("Other"));
    other.arc.sections[0].blocks[0].slides = {slideShowing(copies[0])};
    const PresentationDocument::Pointer pastedInto = PresentationDocument::make(other);
    ImagePickerService::setHeldElsewhere([&] { return QSet<QString>{copies[1]}; });
    const auto uninstall = qScopeGuard([] { ImagePickerService::setHeldElsewhere({}); });
    // A second read of the same file, whose copies are its own.
    PresentationDocument::Pointer again = test::await(PresentationDocument::load(file));
    const QString againsCopy = pictureOf(again->presentation(), 2);
    ASSERT_NE(againsCopy, copies[2]);

    document.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(copies[2]); }, 10000)) << "its own picture stays";
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(QFileInfo::exists(copies[0])) << "a picture another document shows went";
    EXPECT_TRUE(QFileInfo::exists(copies[1])) << "a picture on the clipboard went";
    EXPECT_EQ(test::readAll(againsCopy), QByteArray("alone"));

    again.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString againsFolder = QFileInfo(QFileInfo(againsCopy).path()).path();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(againsFolder); }, 10000)) << "the folder of its read stays";
    EXPECT_TRUE(QFileInfo::exists(readsFolder)) << "a folder still holding pictures went";
}

TEST_F(DocumentTest, ThumbnailsOnlyForPresentationsWithSlides)
{
    int calls = 0;
    PresentationDocument::setThumbnailGenerator([&](const Presentation& p) -> std::optional<QByteArray> {
        ++calls;
        if (p.allSlides().isEmpty())
            return std::nullopt;
        return QByteArray("jpeg");
    });
    const QUrl url = packageAt(QStringLiteral("empty.ovrn"), QStringLiteral("Empty"));
    test::await(PresentationDocument::load(url));
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 10000));
    PresentationDocument::setThumbnailGenerator({});
    ASSERT_FALSE(RecentFilesManager::shared().recentFiles().isEmpty());
    EXPECT_FALSE(RecentFilesManager::shared().recentFiles().first().thumbnailData);
}

// A file opened as this program saved or last opened it shows the thumbnail drawn then, which its
// recent entry holds: nothing is drawn again. A file changed since, whatever date it carries, is
// drawn anew.
TEST_F(DocumentTest, AFileOpenedAsItWasSavedKeepsTheThumbnailDrawnAtTheSave)
{
    std::atomic<int> drawn = 0;
    PresentationDocument::setThumbnailGenerator([&](const Presentation&) -> std::optional<QByteArray> {
        return QByteArray("thumbnail ") + QByteArray::number(++drawn);
    });
    const auto shown = [] { return RecentFilesManager::shared().recentFiles().value(0).thumbnailData; };
    // The thumbnail is drawn after the open or the save: its entry takes it then.
    const auto drawnAs = [&](int count) {
        return QTest::qWaitFor([&] { return drawn == count && shown() == QByteArray("thumbnail ") + QByteArray::number(count); },
                               10000);
    };
    const QUrl url = packageAt(QStringLiteral("Talk.ovrn"), QStringLiteral("Talk"));
    auto document = test::await(PresentationDocument::load(url));
    ASSERT_TRUE(drawnAs(1));
    editAuthor(document, QStringLiteral("Ann"));
    test::await(document->save());
    ASSERT_TRUE(drawnAs(2));
    document.reset();

    test::await(PresentationDocument::load(url));
    EXPECT_EQ(shown(), QByteArray("thumbnail 2"));

    Presentation changed = OvrnFileManager::loadPresentation(url);
    changed.modifiedAt = changed.modifiedAt.addSecs(60);
    OvrnFileManager::savePresentation(changed, url);
    test::await(PresentationDocument::load(url));
    EXPECT_TRUE(drawnAs(3)) << "a thumbnail drawn for the file changed since";

    // Opened again as it was last opened: the thumbnail drawn then.
    test::await(PresentationDocument::load(url));
    EXPECT_EQ(shown(), QByteArray("thumbnail 3"));

    // Changed by another program that kept the presentation's date: what it holds decides.
    changed.title = QStringLiteral("Talk, revised elsewhere");
    OvrnFileManager::savePresentation(changed, url);
    ASSERT_EQ(OvrnFileManager::loadPresentation(url).modifiedAt, changed.modifiedAt);
    test::await(PresentationDocument::load(url));
    EXPECT_TRUE(drawnAs(4)) << "the thumbnail of what the file held before shown for what it holds now";
    QThreadPool::globalInstance()->waitForDone();
    PresentationDocument::setThumbnailGenerator({});
    EXPECT_EQ(drawn, 4) << "no thumbnail drawn for a file opened as it was saved or last opened";
}

// Neither an open nor a save waits for the recent entry's thumbnail, which may wait for the
// pictures of the first slide: the entry takes it once it is drawn, after them.
TEST_F(DocumentTest, AnOpenAndASaveDoNotWaitForTheRecentThumbnail)
{
    const QUrl url = packageAt(QStringLiteral("Talk.ovrn"), QStringLiteral("Talk"));
    QSemaphore drawing;
    QSemaphore drawn;
    PresentationDocument::setThumbnailGenerator([&](const Presentation&) -> std::optional<QByteArray> {
        drawing.release();
        drawn.acquire();
        return QByteArray("thumbnail");
    });
    const auto shown = [] { return RecentFilesManager::shared().recentFiles().value(0).thumbnailData; };
    PresentationDocument::Pointer document;
    const std::function<QCoro::Task<>()> roads[] = {
        [&]() -> QCoro::Task<> { document = co_await PresentationDocument::load(url); },
        [&]() -> QCoro::Task<> {
            editAuthor(document, QStringLiteral("Ann"));
            co_await document->save();
        },
    };
    for (const auto& road : roads) {
        bool ended = false;
        ErrorBoundary::spawn(qApp, QStringLiteral("Road"), [&]() -> QCoro::Task<> {
            co_await road();
            ended = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000)) << "it waited for its thumbnail";
        ASSERT_TRUE(QTest::qWaitFor([&] { return drawing.tryAcquire(); }, 10000));
        EXPECT_FALSE(shown());
        drawn.release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended && shown() == QByteArray("thumbnail"); }, 10000));
    }
    QThreadPool::globalInstance()->waitForDone();
    PresentationDocument::setThumbnailGenerator({});
}

TEST_F(DocumentTest, DocumentsAreTheirOwnIdentity)
{
    const Presentation p = makePresentation(QStringLiteral("T"));
    PresentationDocument a(p);
    PresentationDocument b(p);
    EXPECT_NE(a.id(), b.id());
    const QUuid id = a.id();
    Presentation edited = p;
    edited.title = QStringLiteral("Edited");
    a.setPresentation(edited);
    EXPECT_EQ(a.id(), id);
}

TEST_F(DocumentTest, CoordinatorGivesTheOpenDocumentForAnySpellingOfItsPath)
{
    QDir(folder.path()).mkdir(QStringLiteral("b"));
    const QUrl url = packageAt(QStringLiteral("b/t.ovrn"), QStringLiteral("Talk"));
    // A folder reached through a link (a Documents folder on another disk) and a hard link.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("b")), folder.filePath(QStringLiteral("linked"))));
    ASSERT_EQ(::link(QFile::encodeName(url.toLocalFile()).constData(),
                     QFile::encodeName(folder.filePath(QStringLiteral("hard.ovrn"))).constData()),
              0);
    std::atomic<int> reads = 0;
    RecentFilesManager recents;
    DocumentCoordinator coordinator({nullptr, &recents, [&](const Presentation&) -> std::optional<QByteArray> {
                                         ++reads;
                                         return std::nullopt;
                                     }});
    auto first = test::await(coordinator.openDocument(url));
    first->setDirty(true);

    for (const QString& spelling : {QStringLiteral("b/../b/./t.ovrn"), QStringLiteral("linked/t.ovrn"),
                                    QStringLiteral("linked/../linked/t.ovrn"), QStringLiteral("hard.ovrn")}) {
        SCOPED_TRACE(spelling.toStdString());
        const QUrl other = QUrl::fromLocalFile(folder.path() + u'/' + spelling);
        EXPECT_EQ(coordinator.findDocument(other), first);
        EXPECT_EQ(test::await(coordinator.openDocument(other)), first);
        EXPECT_EQ(test::await(coordinator.openExternalDocument(other)), first);
    }
    // The thumbnail of the first open is drawn on a worker: counted once it is done.
    test::await(recents.thumbnailsDrawn(std::chrono::seconds(10)));
    EXPECT_EQ(reads, 1) << "the file was read again";
    EXPECT_EQ(coordinator.openDocuments().size(), 1);
    EXPECT_TRUE(first->isDirty());
    // The document keeps the spelling it was opened by; the recent files hold it once.
    EXPECT_EQ(first->fileURL(), url);
    EXPECT_EQ(recents.recentFiles().size(), 1);

    // Opened through the link first, it is found by its plain path too.
    const QUrl second = packageAt(QStringLiteral("b/second.ovrn"), QStringLiteral("Second"));
    const QUrl secondLinked = QUrl::fromLocalFile(folder.filePath(QStringLiteral("linked/second.ovrn")));
    auto opened = test::await(coordinator.openDocument(secondLinked));
    EXPECT_EQ(opened->fileURL(), secondLinked);
    EXPECT_EQ(coordinator.findDocument(second), opened);
    EXPECT_EQ(coordinator.findDocument(QUrl::fromLocalFile(folder.filePath(QStringLiteral("linked/third.ovrn")))), nullptr);
    // The recent list's upkeep of the opens ends before the list and the files go.
    test::await(recents.settled());
}

TEST_F(DocumentTest, ADotDotAfterALinkedFolderLeadsWhereTheSystemTakesIt)
{
    // base/jump is a link to base/real/deep: the system takes base/jump/../t.ovrn to be
    // base/real/t.ovrn, never the file beside the link.
    QDir(folder.path()).mkpath(QStringLiteral("real/deep"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real/deep")), folder.filePath(QStringLiteral("jump"))));
    const QUrl beside = packageAt(QStringLiteral("t.ovrn"), QStringLiteral("Beside"));
    packageAt(QStringLiteral("real/t.ovrn"), QStringLiteral("Deep"));
    DocumentCoordinator coordinator;
    auto besideDocument = test::await(coordinator.openDocument(beside));

    const QUrl roundabout = QUrl::fromLocalFile(folder.filePath(QStringLiteral("jump/../t.ovrn")));
    EXPECT_EQ(coordinator.findDocument(roundabout), nullptr);
    auto deep = test::await(coordinator.openDocument(roundabout));
    EXPECT_EQ(deep->presentation().title, QStringLiteral("Deep"));
    EXPECT_EQ(coordinator.openDocuments().size(), 2);
    EXPECT_EQ(coordinator.findDocument(QUrl::fromLocalFile(folder.filePath(QStringLiteral("real/t.ovrn")))), deep);
    EXPECT_EQ(coordinator.findDocument(beside), besideDocument);

    // The same for a file still to be written.
    coordinator.addDocument(PresentationDocument::make(makePresentation(QStringLiteral("New")),
                                                       QUrl::fromLocalFile(folder.filePath(QStringLiteral("new.ovrn")))));
    EXPECT_EQ(coordinator.findDocument(QUrl::fromLocalFile(folder.filePath(QStringLiteral("jump/../new.ovrn")))), nullptr);
    EXPECT_NE(coordinator.findDocument(QUrl::fromLocalFile(folder.filePath(QStringLiteral("jump/../../new.ovrn")))), nullptr);
}

TEST_F(DocumentTest, AnOpenPresentationFollowsItsFolderRenamedAndNeverMakesAGoneOneAgain)
{
    QDir(folder.path()).mkdir(QStringLiteral("talks"));
    const QUrl aUrl = packageAt(QStringLiteral("talks/a.ovrn"), QStringLiteral("A"));
    const QUrl bUrl = packageAt(QStringLiteral("talks/b.ovrn"), QStringLiteral("B"));
    DocumentCoordinator coordinator;
    auto a = test::await(coordinator.openDocument(aUrl));
    auto b = test::await(coordinator.openDocument(bUrl));
    const auto edit = [](const PresentationDocument::Pointer& document, const QString& title) {
        Presentation edited = document->presentation();
        edited.title = title;
        document->setPresentation(edited);
        document->setDirty(true);
    };
    edit(a, QStringLiteral("A edited"));
    edit(b, QStringLiteral("B edited"));
    // Renamed in a file manager while both are open with unsaved changes.
    ASSERT_TRUE(QDir(folder.path()).rename(QStringLiteral("talks"), QStringLiteral("talks 2025")));
    const QString moved = folder.filePath(QStringLiteral("talks 2025"));
    const QUrl aMoved = QUrl::fromLocalFile(moved + QStringLiteral("/a.ovrn"));
    const QUrl bMoved = QUrl::fromLocalFile(moved + QStringLiteral("/b.ovrn"));

    // The autosave, Save and Save All follow the files there; the old folder is never made again.
    a->startAutoSaveTimer(0.02);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a->isDirty(); }, 10000));
    a->startAutoSaveTimer(3600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a->isLoading(); }, 10000));
    EXPECT_EQ(a->fileURL(), aMoved);
    EXPECT_EQ(OvrnFileManager::loadPresentation(aMoved).title, QStringLiteral("A edited"));
    edit(a, QStringLiteral("A again"));
    test::await(a->save());
    EXPECT_EQ(OvrnFileManager::loadPresentation(aMoved).title, QStringLiteral("A again"));
    test::await(coordinator.saveAllDocuments());
    EXPECT_FALSE(b->isDirty());
    EXPECT_EQ(b->fileURL(), bMoved);
    EXPECT_EQ(OvrnFileManager::loadPresentation(bMoved).title, QStringLiteral("B edited"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("talks"))));
    EXPECT_EQ(QDir(moved).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("a.ovrn"), QStringLiteral("b.ovrn")}));

    // Opened by a newer path, the open document comes forward and follows its file there.
    ASSERT_TRUE(QDir(folder.path()).rename(QStringLiteral("talks 2025"), QStringLiteral("talks 2026")));
    const QUrl bLater = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talks 2026/b.ovrn")));
    EXPECT_EQ(test::await(coordinator.openExternalDocument(bLater)), b);
    EXPECT_EQ(coordinator.openDocuments().size(), 2);
    EXPECT_EQ(b->fileURL(), bLater);

    // Deleted with its folder (as a move to another disk does, which copies and deletes): its
    // saves, autosave first, fail and say why; the edits stay, no folder is made again and
    // nothing is written anywhere.
    edit(a, QStringLiteral("A last"));
    ASSERT_TRUE(QDir(folder.filePath(QStringLiteral("talks 2026"))).removeRecursively());
    const auto nothingWritten = [&] {
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_TRUE(a->isDirty());
        EXPECT_EQ(a->presentation().title, QStringLiteral("A last"));
        EXPECT_EQ(a->fileURL(), aMoved);
    };
    a->startAutoSaveTimer(0.02);
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->errorMessage().has_value(); }, 10000));
    a->startAutoSaveTimer(3600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a->isLoading(); }, 10000));
    const QString message = *a->errorMessage();
    EXPECT_TRUE(message.startsWith(QStringLiteral("The folder \u201ctalks 2025\u201d that held \u201ca.ovrn\u201d is no longer there")))
        << message.toStdString();
    nothingWritten();
    try {
        test::await(a->save());
        ADD_FAILURE() << "saved into a folder that is gone";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.kind(), DocumentError::Kind::folderGone);
        EXPECT_EQ(error.message(), message);
    }
    nothingWritten();
    test::await(coordinator.saveAllDocuments());
    nothingWritten();

    // Saved elsewhere, it is written there.
    const QUrl elsewhere = QUrl::fromLocalFile(folder.filePath(QStringLiteral("elsewhere.ovrn")));
    test::await(a->saveAs(elsewhere));
    EXPECT_FALSE(a->isDirty());
    EXPECT_EQ(OvrnFileManager::loadPresentation(elsewhere).title, QStringLiteral("A last"));
}

// A file renamed or moved within its disk while it is open: its saves follow it there and never
// make the old name again, and it keeps the mode the person gave it. Moved to another disk
// (copied, then deleted), it is a file deleted from under the window, written again at its path
// with the mode it had by the person's save, never by the autosave. Moved away with another file put at its old name (a tool's new version),
// it is not followed: the file there is another program's.
// Renamed or moved while it is open, with no save since: the document names the file where it
// is now (the window's title, Show in Folder and the recent files use it) as soon as it moves.
// Deleted, or moved away with another file put at its name, it keeps its path; deleted (or moved
// to another disk, which copies and deletes), it says so.
TEST_F(DocumentTest, AnOpenDocumentFollowsItsFileRenamedOrMovedBeforeAnySave)
{
    const struct {
        const char* what;
        std::function<void(const QString& place)> move;
        QString now; // relative to the case's folder; empty where it keeps its path
        bool gone = false; // where it keeps its path: whether it says its file is gone
    } cases[] = {
        {"renamed", [](const QString& place) { ASSERT_TRUE(QDir(place).rename("talks/Talk.ovrn", "talks/Talk final.ovrn")); },
         QStringLiteral("talks/Talk final.ovrn")},
        {"moved into another folder",
         [](const QString& place) { ASSERT_TRUE(QDir(place).rename("talks/Talk.ovrn", "archive/Talk.ovrn")); },
         QStringLiteral("archive/Talk.ovrn")},
        {"its folder renamed", [](const QString& place) { ASSERT_TRUE(QDir(place).rename("talks", "talks 2026")); },
         QStringLiteral("talks 2026/Talk.ovrn")},
        {"deleted", [](const QString& place) { ASSERT_TRUE(QFile::remove(place + "/talks/Talk.ovrn")); }, QString(), true},
        {"moved to another disk",
         [](const QString& place) {
             ASSERT_TRUE(QFile::copy(place + "/talks/Talk.ovrn", place + "/archive/Talk.ovrn"));
             ASSERT_TRUE(QFile::remove(place + "/talks/Talk.ovrn"));
         },
         QString(), true},
        {"moved away with another file put at its name",
         [](const QString& place) {
             ASSERT_TRUE(QDir(place).rename("talks/Talk.ovrn", "archive/Talk.ovrn"));
             OvrnFileManager::savePresentation(makePresentation(QStringLiteral("Other")),
                                               QUrl::fromLocalFile(place + "/talks/Talk.ovrn"));
         },
         QString()},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString place = folder.filePath(QStringLiteral("open %1").arg(++number));
        QDir(place).mkpath(QStringLiteral("talks"));
        QDir(place).mkpath(QStringLiteral("archive"));
        const QUrl url = QUrl::fromLocalFile(place + QStringLiteral("/talks/Talk.ovrn"));
        OvrnFileManager::savePresentation(makePresentation(QStringLiteral("Talk")), url);
        DocumentCoordinator coordinator;
        auto talk = test::await(coordinator.openDocument(url));
        // Its file is watched a moment after the open, on the watcher's thread.
        test::await(FileWatcher::shared().settled());
        const auto entryOf = [](const QUrl& file) {
            for (const RecentFilesManager::RecentFile& entry : RecentFilesManager::shared().recentFiles())
                if (entry.url == file)
                    return std::optional(entry);
            return std::optional<RecentFilesManager::RecentFile>();
        };
        const std::optional<RecentFilesManager::RecentFile> entry = entryOf(url);
        ASSERT_TRUE(entry);
        QSignalSpy urls(talk.get(), &PresentationDocument::fileURLChanged);
        QSignalSpy checks(talk.get(), &PresentationDocument::fileChecked);
        c.move(place);
        if (c.now.isEmpty()) {
            // Once it has looked at its file after the move.
            ASSERT_TRUE(QTest::qWaitFor([&] { return checks.size() > 0; }, 5000));
            EXPECT_EQ(noticeOf(*talk), c.gone ? std::optional(DocumentError::Kind::fileGone) : std::nullopt);
            EXPECT_EQ(urls.size(), 0);
            EXPECT_EQ(talk->fileURL(), url);
            continue;
        }
        const QUrl now = QUrl::fromLocalFile(place + u'/' + c.now);
        ASSERT_TRUE(QTest::qWaitFor([&] { return talk->fileURL() == now; }, 5000));
        EXPECT_EQ(urls.size(), 1);
        EXPECT_FALSE(talk->isDirty());
        std::optional<RecentFilesManager::RecentFile> renamed = entryOf(now);
        ASSERT_TRUE(renamed);
        EXPECT_TRUE(renamed->bookmarkData);
        renamed->url = entry->url;
        renamed->bookmarkData = entry->bookmarkData;
        EXPECT_EQ(renamed, entry) << "the same entry, its id, title, date and thumbnail kept";
        EXPECT_EQ(RecentDocuments::recentDocumentURLs().value(0), now);
        // Still followed from there, and saved there.
        ASSERT_TRUE(QFile::rename(now.toLocalFile(), place + QStringLiteral("/Talk again.ovrn")));
        const QUrl again = QUrl::fromLocalFile(place + QStringLiteral("/Talk again.ovrn"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return talk->fileURL() == again; }, 5000));
        // Its old names are gone from the recent lists, which name it once.
        const QList<QUrl> recent = RecentDocuments::recentDocumentURLs();
        EXPECT_EQ(recent.count(again), 1);
        EXPECT_FALSE(recent.contains(url));
        EXPECT_FALSE(recent.contains(now));
        editAuthor(talk, QStringLiteral("Mine"));
        test::await(talk->save());
        EXPECT_EQ(OvrnFileManager::loadPresentation(again).author, QStringLiteral("Mine"));
        EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
        EXPECT_FALSE(QFileInfo::exists(now.toLocalFile()));
    }
}

// Put in a trash folder, or given the hidden name a network or user-space file system gives a file
// deleted while it is open, an open document's file was deleted: the document keeps its path and
// says so, once, and its next save writes its path again, leaving the trashed file as it was. One
// opened from the trash follows its file renamed there or taken out of it.
TEST_F(DocumentTest, AFileMovedToTheTrashIsDeletedFromUnderItsDocument)
{
    const struct {
        const char* what;
        QString from; // relative to the case's folder, whose "share" is the user's data folder
        QString to;
        bool followed;
    } cases[] = {
        {"put in the trash", QStringLiteral("Talk.ovrn"), QStringLiteral("share/Trash/files/Talk.ovrn"), false},
        {"renamed to NFS's name of a deleted file", QStringLiteral("Talk.ovrn"), QStringLiteral(".nfs000000000004a2c100000001"), false},
        {"renamed to FUSE's name of a deleted file", QStringLiteral("Talk.ovrn"), QStringLiteral(".fuse_hidden0000001a00000002"), false},
        {"opened from the trash, renamed there", QStringLiteral("share/Trash/files/Talk.ovrn"),
         QStringLiteral("share/Trash/files/Talk 2.ovrn"), true},
        {"opened from the trash, taken out of it", QStringLiteral("share/Trash/files/Talk.ovrn"), QStringLiteral("Talk.ovrn"), true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString place = folder.filePath(QStringLiteral("trash %1").arg(++number));
        QDir(place).mkpath(QStringLiteral("share/Trash/files"));
        test::ScopedVariable dataHome("XDG_DATA_HOME", QFile::encodeName(place + QStringLiteral("/share")));
        const QUrl from = QUrl::fromLocalFile(place + u'/' + c.from);
        const QUrl to = QUrl::fromLocalFile(place + u'/' + c.to);
        OvrnFileManager::savePresentation(makePresentation(QStringLiteral("Talk")), from);
        DocumentCoordinator coordinator;
        auto talk = test::await(coordinator.openDocument(from));
        test::await(FileWatcher::shared().settled());
        QSignalSpy notices(talk.get(), &PresentationDocument::saveNoticeChanged);
        QSignalSpy checks(talk.get(), &PresentationDocument::fileChecked);
        ASSERT_TRUE(QFile::rename(from.toLocalFile(), to.toLocalFile()));
        if (c.followed) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return talk->fileURL() == to; }, 5000));
            EXPECT_FALSE(talk->saveNotice());
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return talk->saveNotice().has_value(); }, 5000));
        EXPECT_EQ(talk->saveNotice()->kind(), DocumentError::Kind::fileGone);
        EXPECT_EQ(talk->saveNotice()->message(),
                  QStringLiteral("\u201cTalk.ovrn\u201d was deleted or moved to another disk. Saving writes it again here."));
        EXPECT_EQ(talk->fileURL(), from);

        // Said once: a later look at its folder says nothing more.
        const qsizetype looked = checks.size();
        test::writeAll(place + QStringLiteral("/Notes.txt"), "notes");
        ASSERT_TRUE(QTest::qWaitFor([&] { return checks.size() > looked; }, 5000));
        EXPECT_EQ(notices.size(), 1);

        // Saved: its own path is written again, the trashed file stays as it was, and the notice goes.
        const QByteArray trashed = test::readAll(to.toLocalFile());
        editAuthor(talk, QStringLiteral("Mine"));
        test::await(talk->save());
        EXPECT_EQ(OvrnFileManager::loadPresentation(from).author, QStringLiteral("Mine"));
        EXPECT_TRUE(test::readAll(to.toLocalFile()) == trashed);
        EXPECT_EQ(talk->fileURL(), from);
        EXPECT_FALSE(talk->saveNotice());
        EXPECT_EQ(notices.size(), 2);
    }
}

// An edited document whose file was deleted or put in the trash never writes it again behind the
// person's back: its autosave writes nothing however often it ticks, also when it comes before
// the look that finds the file gone, and the log says once for each edit that it waits. The
// document stays edited and keeps saying that its file is gone, until the person's own save
// writes it again at its path.
TEST_F(DocumentTest, TheAutosaveNeverWritesAgainAFileDeletedFromUnderIt)
{
    int number = 0;
    for (const bool trashed : {false, true}) {
        SCOPED_TRACE(trashed ? "put in the trash" : "deleted");
        const QString place = folder.filePath(QStringLiteral("gone %1").arg(++number));
        QDir(place).mkpath(QStringLiteral("share/Trash/files"));
        test::ScopedVariable dataHome("XDG_DATA_HOME", QFile::encodeName(place + QStringLiteral("/share")));
        const QString path = place + QStringLiteral("/Talk.ovrn");
        const QUrl url = QUrl::fromLocalFile(path);
        OvrnFileManager::savePresentation(makePresentation(QStringLiteral("Talk")), url);
        DocumentCoordinator coordinator;
        auto talk = test::await(coordinator.openDocument(url));
        editAuthor(talk, QStringLiteral("Mine"));
        if (trashed) {
            ASSERT_TRUE(QFile::rename(path, place + QStringLiteral("/share/Trash/files/Talk.ovrn")));
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
        const auto leftDeleted = [&](const QString& author) {
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_TRUE(talk->isDirty());
            EXPECT_EQ(talk->presentation().author, author);
            EXPECT_EQ(noticeOf(*talk), DocumentError::Kind::fileGone);
        };

        // An autosave at once, before anything has looked at the file.
        try {
            test::await(talk->save(PresentationDocument::Origin::autosave));
            ADD_FAILURE() << "the autosave wrote the deleted file again";
        } catch (const DocumentError& error) {
            EXPECT_EQ(error.kind(), DocumentError::Kind::fileGone);
        }
        leftDeleted(QStringLiteral("Mine"));

        // The timer ticking, once the look has found the file gone too; then again after an edit.
        QStringList logged;
        for (const QString& author : {QStringLiteral("Mine"), QStringLiteral("Mine again")}) {
            editAuthor(talk, author);
            {
                test::CapturedOutput output;
                talk->startAutoSaveTimer(0.01);
                QSignalSpy ticks(talk->autoSaveTimer(), &QTimer::timeout);
                const bool ticked = QTest::qWaitFor([&] { return ticks.size() >= 10; }, 10000);
                talk->startAutoSaveTimer(3600);
                const bool ended = QTest::qWaitFor([&] { return !talk->isLoading(); }, 10000);
                logged += output.lines();
                ASSERT_TRUE(ticked && ended);
            }
            leftDeleted(author);
        }
        const QString waiting = QStringLiteral("AUTOSAVE: Not written: ") + path
            + QStringLiteral(": the file was deleted or moved to another disk");
        EXPECT_EQ(logged.filter(waiting).size(), 2) << "once for each edit: " << logged.join(u'\n').toStdString();

        // The person's save writes it again, at its own path.
        test::await(talk->save());
        EXPECT_EQ(OvrnFileManager::loadPresentation(url).author, QStringLiteral("Mine again"));
        EXPECT_FALSE(talk->isDirty());
        EXPECT_FALSE(talk->saveNotice());
    }
}

// Every open document watches its file through the one watcher of the process: the system gives
// each user few (128 inotify instances on Linux), and no document, nor its saves, costs one. As
// some close, the others, in the same folder, still follow their files renamed.
TEST_F(DocumentTest, OpenDocumentsShareOneWatcherOfTheSystem)
{
    const auto watchers = [] {
        const QDir descriptors(QStringLiteral("/proc/self/fd"));
        int count = 0;
        for (const QFileInfo& link : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            count += link.symLinkTarget().endsWith(QStringLiteral("anon_inode:inotify"));
        return count;
    };
    QList<QUrl> urls;
    for (int number = 0; number < 20; ++number)
        urls.append(packageAt(QStringLiteral("Talk %1.ovrn").arg(number), QStringLiteral("Talk %1").arg(number)));
    const int before = watchers();
    DocumentCoordinator coordinator;
    QList<PresentationDocument::Pointer> documents;
    for (const QUrl& url : urls)
        documents.append(test::await(coordinator.openDocument(url)));
    EXPECT_LE(watchers() - before, 1);
    for (const PresentationDocument::Pointer& document : documents.mid(0, 5)) {
        editAuthor(document, QStringLiteral("Mine"));
        test::await(document->save());
    }
    EXPECT_LE(watchers() - before, 1);

    for (const PresentationDocument::Pointer& document : documents.mid(0, 10))
        coordinator.closeDocument(document);
    for (int number = 10; number < 20; ++number) {
        const QUrl renamed = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Renamed %1.ovrn").arg(number)));
        ASSERT_TRUE(QFile::rename(urls[number].toLocalFile(), renamed.toLocalFile()));
        // Each rename sends every document of the folder to look at it: on a busy machine that
        // takes a while.
        EXPECT_TRUE(QTest::qWaitFor([&] { return documents[number]->fileURL() == renamed; }, 30000)) << number;
    }
}

TEST_F(DocumentTest, ASaveFollowsItsFileRenamedOrMovedAndKeepsItsMode)
{
    enum class Outcome { followed, writtenAgain, notWrittenOver };
    const struct {
        const char* what;
        QString to;
        std::function<void(const QString& from, const QString& to)> move;
        Outcome outcome;
    } cases[] = {
        {"renamed", QStringLiteral("Talk final.ovrn"),
         [](const QString& from, const QString& to) { ASSERT_TRUE(QFile::rename(from, to)); }, Outcome::followed},
        {"moved into another folder", QStringLiteral("archive/Talk.ovrn"),
         [](const QString& from, const QString& to) { ASSERT_TRUE(QFile::rename(from, to)); }, Outcome::followed},
        {"moved to another disk", QStringLiteral("archive/Talk.ovrn"),
         [](const QString& from, const QString& to) {
             ASSERT_TRUE(QFile::copy(from, to));
             ASSERT_TRUE(QFile::remove(from));
         },
         Outcome::writtenAgain},
        {"moved away with another file put in its place", QStringLiteral("Talk final.ovrn"),
         [](const QString& from, const QString& to) {
             ASSERT_TRUE(QFile::rename(from, to));
             OvrnFileManager::savePresentation(makePresentation(QStringLiteral("Other")), QUrl::fromLocalFile(from));
         },
         Outcome::notWrittenOver},
    };
    int number = 0;
    for (const auto& c : cases) {
        for (const bool autosave : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (autosave ? ", autosave" : ", save"));
            const QString place = folder.filePath(QStringLiteral("case %1").arg(++number));
            QDir(place).mkpath(QStringLiteral("archive"));
            DocumentCoordinator coordinator;
            const QUrl url = QUrl::fromLocalFile(place + QStringLiteral("/Talk.ovrn"));
            OvrnFileManager::savePresentation(makePresentation(QStringLiteral("Talk")), url);
            // Made private by the person.
            ASSERT_EQ(::chmod(QFile::encodeName(url.toLocalFile()).constData(), 0600), 0);
            auto talk = test::await(coordinator.openDocument(url));
            const QString to = place + u'/' + c.to;
            c.move(url.toLocalFile(), to);
            const QByteArray atOldName = test::readAll(url.toLocalFile());
            const QByteArray atNewName = test::readAll(to);
            editAuthor(talk, QStringLiteral("Mine"));
            QSignalSpy urls(talk.get(), &PresentationDocument::fileURLChanged);
            test::ScriptedPrompter prompter({1});
            ScopedShared<Prompter> installed(prompter);
            if (autosave)
                autosaveTicks(*talk);
            else if (c.outcome == Outcome::notWrittenOver)
                EXPECT_THROW(test::await(talk->save()), DocumentError);
            else
                test::await(talk->save());
            // Gone from its disk, it is written again by the person's save alone.
            if (autosave && c.outcome == Outcome::writtenAgain) {
                EXPECT_FALSE(QFileInfo::exists(url.toLocalFile())) << "the autosave wrote the moved file again";
                EXPECT_TRUE(talk->isDirty());
                EXPECT_EQ(noticeOf(*talk), DocumentError::Kind::fileGone);
                test::await(talk->save());
            }

            const QString written = c.outcome == Outcome::followed ? to : url.toLocalFile();
            if (c.outcome == Outcome::notWrittenOver) {
                EXPECT_TRUE(talk->isDirty());
                EXPECT_EQ(noticeOf(*talk), DocumentError::Kind::changedElsewhere);
                EXPECT_TRUE(test::readAll(url.toLocalFile()) == atOldName);
                EXPECT_TRUE(test::readAll(to) == atNewName);
                EXPECT_EQ(talk->fileURL(), url);
                continue;
            }
            EXPECT_FALSE(talk->isDirty());
            EXPECT_TRUE(prompter.asked.isEmpty());
            EXPECT_EQ(OvrnFileManager::loadPresentation(QUrl::fromLocalFile(written)).author, QStringLiteral("Mine"));
            EXPECT_EQ(statusOf(written).st_mode & 0777, 0600u);
            EXPECT_EQ(talk->fileURL(), QUrl::fromLocalFile(written));
            EXPECT_EQ(urls.size(), c.outcome == Outcome::followed ? 1 : 0);
            if (c.outcome == Outcome::followed) {
                EXPECT_FALSE(QFileInfo::exists(url.toLocalFile())) << "the old name was made again";
                // The next save goes there too, and it is found there.
                editAuthor(talk, QStringLiteral("Mine again"));
                test::await(talk->save());
                EXPECT_EQ(OvrnFileManager::loadPresentation(QUrl::fromLocalFile(to)).author, QStringLiteral("Mine again"));
                EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
                EXPECT_EQ(coordinator.findDocument(QUrl::fromLocalFile(to)), talk);
            } else {
                EXPECT_TRUE(test::readAll(to) == atNewName) << "the copy on the other disk was written";
            }
        }
    }
}

TEST_F(DocumentTest, ANewFileWhereAnOpenOneWasDeletedIsAnotherPresentation)
{
    QDir(folder.path()).mkdir(QStringLiteral("talks"));
    const QUrl alphaUrl = packageAt(QStringLiteral("talks/Alpha.ovrn"), QStringLiteral("Alpha"));
    DocumentCoordinator coordinator;
    auto alpha = test::await(coordinator.openDocument(alphaUrl));

    // Written in place by another program, it is still the file at its path.
    {
        QFile file(alphaUrl.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n");
    }
    const QUrl roundabout = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talks/../talks/Alpha.ovrn")));
    EXPECT_EQ(test::await(coordinator.openDocument(roundabout)), alpha);
    // Its first save below asks before writing over that change; "Replace".
    test::ScriptedPrompter prompter({0});
    ScopedShared<Prompter> installed(prompter);

    // Deleted in a file manager, then other presentations copied into its folder with Alpha's
    // modification time and size, as `cp -p` or a sync tool leaves them. The system hands the
    // lowest free inode to each new file; Alpha's is not free: the open document holds its file,
    // deleted or not, so no new file gets its inode, and none is taken for it.
    test::await(alpha->save());
    const QByteArray betaBytes = lookalikePackage(*alpha, QStringLiteral("Bravo"), folder.filePath(QStringLiteral("Bravo.ovrn")));
    const struct stat freed = statusOf(alphaUrl.toLocalFile());
    ASSERT_TRUE(QFile::remove(alphaUrl.toLocalFile()));
    QList<QUrl> copies;
    for (int copy = 0; copy < 50; ++copy) {
        const QString made = folder.filePath(QStringLiteral("talks/Bravo %1.ovrn").arg(copy));
        test::writeAll(made, betaBytes);
        setModified(made, freed.st_mtim);
        EXPECT_NE(statusOf(made).st_ino, freed.st_ino) << "a new file was given the inode of the open one";
        copies.append(QUrl::fromLocalFile(made));
    }
    EXPECT_EQ(prompter.asked.size(), 1);
    for (const QUrl& copy : copies)
        EXPECT_EQ(coordinator.findDocument(copy), nullptr);
    const QUrl betaUrl = copies.first();
    Presentation edited = alpha->presentation();
    edited.title = QStringLiteral("Alpha edited");
    alpha->setPresentation(edited);
    alpha->setDirty(true);

    // Opening the new file opens it, and Alpha's saves never reach it.
    EXPECT_EQ(coordinator.findDocument(betaUrl), nullptr);
    auto beta = test::await(coordinator.openDocument(betaUrl));
    EXPECT_NE(beta, alpha);
    EXPECT_EQ(beta->presentation().title, QStringLiteral("Bravo"));
    EXPECT_EQ(alpha->fileURL(), alphaUrl);
    EXPECT_EQ(coordinator.openDocuments().size(), 2);
    test::await(alpha->save());
    EXPECT_TRUE(test::readAll(betaUrl.toLocalFile()) == betaBytes) << "Alpha's save wrote over the new file";
    EXPECT_EQ(OvrnFileManager::loadPresentation(alphaUrl).title, QStringLiteral("Alpha edited"));
    EXPECT_EQ(prompter.asked.size(), 1);
}

TEST_F(DocumentTest, ASaveNeverWritesOverAFileAnotherProgramChanged)
{
    // What another program did to Alpha's file while Alpha was open with unsaved changes: put
    // another presentation in its place (`rm`, then `cp -p`: a new file with Alpha's time and
    // size), wrote another into it in place (the same inode, time set back), or deleted it.
    enum class Change { replaced, rewrittenInPlace, deleted };
    enum class Saving { save, autosave, saveAll };
    const QString question = QStringLiteral("\u201cAlpha\u201d was changed by another program since you opened it.");
    int number = 0;
    for (const Change change : {Change::replaced, Change::rewrittenInPlace, Change::deleted}) {
        for (const Saving saving : {Saving::save, Saving::autosave, Saving::saveAll}) {
            const QString name = QStringLiteral("change %1, saving %2").arg(int(change)).arg(int(saving));
            SCOPED_TRACE(name.toStdString());
            const QString place = QStringLiteral("case %1").arg(++number);
            QDir(folder.path()).mkpath(place + QStringLiteral("/talks"));
            DocumentCoordinator coordinator;
            auto alpha = test::await(coordinator.openDocument(packageAt(place + QStringLiteral("/talks/Alpha.ovrn"), QStringLiteral("Alpha"))));
            auto beta = test::await(coordinator.openDocument(packageAt(place + QStringLiteral("/Beta.ovrn"), QStringLiteral("Beta"))));
            // No autosave but the one a case asks for: on a busy machine the setting's would come
            // between the change and the save.
            alpha->startAutoSaveTimer(3600);
            beta->startAutoSaveTimer(3600);
            const QString path = alpha->fileURL()->toLocalFile();
            const QByteArray other = lookalikePackage(*alpha, QStringLiteral("Other"), folder.filePath(place + QStringLiteral("/Other.ovrn")));
            QSignalSpy notices(alpha.get(), &PresentationDocument::saveNoticeChanged);
            const auto edit = [](const PresentationDocument::Pointer& document, const QString& author) {
                Presentation edited = document->presentation();
                edited.author = author;
                document->setPresentation(edited);
                document->setDirty(true);
            };
            edit(alpha, QStringLiteral("Mine"));
            edit(beta, QStringLiteral("Mine"));

            const struct stat before = statusOf(path);
            switch (change) {
            case Change::replaced:
                ASSERT_TRUE(QFile::remove(path));
                test::writeAll(path, other);
                setModified(path, before.st_mtim);
                break;
            case Change::rewrittenInPlace:
                test::writeAll(path, other);
                setModified(path, before.st_mtim);
                ASSERT_EQ(statusOf(path).st_ino, before.st_ino);
                break;
            case Change::deleted:
                ASSERT_TRUE(QFile::remove(path));
                break;
            }

            // Cancel, then Replace.
            test::ScriptedPrompter prompter({1, 0});
            ScopedShared<Prompter> installed(prompter);
            // The person's Save; gives the kind of the failure it threw, if any.
            const auto saveAsked = [&]() -> std::optional<DocumentError::Kind> {
                try {
                    test::await(alpha->save());
                } catch (const DocumentError& error) {
                    return error.kind();
                }
                return std::nullopt;
            };
            // Saves as `saving` says; gives the kind of the failure it threw, if any.
            const auto save = [&]() -> std::optional<DocumentError::Kind> {
                switch (saving) {
                case Saving::save:
                    return saveAsked();
                case Saving::autosave: {
                    // Until it writes, or for several ticks: the first that finds the change says
                    // so, the later ones nothing more.
                    QSignalSpy saves(alpha.get(), &PresentationDocument::saved);
                    QSignalSpy loading(alpha.get(), &PresentationDocument::loadingChanged);
                    alpha->startAutoSaveTimer(0.01);
                    EXPECT_TRUE(QTest::qWaitFor([&] { return saves.size() > 0 || loading.size() >= 8; }, 10000));
                    alpha->startAutoSaveTimer(3600);
                    EXPECT_TRUE(QTest::qWaitFor([&] { return !alpha->isLoading(); }, 10000));
                    break;
                }
                case Saving::saveAll:
                    test::await(coordinator.saveAllDocuments());
                    break;
                }
                return std::nullopt;
            };

            if (change == Change::deleted) {
                // A save the person asked for writes it again, as before it was deleted, without a
                // question. An autosave leaves it deleted, and says so, until they save.
                EXPECT_EQ(save(), std::nullopt);
                if (saving == Saving::autosave) {
                    EXPECT_FALSE(QFileInfo::exists(path)) << "the autosave wrote the deleted file again";
                    EXPECT_TRUE(alpha->isDirty());
                    EXPECT_EQ(noticeOf(*alpha), DocumentError::Kind::fileGone);
                    EXPECT_EQ(saveAsked(), std::nullopt);
                }
                EXPECT_TRUE(prompter.asked.isEmpty());
                EXPECT_FALSE(alpha->isDirty());
                EXPECT_EQ(OvrnFileManager::loadPresentation(*alpha->fileURL()).author, QStringLiteral("Mine"));
                EXPECT_EQ(notices.size(), saving == Saving::autosave ? 2 : 0);
                continue;
            }

            // Not written over: a save the person asked for asks first, and Cancel leaves the
            // other file as it is and the changes unsaved; an autosave asks nothing.
            const std::optional<DocumentError::Kind> failure = save();
            EXPECT_EQ(failure, saving == Saving::save ? std::optional(DocumentError::Kind::changedElsewhere) : std::nullopt);
            EXPECT_TRUE(test::readAll(path) == other) << "the other program's file was written over";
            EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Alpha.ovrn")})
                << "a partial file was left behind";
            EXPECT_TRUE(alpha->isDirty());
            EXPECT_EQ(alpha->saveNotice() ? std::optional(alpha->saveNotice()->kind()) : std::nullopt, DocumentError::Kind::changedElsewhere);
            EXPECT_EQ(notices.size(), 1);
            EXPECT_EQ(alpha->errorMessage(), DocumentError::changedElsewhere(*alpha->fileURL()).message());
            if (saving == Saving::autosave) {
                EXPECT_TRUE(prompter.asked.isEmpty());
                // The person saves: asked, they cancel (the prompter's first answer).
                EXPECT_EQ(saveAsked(), DocumentError::Kind::changedElsewhere);
                EXPECT_TRUE(test::readAll(path) == other);
                EXPECT_EQ(notices.size(), 1);
            }
            ASSERT_EQ(prompter.asked.size(), 1);
            const Alert& alert = prompter.asked.first();
            EXPECT_EQ(alert.style, Alert::Style::warning);
            EXPECT_EQ(alert.message, question);
            EXPECT_EQ(alert.buttons, QStringList({QStringLiteral("Replace"), QStringLiteral("Cancel")}));
            EXPECT_EQ(alert.defaultButton, 1);
            // The person's Cancel stops Save All too: the documents after it are left unsaved.
            EXPECT_TRUE(beta->isDirty());

            // Replace writes this window's version; the file written is its own again, so the
            // next save writes without a question.
            EXPECT_EQ(saving == Saving::autosave ? saveAsked() : save(), std::nullopt);
            EXPECT_EQ(prompter.asked.size(), 2);
            EXPECT_FALSE(alpha->isDirty());
            EXPECT_FALSE(alpha->saveNotice());
            EXPECT_FALSE(alpha->errorMessage());
            EXPECT_EQ(notices.size(), 2);
            EXPECT_EQ(OvrnFileManager::loadPresentation(*alpha->fileURL()).author, QStringLiteral("Mine"));
            edit(alpha, QStringLiteral("Mine again"));
            EXPECT_EQ(save(), std::nullopt);
            EXPECT_EQ(prompter.asked.size(), 2);
            EXPECT_EQ(OvrnFileManager::loadPresentation(*alpha->fileURL()).author, QStringLiteral("Mine again"));
        }
    }
}

// The question whether to write over another program's file is asked the way the document's
// caller hands in (its window places it), else by the shared prompter.
TEST_F(DocumentTest, TheReplaceQuestionIsAskedAsTheCallerHandsItIn)
{
    test::ScriptedPrompter prompter({0});
    ScopedShared<Prompter> installed(prompter);
    DocumentCoordinator coordinator;
    auto alpha = test::await(coordinator.openDocument(packageAt(QStringLiteral("Alpha.ovrn"), QStringLiteral("Alpha"))));
    const QString path = alpha->fileURL()->toLocalFile();
    const QByteArray other = lookalikePackage(*alpha, QStringLiteral("Other"), folder.filePath(QStringLiteral("Other.ovrn")));
    ASSERT_TRUE(QFile::remove(path));
    test::writeAll(path, other);
    Presentation edited = alpha->presentation();
    edited.author = QStringLiteral("Mine");
    alpha->setPresentation(edited);
    alpha->setDirty(true);

    QList<Alert> handedIn;
    alpha->setAsk([&](Alert alert) -> QCoro::Task<int> {
        handedIn.append(alert);
        co_return 1;
    });
    EXPECT_THROW(test::await(alpha->save()), DocumentError);
    ASSERT_EQ(handedIn.size(), 1);
    EXPECT_EQ(handedIn[0].message, QStringLiteral("\u201cAlpha\u201d was changed by another program since you opened it."));
    EXPECT_EQ(handedIn[0].buttons, QStringList({QStringLiteral("Replace"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(prompter.asked.isEmpty());
    EXPECT_TRUE(test::readAll(path) == other);
}

// Sync tools mark a file they uploaded with an extended attribute, backup tools add hard links,
// a person runs chmod: each changes the file's change time and nothing else. The file is still
// the one the document last read or wrote: its saves write without a question, its autosaves
// without a notice, and it is found by its open.
TEST_F(DocumentTest, AChangeOfAttributesAloneLeavesTheFileItsOwn)
{
    const struct {
        const char* change;
        std::function<void(const QString& path)> make;
    } changes[] = {
        {"a mode", [](const QString& path) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0); }},
        {"an extended attribute",
         [](const QString& path) {
             ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), "user.synced", "1", 1, 0), 0) << std::strerror(errno);
         }},
        {"a hard link",
         [](const QString& path) {
             ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(path + QStringLiteral(".backup")).constData()), 0);
         }},
        {"its times set to what they were", [](const QString& path) { setModified(path, statusOf(path).st_mtim); }},
    };
    int number = 0;
    for (const auto& change : changes) {
        for (const bool autosave : {false, true}) {
            SCOPED_TRACE(std::string(change.change) + (autosave ? ", autosave" : ", save"));
            const QString place = QStringLiteral("case %1").arg(++number);
            QDir(folder.path()).mkpath(place);
            DocumentCoordinator coordinator;
            const QUrl url = packageAt(place + QStringLiteral("/Alpha.ovrn"), QStringLiteral("Alpha"));
            auto alpha = test::await(coordinator.openDocument(url));
            const QString path = url.toLocalFile();
            editAuthor(alpha, QStringLiteral("Mine"));
            test::await(alpha->save());
            editAuthor(alpha, QStringLiteral("Mine again"));
            const struct stat before = statusOf(path);
            change.make(path);
            const struct stat after = statusOf(path);
            ASSERT_EQ(after.st_ino, before.st_ino);
            ASSERT_EQ(after.st_size, before.st_size);
            ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            ASSERT_NE(after.st_ctim.tv_nsec + after.st_ctim.tv_sec * 1000000000, before.st_ctim.tv_nsec + before.st_ctim.tv_sec * 1000000000);

            // Found by its open as the same document, then saved without a question or a notice.
            EXPECT_EQ(test::await(coordinator.openDocument(url)), alpha);
            test::ScriptedPrompter prompter({1});
            ScopedShared<Prompter> installed(prompter);
            QStringList lines;
            {
                test::CapturedOutput output;
                if (autosave)
                    autosaveTicks(*alpha);
                else
                    EXPECT_NO_THROW(test::await(alpha->save()));
                lines = output.lines();
            }
            EXPECT_TRUE(prompter.asked.isEmpty());
            EXPECT_FALSE(alpha->saveNotice());
            EXPECT_FALSE(alpha->isDirty());
            EXPECT_EQ(OvrnFileManager::loadPresentation(url).author, QStringLiteral("Mine again"));
            EXPECT_TRUE(lines.filter(QStringLiteral("Not written over")).isEmpty()) << lines.join(u'\n').toStdString();

            // Another program's change after that is still asked about.
            const QByteArray other = lookalikePackage(*alpha, QStringLiteral("Other"), folder.filePath(place + QStringLiteral("/Other.ovrn")));
            editAuthor(alpha, QStringLiteral("Mine at last"));
            const struct stat written = statusOf(path);
            test::writeAll(path, other);
            setModified(path, written.st_mtim);
            EXPECT_THROW(test::await(alpha->save()), DocumentError);
            EXPECT_EQ(prompter.asked.size(), 1);
            EXPECT_TRUE(test::readAll(path) == other);
        }
    }
}

// A file renamed or moved within its disk is the same file: opening it under its new name gives
// its open document, whose saves go there from then on, as for a renamed folder.
TEST_F(DocumentTest, ARenamedOrMovedFileIsStillItsDocument)
{
    QDir(folder.path()).mkpath(QStringLiteral("talks/2025"));
    DocumentCoordinator coordinator;
    const QUrl alphaUrl = packageAt(QStringLiteral("talks/Alpha.ovrn"), QStringLiteral("Alpha"));
    auto alpha = test::await(coordinator.openDocument(alphaUrl));
    auto beta = test::await(coordinator.openDocument(packageAt(QStringLiteral("talks/Beta.ovrn"), QStringLiteral("Beta"))));
    editAuthor(alpha, QStringLiteral("Mine"));
    test::ScriptedPrompter prompter({1});
    ScopedShared<Prompter> installed(prompter);

    const QUrl renamed = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talks/Alpha final.ovrn")));
    const QUrl moved = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talks/2025/Alpha final.ovrn")));
    QUrl at = alphaUrl;
    for (const QUrl& to : {renamed, moved}) {
        SCOPED_TRACE(to.toLocalFile().toStdString());
        ASSERT_TRUE(QFile::rename(at.toLocalFile(), to.toLocalFile()));
        EXPECT_EQ(test::await(coordinator.openDocument(to)), alpha);
        EXPECT_EQ(coordinator.openDocuments().size(), 2);
        EXPECT_EQ(alpha->fileURL(), to);
        EXPECT_TRUE(alpha->isDirty());
        test::await(alpha->save());
        EXPECT_EQ(OvrnFileManager::loadPresentation(to).author, QStringLiteral("Mine"));
        EXPECT_FALSE(QFileInfo::exists(at.toLocalFile()));
        editAuthor(alpha, QStringLiteral("Mine"));
        at = to;
    }
    EXPECT_TRUE(prompter.asked.isEmpty());
    EXPECT_FALSE(beta->isDirty());

    // Another presentation renamed into its old name is not it.
    ASSERT_TRUE(QFile::rename(beta->fileURL()->toLocalFile(), alphaUrl.toLocalFile()));
    EXPECT_EQ(test::await(coordinator.openDocument(alphaUrl)), beta);
    EXPECT_EQ(alpha->fileURL(), moved);
}

// A file the person may not write (no write permission bit: read-only to the program for the
// administrator too) is never replaced, whoever saves: Save says why, the autosave says it once
// where the edited state shows, and the edits stay. Made writable again, it is saved to.
TEST_F(DocumentTest, AReadOnlyFileIsNeverReplaced)
{
    QDir(folder.path()).mkpath(QStringLiteral("talks"));
    DocumentCoordinator coordinator;
    const QUrl url = packageAt(QStringLiteral("talks/Talk.ovrn"), QStringLiteral("Talk"));
    const QString path = url.toLocalFile();
    auto talk = test::await(coordinator.openDocument(url));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const QByteArray before = test::readAll(path);
    editAuthor(talk, QStringLiteral("Mine"));
    QSignalSpy notices(talk.get(), &PresentationDocument::saveNoticeChanged);
    test::ScriptedPrompter prompter(QList<int>{});
    ScopedShared<Prompter> installed(prompter);
    const auto unchanged = [&] {
        EXPECT_TRUE(test::readAll(path) == before) << "the read-only file was replaced";
        EXPECT_EQ(statusOf(path).st_mode & 0777, 0444u);
        EXPECT_EQ(QDir(folder.filePath(QStringLiteral("talks"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Talk.ovrn")});
        EXPECT_TRUE(talk->isDirty());
        EXPECT_EQ(talk->presentation().author, QStringLiteral("Mine"));
        EXPECT_EQ(noticeOf(*talk), DocumentError::Kind::readOnly);
        EXPECT_EQ(notices.size(), 1);
    };

    test::CapturedOutput output;
    try {
        test::await(talk->save());
        ADD_FAILURE() << "saved over a read-only file";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.kind(), DocumentError::Kind::readOnly);
        EXPECT_EQ(error.message(), QStringLiteral("\u201cTalk.ovrn\u201d is read-only, so your changes were not saved over it. They "
                                                  "are kept in this window: to save them there, make the file writable and save again."));
        EXPECT_EQ(error.cause(), QStringLiteral("the file is read-only"));
    }
    unchanged();
    autosaveTicks(*talk);
    unchanged();
    test::await(coordinator.saveAllDocuments());
    unchanged();
    EXPECT_TRUE(prompter.asked.isEmpty());
    EXPECT_EQ(output.lines().filter(QStringLiteral("[PresentationDocument] Not written over: ") + path).size(), 1);

    // Nor is a read-only file chosen as another place to save to.
    const QUrl other = packageAt(QStringLiteral("talks/Other.ovrn"), QStringLiteral("Other"));
    ASSERT_EQ(::chmod(QFile::encodeName(other.toLocalFile()).constData(), 0400), 0);
    const QByteArray otherBefore = test::readAll(other.toLocalFile());
    EXPECT_THROW(test::await(talk->saveAs(other)), DocumentError);
    EXPECT_TRUE(test::readAll(other.toLocalFile()) == otherBefore);
    EXPECT_EQ(talk->fileURL(), url);

    // Made writable (a change of its mode alone): saved without a question, and the notice goes.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    autosaveTicks(*talk);
    EXPECT_FALSE(talk->isDirty());
    EXPECT_FALSE(talk->saveNotice());
    EXPECT_EQ(OvrnFileManager::loadPresentation(url).author, QStringLiteral("Mine"));
    EXPECT_TRUE(prompter.asked.isEmpty());
}

// An autosave that will not write (the file changed elsewhere, or read-only) finds that out
// before it builds anything: nothing appears in the person's folder, not even for a moment,
// and no picture is packed.
TEST_F(DocumentTest, ASkippedAutosaveBuildsNothing)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "changed elsewhere");
        const QString place = folder.filePath(readOnly ? QStringLiteral("read-only") : QStringLiteral("changed"));
        QDir().mkpath(place);
        const QUrl url = QUrl::fromLocalFile(place + QStringLiteral("/Alpha.ovrn"));
        OvrnFileManager::savePresentation(withAPicture(QStringLiteral("Alpha")), url);
        DocumentCoordinator coordinator;
        auto alpha = test::await(coordinator.openDocument(url));
        editAuthor(alpha, QStringLiteral("Mine"));
        if (readOnly) {
            ASSERT_EQ(::chmod(QFile::encodeName(url.toLocalFile()).constData(), 0444), 0);
        } else {
            const QUrl other = packageAt(QStringLiteral("Other.ovrn"), QStringLiteral("Other"));
            ASSERT_TRUE(QFile::remove(url.toLocalFile()));
            test::writeAll(url.toLocalFile(), test::readAll(other.toLocalFile()));
        }
        QFileSystemWatcher watcher({place});
        QSignalSpy folderChanges(&watcher, &QFileSystemWatcher::directoryChanged);
        test::CapturedOutput output;
        autosaveTicks(*alpha);
        // A file the save would make in the folder comes before the notice that it did not write.
        EXPECT_TRUE(QTest::qWaitFor([&] { return alpha->saveNotice().has_value(); }, 10000));
        EXPECT_EQ(folderChanges.size(), 0) << "a file appeared in the person's folder";
        EXPECT_TRUE(output.lines().filter(QStringLiteral("Packaged image")).isEmpty()) << output.text().toStdString();
    }
}

// On a full disk a save fails, leaves the file as it was, and says why in plain words: the
// autosave once where the edited state shows, a save in its failure. With room made, it writes.
TEST_F(DocumentTest, OnAFullDiskASaveSaysWhyOnce)
{
    const std::optional<QString> disk = test::smallDisk(4 << 20);
    if (!disk)
        return;
    // The work folders on the full disk too, as the cache folder in a home is.
    AppPaths::setBaseForTesting(*disk + QStringLiteral("/cache/ovrin"));
    const QUrl url = QUrl::fromLocalFile(*disk + QStringLiteral("/Talks/Alpha.ovrn"));
    OvrnFileManager::savePresentation(withOneSlide(QStringLiteral("Alpha")), url);
    const QString path = url.toLocalFile();
    const QByteArray before = test::readAll(path);
    DocumentCoordinator coordinator;
    auto alpha = test::await(coordinator.openDocument(url));
    editAuthor(alpha, QStringLiteral("Mine"));
    const QString filler = test::fillDisk(*disk);

    test::CapturedOutput output;
    autosaveTicks(*alpha);
    EXPECT_EQ(noticeOf(*alpha), DocumentError::Kind::noSpace);
    EXPECT_EQ(alpha->saveNotice()->cause(), QStringLiteral("no space left on the disk"));
    try {
        test::await(alpha->save());
        ADD_FAILURE() << "saved on a full disk";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.kind(), DocumentError::Kind::noSpace);
        EXPECT_EQ(error.message(), QStringLiteral("\u201cAlpha.ovrn\u201d couldn\u2019t be saved: there is no space left on the "
                                                  "disk. Your changes are kept in this window: make some room and save again."));
    }
    EXPECT_EQ(output.lines().filter(QStringLiteral("[PresentationDocument] Not saved: ") + path
                                    + QStringLiteral(": no space left on the disk")).size(), 1)
        << output.text().toStdString();
    EXPECT_TRUE(test::readAll(path) == before);
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Alpha.ovrn")});
    EXPECT_TRUE(alpha->isDirty());

    ASSERT_TRUE(QFile::remove(filler));
    autosaveTicks(*alpha);
    EXPECT_FALSE(alpha->isDirty());
    EXPECT_FALSE(alpha->saveNotice());
    EXPECT_EQ(OvrnFileManager::loadPresentation(url).author, QStringLiteral("Mine"));
}

// On a disk mounted read-only, a save says that the disk is read-only, not the file (whose mode
// is no help there), and the autosave says it where "Edited" shows; the edits stay.
TEST_F(DocumentTest, OnAReadOnlyDiskASaveSaysTheDiskIsReadOnly)
{
    const std::optional<QString> disk = test::smallDisk(4 << 20);
    if (!disk)
        return;
    const QUrl url = QUrl::fromLocalFile(*disk + QStringLiteral("/Talks/Alpha.ovrn"));
    OvrnFileManager::savePresentation(withOneSlide(QStringLiteral("Alpha")), url);
    const QByteArray before = test::readAll(url.toLocalFile());
    DocumentCoordinator coordinator;
    auto alpha = test::await(coordinator.openDocument(url));
    editAuthor(alpha, QStringLiteral("Mine"));
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(*disk).constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);

    test::ScriptedPrompter prompter(QList<int>{});
    ScopedShared<Prompter> installed(prompter);
    try {
        test::await(alpha->save());
        ADD_FAILURE() << "saved on a read-only disk";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.kind(), DocumentError::Kind::readOnly);
        EXPECT_EQ(error.message(), QStringLiteral("\u201cAlpha.ovrn\u201d couldn\u2019t be saved: the disk is read-only. Your "
                                                  "changes are kept in this window."));
        EXPECT_EQ(error.cause(), QStringLiteral("the disk is read-only"));
    }
    autosaveTicks(*alpha);
    ASSERT_TRUE(alpha->saveNotice());
    EXPECT_EQ(alpha->saveNotice()->cause(), QStringLiteral("the disk is read-only"));
    EXPECT_TRUE(alpha->isDirty());
    EXPECT_TRUE(test::readAll(url.toLocalFile()) == before);
    EXPECT_TRUE(prompter.asked.isEmpty());
}

// A sync tool may put its copy in place the moment after a save has moved its file there: the
// document records the file it wrote, not whatever its path leads to by then, so its next save
// does not take that copy for its own.
TEST_F(DocumentTest, AFileReplacedRightAfterASaveIsNotTakenForTheOneWritten)
{
    Gate gate;
    const QUrl url = packageAt(QStringLiteral("Alpha.ovrn"), QStringLiteral("Alpha"));
    gate.through.release();
    auto document = test::await(PresentationDocument::load(url, gate.collaborators()));
    gate.entered.acquire();
    document->setDirty(true);
    const ino_t read = statusOf(url.toLocalFile()).st_ino;
    QCoro::Task<> saving = document->save();
    // The worker is held once the file is in place.
    gate.entered.acquire();
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusOf(url.toLocalFile()).st_ino != read; }, 10000)) << "the file written";
    const QByteArray other = lookalikePackage(*document, QStringLiteral("Other"), folder.filePath(QStringLiteral("Other.ovrn")));
    const struct stat written = statusOf(url.toLocalFile());
    ASSERT_TRUE(QFile::remove(url.toLocalFile()));
    test::writeAll(url.toLocalFile(), other);
    setModified(url.toLocalFile(), written.st_mtim);
    gate.through.release();
    test::await(std::move(saving));

    test::ScriptedPrompter prompter({1});
    ScopedShared<Prompter> installed(prompter);
    document->setDirty(true);
    gate.through.release();
    EXPECT_THROW(test::await(document->save()), DocumentError);
    EXPECT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(test::readAll(url.toLocalFile()) == other) << "the copy was written over";
}

TEST_F(DocumentTest, UnreadablePackagesLeaveTheRegistryAsItWas)
{
    const QUrl good = packageAt(QStringLiteral("good.ovrn"), QStringLiteral("Good"));
    DocumentCoordinator coordinator;
    auto open = test::await(coordinator.openDocument(good));
    open->setDirty(true);

    const QUrl broken = QUrl::fromLocalFile(folder.filePath(QStringLiteral("broken.ovrn")));
    test::writeAll(broken.toLocalFile(), "not a package");
    EXPECT_ANY_THROW(test::await(coordinator.openDocument(broken)));
    EXPECT_ANY_THROW(test::await(coordinator.openExternalDocument(broken)));
    EXPECT_EQ(coordinator.openDocuments().size(), 1);

    // A failed reload keeps the open document with its unsaved changes.
    QFile::remove(good.toLocalFile());
    QFile::copy(broken.toLocalFile(), good.toLocalFile());
    EXPECT_ANY_THROW(test::await(coordinator.reloadDocument(good)));
    ASSERT_EQ(coordinator.openDocuments().size(), 1);
    EXPECT_EQ(coordinator.openDocuments().first(), open);
    EXPECT_TRUE(open->isDirty());
}

TEST_F(DocumentTest, SaveAllWritesDirtyDocumentsWithAFileAndGoesOnAfterAFailure)
{
    DocumentCoordinator coordinator;
    QDir(folder.path()).mkdir(QStringLiteral("doomed"));
    const QUrl doomedUrl = packageAt(QStringLiteral("doomed/a.ovrn"), QStringLiteral("A"));
    auto doomed = test::await(coordinator.openDocument(doomedUrl));
    auto clean = test::await(coordinator.openDocument(packageAt(QStringLiteral("b.ovrn"), QStringLiteral("B"))));
    auto dirty = test::await(coordinator.openDocument(packageAt(QStringLiteral("c.ovrn"), QStringLiteral("C"))));
    const QDateTime cleanWritten = QFileInfo(clean->fileURL()->toLocalFile()).lastModified();

    doomed->setDirty(true);
    // Its save will fail: a regular file stands where its folder was.
    QDir(folder.filePath(QStringLiteral("doomed"))).removeRecursively();
    test::writeAll(folder.filePath(QStringLiteral("doomed")), {});
    Presentation edited = dirty->presentation();
    edited.title = QStringLiteral("C edited");
    dirty->setPresentation(edited);
    dirty->setDirty(true);

    test::await(coordinator.saveAllDocuments());
    EXPECT_TRUE(doomed->isDirty());
    EXPECT_TRUE(doomed->errorMessage());
    EXPECT_FALSE(dirty->isDirty());
    EXPECT_EQ(OvrnFileManager::loadPresentation(*dirty->fileURL()).title, QStringLiteral("C edited"));
    EXPECT_EQ(QFileInfo(clean->fileURL()->toLocalFile()).lastModified(), cleanWritten);
}

// A window closed while Save All writes another document: its document goes at once, with its
// file, rather than once Save All has ended, and it is not written.
TEST_F(DocumentTest, ADocumentClosedWhileSaveAllWritesAnotherGoesAtOnce)
{
    Gate gate;
    DocumentCoordinator coordinator(gate.collaborators());
    // The loads go through unhindered.
    gate.through.release(2);
    auto first = test::await(coordinator.openDocument(packageAt(QStringLiteral("a.ovrn"), QStringLiteral("A"))));
    auto second = test::await(coordinator.openDocument(packageAt(QStringLiteral("b.ovrn"), QStringLiteral("B"))));
    gate.entered.acquire(2);
    const QByteArray secondBytes = test::readAll(second->fileURL()->toLocalFile());
    editAuthor(first, QStringLiteral("Mine"));
    editAuthor(second, QStringLiteral("Mine"));

    QCoro::Task<bool> savingAll = coordinator.saveAllDocuments();
    gate.entered.acquire();
    QPointer<PresentationDocument> closed(second.get());
    const QString closedFile = second->fileURL()->toLocalFile();
    coordinator.closeDocument(second);
    second.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closed) << "Save All kept the closed document";

    gate.through.release();
    test::await(std::move(savingAll));
    EXPECT_EQ(OvrnFileManager::loadPresentation(*first->fileURL()).author, QStringLiteral("Mine"));
    EXPECT_TRUE(test::readAll(closedFile) == secondBytes) << "the closed document was written";
}

TEST_F(DocumentTest, TerminationClosesAnalyticsSessionsAndSavesNothing)
{
    int closed = 0;
    DocumentCoordinator::setCloseAnalyticsSessions([&] { ++closed; });
    DocumentCoordinator coordinator;
    const QUrl url = packageAt(QStringLiteral("t.ovrn"), QStringLiteral("Talk"));
    auto document = test::await(coordinator.openDocument(url));
    document->setDirty(true);
    const QDateTime written = QFileInfo(url.toLocalFile()).lastModified();

    coordinator.applicationWillTerminate();
    DocumentCoordinator::setCloseAnalyticsSessions({});
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(QFileInfo(url.toLocalFile()).lastModified(), written);
}

TEST_F(DocumentTest, OnlyEditsAnnounceAContentChange)
{
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("t.ovrn")));
    auto document = PresentationDocument::make(withOneSlide(QStringLiteral("Caf\u00e9")), url);
    QSignalSpy changes(document.get(), &PresentationDocument::presentationChanged);
    QSignalSpy saves(document.get(), &PresentationDocument::saved);

    const Presentation same = document->presentation();
    document->setPresentation(same);
    document->setPresentation(document->presentation());
    EXPECT_EQ(changes.size(), 0);

    // Edits that equality would miss: another Unicode form of the title, a slide's scheme.
    Presentation decomposed = same;
    decomposed.title = QStringLiteral("Cafe\u0301");
    document->setPresentation(decomposed);
    EXPECT_EQ(changes.size(), 1);
    Presentation alternative = document->presentation();
    alternative.arc.sections[0].blocks[0].slides[0].usesAltScheme = true;
    document->setPresentation(alternative);
    document->setPresentation(alternative);
    EXPECT_EQ(changes.size(), 2);

    // Saves, explicit or automatic, are announced as saves.
    document->setDirty(true);
    test::await(document->save());
    document->setDirty(true);
    document->startAutoSaveTimer(0.01);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !document->isDirty(); }, 10000));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(saves.size(), 2);
    EXPECT_TRUE(OvrnFileManager::loadPresentation(url).arc.sections[0].blocks[0].slides[0].usesAltScheme);
}

TEST_F(DocumentTest, AutosaveIntervalFollowsItsSetting)
{
    PresentationDocument document(makePresentation(QStringLiteral("T")));
    EXPECT_FALSE(document.autoSaveTimer());
    const struct {
        qint64 stored;
        std::optional<int> timerMs;
    } cases[] = {{300, 300000}, {-1, std::nullopt}, {0, 30000}, {900, 900000}};
    for (const auto& c : cases) {
        defaults.store().setInt(intervalKey, c.stored);
        ASSERT_EQ(bool(document.autoSaveTimer()), bool(c.timerMs)) << c.stored;
        if (c.timerMs) {
            EXPECT_EQ(document.autoSaveTimer()->interval(), *c.timerMs);
            EXPECT_TRUE(document.autoSaveTimer()->isActive());
        }
    }
    document.close();
    defaults.store().setInt(intervalKey, 300);
    EXPECT_FALSE(document.autoSaveTimer());
}

TEST_F(DocumentTest, ADocumentClosedDuringItsSaveIsLeftAlone)
{
    Gate gate;
    const QUrl url = packageAt(QStringLiteral("t.ovrn"), QStringLiteral("Before"));
    auto document = PresentationDocument::make(withOneSlide(QStringLiteral("After")), url,
                                               gate.collaborators());
    QPointer<PresentationDocument> watched(document.get());
    document->setDirty(true);
    QCoro::Task<> saving = document->save();
    gate.entered.acquire();

    // The last holder lets go while the worker writes: deleted on the event loop, not at once.
    document.reset();
    EXPECT_TRUE(watched);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watched);

    gate.through.release();
    test::await(std::move(saving));
    EXPECT_EQ(OvrnFileManager::loadPresentation(url).title, QStringLiteral("After"));
}

TEST_F(DocumentTest, OneSaveAtATime)
{
    Gate gate;
    const QUrl url = packageAt(QStringLiteral("t.ovrn"), QStringLiteral("Talk"));
    auto document = PresentationDocument::make(makePresentation(QStringLiteral("First")), url,
                                               gate.collaborators());
    QList<bool> dirtyAtSave;
    QObject::connect(document.get(), &PresentationDocument::saved, [&] { dirtyAtSave.append(document->isDirty()); });
    document->setDirty(true);
    QCoro::Task<> first = document->save();
    gate.entered.acquire();

    // Autosave ticks while the save runs are skipped, not queued behind it.
    document->startAutoSaveTimer(0.005);
    QTest::qWait(50);
    document->close();

    // An edit made meanwhile is not in the file being written: the document stays dirty,
    // and a save asked for now waits for the first, then writes the edit.
    Presentation edited = document->presentation();
    edited.title = QStringLiteral("Second");
    document->setPresentation(edited);
    document->setDirty(true);
    QCoro::Task<> second = document->save();
    EXPECT_FALSE(gate.entered.tryAcquire(1, 50));

    gate.through.release(2);
    test::await(std::move(first));
    test::await(std::move(second));
    EXPECT_EQ(dirtyAtSave, (QList<bool>{true, false}));
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(OvrnFileManager::loadPresentation(url).title, QStringLiteral("Second"));
}

TEST_F(DocumentTest, AnEditIsLeftToSaveOnlyWhileTheContentDiffersFromTheFiles)
{
    const QUrl url = packageAt(QStringLiteral("t.ovrn"), QStringLiteral("Talk"));
    auto document = test::await(PresentationDocument::load(url));
    const Presentation read = document->presentation();
    const auto titled = [&](const QString& title) {
        Presentation p = read;
        p.title = title;
        return p;
    };
    const auto edit = [&](const Presentation& p) {
        document->setPresentation(p);
        document->markEdited();
    };
    edit(titled(QStringLiteral("Edited")));
    EXPECT_TRUE(document->isDirty());
    // Taken back: what the file holds, a date aside, is nothing to save.
    Presentation back = read;
    back.modifiedAt = back.modifiedAt.addDays(1);
    edit(back);
    EXPECT_FALSE(document->isDirty());

    // Edits made while a save writes: what counts is the file the save leaves.
    Gate gate;
    auto gated = PresentationDocument::make(titled(QStringLiteral("Written")), url, gate.collaborators());
    const auto editGated = [&](const Presentation& p) {
        gated->setPresentation(p);
        gated->markEdited();
    };
    const Presentation written = gated->presentation();
    gated->setDirty(true);
    QCoro::Task<> first = gated->save();
    gate.entered.acquire();
    editGated(titled(QStringLiteral("Meanwhile")));
    editGated(written);
    EXPECT_TRUE(gated->isDirty()) << "a document never read nor written";
    gate.through.release();
    test::await(std::move(first));
    EXPECT_FALSE(gated->isDirty()) << "the file holds what the edits came back to";

    // An edit being written, taken back to what the file held before: once written, the file
    // holds the edit, so the document is left to save.
    editGated(titled(QStringLiteral("Edit")));
    QCoro::Task<> second = gated->save();
    gate.entered.acquire();
    editGated(written);
    EXPECT_FALSE(gated->isDirty());
    gate.through.release();
    test::await(std::move(second));
    EXPECT_TRUE(gated->isDirty());
    EXPECT_EQ(OvrnFileManager::loadPresentation(url).title, QStringLiteral("Edit"));
}

// The same file asked for again while its load is under way is that load's document, read once,
// whatever the order in which the look at the file asked for and the load end: here the look ends
// first and the load just after, both taken by the event loop as it runs again.
TEST_F(DocumentTest, OpeningAFileWhoseLoadIsUnderWayGivesThatLoadsDocument)
{
    Gate gate;
    QDir(folder.path()).mkdir(QStringLiteral("b"));
    const QUrl url = packageAt(QStringLiteral("b/t.ovrn"), QStringLiteral("Talk"));
    // The second request reaches the same file through a link to its folder.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("b")), folder.filePath(QStringLiteral("linked"))));
    DocumentCoordinator coordinator(gate.collaborators());
    QCoro::Task<DocumentCoordinator::Document> first = coordinator.openDocument(url);
    // The file is looked at on a worker before its load starts: the event loop runs meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.entered.tryAcquire(); }, 10000));
    QCoro::Task<DocumentCoordinator::Document> second =
        coordinator.openDocument(QUrl::fromLocalFile(folder.filePath(QStringLiteral("linked/t.ovrn"))));
    // The event loop stands still while the look at the second request's file ends, then the load:
    // only what was posted to start the look runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    lookingPool()->waitForDone();
    gate.through.release(2);
    QThreadPool::globalInstance()->waitForDone();

    auto a = test::await(std::move(first));
    auto b = test::await(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_EQ(coordinator.openDocuments().size(), 1);
    // Read once: the second request never reached the worker.
    EXPECT_FALSE(gate.entered.tryAcquire());

    // A failed load fails every request that waited for it, and registers nothing.
    const QUrl broken = QUrl::fromLocalFile(folder.filePath(QStringLiteral("broken.ovrn")));
    test::writeAll(broken.toLocalFile(), "not a package");
    QCoro::Task<DocumentCoordinator::Document> failing = coordinator.openDocument(broken);
    QCoro::Task<DocumentCoordinator::Document> waiting = coordinator.openDocument(broken);
    EXPECT_ANY_THROW(test::await(std::move(failing)));
    EXPECT_ANY_THROW(test::await(std::move(waiting)));
    EXPECT_EQ(coordinator.openDocuments().size(), 1);
}

TEST_F(DocumentTest, AClosedDocumentIsForgotten)
{
    const QUrl url = packageAt(QStringLiteral("t.ovrn"), QStringLiteral("On disk"));
    DocumentCoordinator coordinator;
    auto document = test::await(coordinator.openDocument(url));
    QPointer<PresentationDocument> watched(document.get());
    document->startAutoSaveTimer(0.01);
    Presentation edited = document->presentation();
    edited.title = QStringLiteral("Not wanted");
    document->setPresentation(edited);
    document->setDirty(true);

    // "Don't Save": gone from the registry, its timer stopped, announced once.
    QSignalSpy registryChanges(&coordinator, &DocumentCoordinator::openDocumentsChanged);
    coordinator.closeDocument(document);
    EXPECT_EQ(registryChanges.size(), 1);
    EXPECT_TRUE(coordinator.openDocuments().isEmpty());
    EXPECT_FALSE(document->autoSaveTimer());

    test::await(coordinator.saveAllDocuments());
    QTest::qWait(40);
    EXPECT_EQ(OvrnFileManager::loadPresentation(url).title, QStringLiteral("On disk"));

    // Reopening reads the file.
    auto reopened = test::await(coordinator.openDocument(url));
    EXPECT_NE(reopened, document);
    EXPECT_EQ(reopened->presentation().title, QStringLiteral("On disk"));
    EXPECT_FALSE(reopened->isDirty());

    document.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watched);
}

TEST_F(DocumentTest, CollaboratorsComeInThroughTheConstructor)
{
    QTemporaryDir own;
    Defaults settings(own.filePath(QStringLiteral("d.ini")));
    settings.setInt(intervalKey, 900);
    RecentFilesManager recents;
    QSignalSpy recentChanges(&recents, &RecentFilesManager::recentFilesChanged);
    int thumbnails = 0;
    DocumentCoordinator coordinator({&settings, &recents, [&](const Presentation&) -> std::optional<QByteArray> {
                                         ++thumbnails;
                                         return QByteArray("jpeg");
                                     }});
    const QUrl url = packageAt(QStringLiteral("t.ovrn"), QStringLiteral("Talk"));
    auto document = test::await(coordinator.openDocument(url));
    ASSERT_TRUE(document->autoSaveTimer());
    EXPECT_EQ(document->autoSaveTimer()->interval(), 900000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recentChanges.size() == 2; }, 10000)) << "the entry, then its thumbnail";
    EXPECT_EQ(thumbnails, 1);
    ASSERT_EQ(recents.recentFiles().size(), 1);
    EXPECT_EQ(recents.recentFiles().first().thumbnailData, QByteArray("jpeg"));
}
