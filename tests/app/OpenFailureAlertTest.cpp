#include "app/OpenFailureAlert.h"
#include "document/ImagePickerService.h"
#include "document/OvrnError.h"
#include "document/OvrnFileManager.h"
#include "document/PresentationDocument.h"
#include "platform/AppPaths.h"
#include "platform/FileAccess.h"
#include "platform/Json.h"
#include "platform/SharedInstance.h"
#include "platform/ZipArchive.h"

#include "support/Await.h"
#include "support/Files.h"
#include "support/NamedPipe.h"
#include "support/OwnProcess.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallDisk.h"
#include "support/StalledDisk.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

using namespace ovrin;

namespace {

// A presentation whose one slide shows `count` pictures of `side` pixels square, of noise that no
// compression makes smaller, saved in `folder` as `name`.
QUrl savedWithPictures(const QTemporaryDir& folder, const QString& name, int count, int side = 8)
{
    QList<ContentBlock> blocks;
    for (int i = 0; i < count; ++i) {
        QImage picture(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                picture.setPixel(x, y, QRandomGenerator::global()->generate());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(picture.save(&buffer, "PNG"));
        const QString path = ImagePickerService::saveImageDataToTemp(png, ImageKind::png).toLocalFile();
        blocks.append(ImageBlock{QUuid::createUuid(), ContentAlignment::center, path, 200, 0});
    }
    Presentation presentation;
    presentation.id = QUuid::createUuid();
    presentation.title = QStringLiteral("Pictures");
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint);
    block.slides = {Slide(QUuid::createUuid(), blocks)};
    presentation.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
    const QUrl url = QUrl::fromLocalFile(folder.filePath(name));
    OvrnFileManager::savePresentation(presentation, url);
    return url;
}

// The package again, with its one picture stored and named in its slide as `entry` (a path under
// "images/").
void renamePicture(const QUrl& url, const QString& entry)
{
    const QString path = url.toLocalFile();
    QList<std::pair<QString, QByteArray>> entries;
    {
        const ZipArchive archive = ZipArchive::openForReading(path);
        QByteArray picture;
        for (const ZipArchive::Entry& stored : archive.entries()) {
            QByteArray data;
            archive.extract(stored, [&](QByteArrayView chunk) { data.append(chunk); });
            if (stored.path.startsWith(u"images/")) {
                picture = '"' + stored.path.mid(7).toUtf8() + '"';
                entries.append({entry, data});
            } else {
                entries.append({stored.path, data});
            }
        }
        for (auto& [name, data] : entries)
            if (name.endsWith(u".json"))
                data.replace(picture, '"' + entry.mid(7).toUtf8() + '"');
    }
    ZipArchive archive = ZipArchive::create(path);
    for (const auto& [name, data] : entries)
        archive.addEntry(name, ZipArchive::EntryKind::file, data.size(), QDateTime::currentDateTime(),
                         [data](qint64 position, qint64 size) { return data.mid(position, size); });
    archive.finish();
}

// The failure of opening `url` as the program opens a document; none when it opened.
std::exception_ptr openFailure(const QUrl& url)
{
    try {
        test::await(PresentationDocument::load(url));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The failure of reading `url` as an open reads it on its worker (the file read for its digest
// beside the package); none when it was read. The open's other work is left out: it meets the types
// the sanitizers check in numbers that their memory of checked types does not hold, and a type met
// again with no descriptor left is taken for a broken object.
std::exception_ptr readFailure(const QUrl& url)
{
    try {
        auto file = KnownFile::startReading(url.toLocalFile());
        OvrnFileManager::loadPresentation(url);
        file.result();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

QString tooManyFiles()
{
    return QStringLiteral("Ovrin could not read it: too many files open. The file itself may be fine. Close some "
                          "windows or other programs, then open it again.");
}

} // namespace

TEST(OpenFailureAlert, WithoutTheArchiveLibraryAnyPackageSaysWhy)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Quarterly.ovrn"));
    Presentation presentation;
    presentation.id = QUuid::createUuid();
    presentation.title = QStringLiteral("Quarterly");
    OvrnFileManager::savePresentation(presentation, QUrl::fromLocalFile(package));

    // The library the program opens on first use, replaced on its search path by a file
    // that is no library, as on a machine where it is missing or broken.
    const QString libraries = folder.filePath(QStringLiteral("lib"));
    test::writeAll(libraries + QStringLiteral("/" OVRIN_LIBZIP_SONAME), {});
    const auto run = [&](bool withoutLibrary) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (withoutLibrary)
            environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries);
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(OVRIN_OPEN_FAILURE_PROBE), {package});
        EXPECT_TRUE(probe.waitForFinished(30000));
        return QString::fromUtf8(probe.readAllStandardOutput());
    };
    EXPECT_EQ(run(false), QStringLiteral("opened\n"));
    EXPECT_EQ(run(true), QStringLiteral("The presentation \u201cQuarterly.ovrn\u201d could not be opened.\n"
                                        "Ovrin cannot read any presentation on this computer: the archive library it "
                                        "reads them with (libzip) could not be loaded. Reinstall Ovrin, or install "
                                        "libzip, then try again.\n"));
}

// What the system would not do is named: the file may be fine. Only a file whose content is wrong
// is called damaged.
TEST(OpenFailureAlert, ACauseOfTheSystemIsNamedAndOnlyAWrongContentIsCalledDamaged)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Talk.ovrn"));
    test::writeAll(path, "bytes");
    const QString damaged = QStringLiteral("The file is damaged, or it is not an Ovrin presentation.");
    const struct {
        std::exception_ptr failure;
        QString reason;
    } cases[] = {
        {std::make_exception_ptr(ZipError(QStringLiteral("Could not open the archive: Too many open files"), EMFILE)),
         tooManyFiles()},
        {std::make_exception_ptr(Error(QStringLiteral("Could not unpack images/p.png: Too many open files in system"), ENFILE)),
         tooManyFiles()},
        {std::make_exception_ptr(Error(QStringLiteral("Could not unpack images/p.png: No space left on device"), ENOSPC)),
         QStringLiteral("Ovrin could not read it: there is no space left on the disk. The file itself may be fine. "
                        "Make some room on the disk, then open it again.")},
        {std::make_exception_ptr(Error(QStringLiteral("Could not unpack images/p.png: Permission denied"), EACCES)),
         QStringLiteral("Ovrin could not read it: permission denied. The file itself may be fine. Open it again once "
                        "that is put right.")},
        {std::make_exception_ptr(ZipError(QStringLiteral("Could not read images/p.png from the archive: Input/output error"), EIO)),
         QStringLiteral("Ovrin could not read it: input/output error. The file itself may be fine. Open it again once "
                        "that is put right.")},
        {std::make_exception_ptr(ZipError(QStringLiteral("Could not open the archive: Not a zip archive"))), damaged},
        {std::make_exception_ptr(OvrnError::corruptedFile(QStringLiteral("Could not unpack images/x: File name too long"))),
         damaged},
        {std::make_exception_ptr(json::DecodingError(QStringLiteral("No value"))), damaged},
        // Past a cap of what reading may cost, the file is named as too large, not as damaged.
        {std::make_exception_ptr(OvrnError::tooLarge(QStringLiteral("slide_001.json is too large"))),
         QStringLiteral("It holds more than Ovrin can open: slide_001.json is too large.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openFailureAlert(QUrl::fromLocalFile(path), c.failure).informativeText, c.reason);
}

// A damaged entry's name of any length is neither shown whole nor leads to the work folder it
// would be unpacked into: the file is called damaged, and the failure's own text names the entry
// inside the package, cut to a sane length. A picture nested in folders is none a slide can name:
// it is never unpacked, and the presentation opens without it.
TEST(OpenFailureAlert, AnEntryWithAHugeNameShowsNeitherTheNameWholeNorTheWorkFolder)
{
    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    QTemporaryDir folder;
    const QString longName = QStringLiteral("images/") + QString(64000, u'a') + QStringLiteral(".png");
    const QString deepName = QStringLiteral("images/") + (QString(200, u'b') + u'/').repeated(300) + QStringLiteral("p.png");

    const QUrl deep = savedWithPictures(folder, QStringLiteral("deep.ovrn"), 1);
    renamePicture(deep, deepName);
    EXPECT_FALSE(openFailure(deep));

    const QUrl url = savedWithPictures(folder, QStringLiteral("hostile.ovrn"), 1);
    renamePicture(url, longName);
    const std::exception_ptr failure = openFailure(url);
    ASSERT_TRUE(failure);
    const Alert alert = openFailureAlert(url, failure);
    EXPECT_EQ(alert.message, QStringLiteral("The presentation \u201chostile.ovrn\u201d could not be opened."));
    EXPECT_EQ(alert.informativeText, QStringLiteral("The file is damaged, or it is not an Ovrin presentation."));
    try {
        std::rethrow_exception(failure);
    } catch (const Error& error) {
        EXPECT_LT(error.message().size(), 500) << error.message().left(500).toStdString();
        EXPECT_TRUE(error.message().contains(longName.left(150))) << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(AppPaths::privateFolder())) << error.message().toStdString();
    }
}

// Out of file descriptors at each step of an open's reading in turn (the file read for its digest,
// the package's own open, the archive library's, the pictures unpacked into the work folder): each
// says so. In a process of its own.
TEST(OpenFailureAlert, AnOpenThatRunsOutOfFilesSaysSoWhereverItStops)
{
    if (!test::inOwnProcess())
        return;
    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    QTemporaryDir folder;
    const QUrl url = savedWithPictures(folder, QStringLiteral("Pictures.ovrn"), 12);
    // Opened once with room to spare, as it opens every time it can.
    ASSERT_FALSE(openFailure(url));
    ASSERT_FALSE(readFailure(url));
    // What the opens left to workers (the document's pictures removed, the recent list written)
    // ends first, so no worker takes one of the files counted out below; the workers' threads stay.
    ASSERT_TRUE(test::idleKeepingThreads(*QThreadPool::globalInstance()));
    ASSERT_TRUE(defaults.store().sync());

    QStringList failures;
    int spare = 0;
    for (;; ++spare) {
        std::exception_ptr failure;
        {
            const test::FilesRunningOut few(spare);
            failure = readFailure(url);
        }
        if (!failure)
            break;
        try {
            std::rethrow_exception(failure);
        } catch (const Error& error) {
            failures.append(error.message());
            EXPECT_EQ(error.systemError(), EMFILE) << error.message().toStdString();
        } catch (...) {
            ADD_FAILURE() << "not an Error, with " << spare << " files to spare";
        }
        EXPECT_EQ(openFailureAlert(url, failure).informativeText, tooManyFiles()) << spare;
        ASSERT_LT(spare, 100) << "never opened";
    }
    // The first open stops at the package itself; later ones, which the package's reading may
    // leave a file or two to, at its pictures.
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("Could not open the archive "))) << failures.first().toStdString();
    EXPECT_TRUE(failures.filter(QRegularExpression(QStringLiteral("^Could not unpack images/[-0-9A-F]+\\.png: Too many open files$"))).size() > 1)
        << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures.filter(AppPaths::privateFolder()).isEmpty()) << failures.join(u'\n').toStdString();
}

// The disk of the work folder is full when a picture is unpacked: the full disk is named.
TEST(OpenFailureAlert, AFullDiskWhileUnpackingIsNamed)
{
    const std::optional<QString> disk = test::smallDisk(1 << 20);
    if (!disk)
        return;
    QTemporaryDir folder;
    test::ScopedDefaults defaults;
    // Ovrin's folders on the small disk, the presentation saved while there is room.
    AppPaths::setBaseForTesting(*disk + QStringLiteral("/ovrin"));
    const QUrl url = savedWithPictures(folder, QStringLiteral("Pictures.ovrn"), 1);
    const QString filler = test::fillDisk(*disk);
    const std::exception_ptr failure = openFailure(url);
    QFile::remove(filler);
    AppPaths::setBaseForTesting({});
    ASSERT_TRUE(failure);
    EXPECT_EQ(openFailureAlert(url, failure).informativeText,
              QStringLiteral("Ovrin could not read it: there is no space left on the disk. The file itself may be "
                             "fine. Make some room on the disk, then open it again."));
}

// A pipe given to open as a presentation (from the command line, a recent entry, the Open
// dialog) is refused at once, and the alert says it is no file Ovrin can open.
TEST(OpenFailureAlert, APipeIsRefusedAtOnceAsNoFileOvrinCanOpen)
{
    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    QTemporaryDir folder;
    const test::NamedPipe pipe(folder.filePath(QStringLiteral("Talk.ovrn")));
    const QUrl url = QUrl::fromLocalFile(pipe.path());
    std::exception_ptr failure;
    ASSERT_TRUE(pipe.endsUnanswered([&] { failure = readFailure(url); })) << "the open waited on the pipe";
    const QString reason = QStringLiteral("It is not a file Ovrin can open.");
    EXPECT_EQ(openFailureAlert(url, failure).informativeText, reason);
    EXPECT_EQ(openFailureAlert(url, openFailure(url)).informativeText, reason);
}

// Why an open failed is found by a look at the file, which on a disk that stops answering waits: on
// a worker, never the GUI thread. The alert is asked once the disk answers, with the reason.
TEST(OpenFailureAlert, TheReasonIsFoundOffTheGUIThread)
{
    test::ScopedDefaults defaults;
    const std::unique_ptr<test::StalledDisk> disk = test::StalledDisk::make({{QStringLiteral("Here.ovrn"), "here"}});
    if (!disk)
        return;
    test::ScriptedPrompter prompter;
    ScopedShared<Prompter> installed(prompter);
    const QUrl url = QUrl::fromLocalFile(disk->path(QStringLiteral("Gone.ovrn")));
    const std::exception_ptr failure = openFailure(url);

    disk->stall();
    alertOpenFailure(qApp, url, failure);
    test::await(disk->aWorkerWaits());
    ASSERT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
    test::await(test::aTimerFires());
    EXPECT_TRUE(prompter.asked.isEmpty());

    disk->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 10000));
    EXPECT_EQ(prompter.asked[0].informativeText,
              QStringLiteral("The file is no longer there: it may have been moved, renamed or deleted."));
}
