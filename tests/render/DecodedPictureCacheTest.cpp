#include "document/ImagePickerService.h"
#include "pictures/ImageDecoder.h"
#include "pictures/PictureDecoders.h"
#include "render/DecodedPictureCache.h"
#include "render/ShownPictures.h"
#include "render/SlidePictureCache.h"
#include "support/DecoderAtWork.h"
#include "support/Files.h"
#include "support/PictureHeaders.h"
#include "support/ShownPicturesWait.h"
#include "support/StalledDisk.h"
#include "support/TestEnvironment.h"

#include "RenderTestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// A palette PNG of `edge` x `edge` in the images folder: large in pixels, a few kilobytes on disk.
QString largePicture(const QString& name, int edge)
{
    QImage image(edge, edge, QImage::Format_Indexed8);
    image.setColorTable({qRgb(30, 90, 160), qRgb(230, 180, 40)});
    image.fill(0);
    const QString path = ImagePickerService::tempImagesDirectory() + u'/' + name;
    image.save(path, "PNG");
    return path;
}

TEST(DecodedPictureSizes, AreRoundedUpToSteps)
{
    const struct {
        QSize shown;
        QSize decoded;
    } cases[] = {
        {{1, 1}, {16, 16}},     {{16, 17}, {16, 24}},   {{25, 33}, {32, 48}},
        {{100, 20}, {128, 24}}, {{1000, 700}, {1024, 768}}, {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodedPictureCache::stepped(c.shown), c.decoded) << c.shown.width() << "x" << c.shown.height();
}

// A decode takes its weight of the shared room in whole MiB: at least one, at most the whole room,
// whatever number its decoder answers.
TEST(DecodedPictureSizes, ADecodeTakesItsWeightOfTheRoomInWholeMiB)
{
    const int whole = DecodedPictureCache::roomFor(std::numeric_limits<qint64>::max());
    EXPECT_EQ(whole, int(ImageDecoder::maximumDecodingBytes() >> 20));
    const struct {
        qint64 bytes;
        int mib;
    } cases[] = {
        {0, 1}, {1, 1}, {1 << 20, 1}, {(1 << 20) + 1, 2}, {qint64(5) << 20, 5}, {-1, 1},
        {std::numeric_limits<qint64>::min(), 1}, {(qint64(whole) << 20) + 1, whole},
        {std::numeric_limits<qint64>::max() - 1, whole},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodedPictureCache::roomFor(c.bytes), c.mib) << c.bytes;
}

// Large pictures shown small are kept only at the size they are shown; past the budget the least
// recently asked go.
TEST(DecodedPictureCacheKeeping, HoldsScaledPicturesWithinItsBudget)
{
    ScopedAppPaths paths;
    const QString first = largePicture(QStringLiteral("large.png"), 3000);
    // Each kept picture is 48 x 48: the budget holds three.
    const qsizetype each = DecodedPictureCache().decodedNow(first, QSize(40, 40)).image.sizeInBytes();
    ASSERT_LE(each, 48 * 48 * 4);
    DecodedPictureCache cache(3 * each + each / 2);
    QStringList files{first};
    for (int i = 1; i < 5; ++i) {
        files.append(ImagePickerService::tempImagesDirectory() + QStringLiteral("/large-%1.png").arg(i));
        ASSERT_TRUE(QFile::copy(first, files.last()));
    }
    for (const QString& file : files) {
        const DecodedPictureCache::Picture picture = cache.decodedNow(file, QSize(40, 40));
        ASSERT_EQ(picture.kind, DecodedPictureCache::Picture::Kind::image);
        EXPECT_EQ(picture.image.size(), QSize(48, 48));
        EXPECT_EQ(picture.placedSize(), QSize(3000, 3000)) << "placed by its own size";
        EXPECT_LE(cache.usedBytes(), cache.budgetBytes());
    }
    EXPECT_EQ(cache.count(), 3);
    EXPECT_FALSE(cache.kept(DecodedPictureCache::keyFor(files[0], QSize(40, 40)))) << "the least recent went";
    EXPECT_TRUE(cache.kept(DecodedPictureCache::keyFor(files[4], QSize(40, 40))));
}

// Asked again while it is decoding, a picture is not decoded twice; a view holding it is told
// once it lands, and until then has the quiet fill.
TEST(DecodedPictureCacheKeeping, DecodesAPictureOnceForAllWhoAsk)
{
    ScopedAppPaths paths;
    const QString file = largePicture(QStringLiteral("shared.png"), 2000);
    DecodedPictureCache& cache = DecodedPictureCache::shared();
    const QString key = DecodedPictureCache::keyFor(file, QSize(100, 100));
    const QFuture<DecodedPictureCache::Picture> first = cache.decoded(key, file, QSize(100, 100)).future;
    const QFuture<DecodedPictureCache::Picture> second = cache.decoded(key, file, QSize(100, 100)).future;
    EXPECT_TRUE(awaitPictures());
    EXPECT_EQ(first.result().image.cacheKey(), second.result().image.cacheKey()) << "one decode, one image";

    ShownPictures shown;
    QSignalSpy arrived(&shown, &ShownPictures::pictureArrived);
    const QString other = largePicture(QStringLiteral("other.png"), 2000);
    EXPECT_EQ(shown.picture(other, QSize(100, 100)).kind, DecodedPictureCache::Picture::Kind::pending);
    EXPECT_TRUE(awaitPictures());
    EXPECT_EQ(arrived.count(), 1);
    const DecodedPictureCache::Picture landed = shown.picture(other, QSize(100, 100));
    EXPECT_EQ(landed.kind, DecodedPictureCache::Picture::Kind::image);
    EXPECT_EQ(landed.image.size(), QSize(128, 128));
    EXPECT_EQ(shown.picture(file, QSize(100, 100)).image.cacheKey(), first.result().image.cacheKey())
        << "what the cache keeps is shown at once";
}

// Showing a picture asks the disk nothing on the GUI thread: what tells its decodes apart is its
// path and the size it is shown at, for a file of the images folder never changes its bytes.
TEST(ShownPicturesOnScreen, AskTheDiskNothingOnTheGuiThread)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const std::unique_ptr<StalledDisk> disk = StalledDisk::make({{QStringLiteral("photo.png"), png}});
    if (!disk)
        return;
    ScopedAppPaths paths;
    // A name of the images folder whose file lies on the disk.
    const QString path = ImagePickerService::tempImagesDirectory() + QStringLiteral("/photo.png");
    ASSERT_TRUE(QFile::link(disk->path(QStringLiteral("photo.png")), path));
    ShownPictures shown;
    disk->stall();
    for (int paint = 0; paint < 2; ++paint)
        EXPECT_EQ(shown.picture(path, QSize(100, 100)).kind, DecodedPictureCache::Picture::Kind::pending);
    EXPECT_EQ(disk->guiRequests(), "") << "the GUI thread asked the disk";
    disk->release();
    EXPECT_TRUE(awaitPictures());
}

// A picture no longer shown (its slide passed, its window closed) is decoded no further: its
// decoder process ends at once, and the cache keeps nothing of it.
TEST(ShownPicturesOnScreen, APictureNoLongerShownEndsItsDecode)
{
    ScopedAppPaths paths;
    PictureDecoders& decoders = PictureDecoders::shared();
    // A decoder that never answers: only its picture's end of wanting ends it.
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    const auto restore = qScopeGuard([&] { decoders.reset(); });
    for (const bool windowClosed : {false, true}) {
        SCOPED_TRACE(windowClosed ? "window closed" : "slide passed");
        const QString path = ImagePickerService::tempImagesDirectory() + (windowClosed ? "/closed.png" : "/passed.png");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("hang") == 4);
        file.close();
        auto shown = std::make_unique<ShownPictures>();
        EXPECT_EQ(shown->picture(path, QSize(64, 64)).kind, SlideImageSource::Picture::Kind::pending);
        // At work on it.
        qint64 pid = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<qint64> running = decoders.processIds();
                pid = running.isEmpty() ? 0 : running.first();
                return pid > 0 && decoderHoldsPicture(pid, path);
            },
            60000));
        if (windowClosed) {
            shown.reset();
        } else {
            // Drawn once more without it: the slide shown now has other pictures.
            shown->keepOnlyAsked();
            shown->keepOnlyAsked();
        }
        // Well within the decoder's own time limit, which would end it otherwise.
        ASSERT_TRUE(QTest::qWaitFor([&] { return DecodedPictureCache::shared().isIdle(); }, 60000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1/cmdline").arg(pid)); }, 60000))
            << "its decoder still runs";
        EXPECT_FALSE(DecodedPictureCache::shared().kept(DecodedPictureCache::keyFor(path, QSize(64, 64))));
    }
}

// A picture file the stand-in decoder never answers for, in the images folder.
QString neverAnswered(const QString& name)
{
    const QString path = ImagePickerService::tempImagesDirectory() + u'/' + name;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("hang") == 4 ? path : QString();
}

// The decoder running now, waited for; 0 where none starts.
qint64 runningDecoder()
{
    PictureDecoders& decoders = PictureDecoders::shared();
    return QTest::qWaitFor([&] { return !decoders.processIds().isEmpty(); }, 10000) ? decoders.processIds().first() : 0;
}

// Each asker lets go of its own wanting of a decode alone: one that lets go late, after its
// decode ended and another asker's decode of the same picture began, ends nothing of the other's.
TEST(ShownPicturesOnScreen, LettingGoEndsOnlyTheAskersOwnDecode)
{
    ScopedAppPaths paths;
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    const auto restore = qScopeGuard([&] { decoders.reset(); });
    const QString path = neverAnswered(QStringLiteral("shared.png"));
    DecodedPictureCache& cache = DecodedPictureCache::shared();
    const QString key = DecodedPictureCache::keyFor(path, QSize(64, 64));
    const DecodedPictureCache::Decoding first = cache.decoded(key, path, QSize(64, 64));
    const qint64 firstDecoder = runningDecoder();
    ASSERT_NE(firstDecoder, 0);
    cache.letGo(first.ticket);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.future.isFinished(); }, 5000));

    const DecodedPictureCache::Decoding second = cache.decoded(key, path, QSize(64, 64));
    const qint64 secondDecoder = runningDecoder();
    ASSERT_NE(secondDecoder, 0);
    // Let go of again, late: a view's stale hold on a decode that has ended.
    cache.letGo(first.ticket);
    // What is checked is that nothing happens, so nothing can be waited for: a stop asked for by
    // mistake would end the decode well within this time.
    QTest::qWait(300);
    EXPECT_FALSE(second.future.isFinished()) << "another asker's decode was ended";
    EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/%1").arg(secondDecoder)));
    cache.letGo(second.ticket);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.future.isFinished() && cache.isIdle(); }, 5000));
}

// A thumbnail whose view is gone (its window closed) is drawn no further: the decode of its
// picture ends, with its decoder, long before the decoder's own limit, and nothing of it is kept.
TEST(ShownPicturesOnScreen, AThumbnailNoLongerWantedEndsItsPicturesDecode)
{
    ScopedAppPaths paths;
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    const auto restore = qScopeGuard([&] { decoders.reset(); });
    Slide slide(QUuid::createUuid(), {});
    slide.blocks = {imageBlock(neverAnswered(QStringLiteral("thumbnail.png")), 500)};
    const SlidePictureCache::Request request{slide, probeTheme(), QSize(192, 108), 1.0, 0};
    const SlidePictureCache::Key key = SlidePictureCache::keyFor(request);
    SlidePictureCache drawings;
    for (const int views : {1, 2}) {
        SCOPED_TRACE(views);
        std::vector<std::unique_ptr<QObject>> askers;
        for (int i = 0; i < views; ++i) {
            askers.push_back(std::make_unique<QObject>());
            EXPECT_FALSE(drawings.picture(key, request, askers.back().get()));
        }
        const qint64 pid = runningDecoder();
        ASSERT_NE(pid, 0);
        // The first view goes: another still waits for the drawing.
        askers.erase(askers.begin());
        if (!askers.empty()) {
            // Nothing happens here, so nothing can be waited for: a decoder ended by mistake
            // would be gone well within this time.
            QTest::qWait(300);
            EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/%1").arg(pid))) << "a drawing still wanted was ended";
            askers.clear();
        }
        // Ended by the letting go, long before the decoder's own limit of two minutes would end it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }, 60000));
        drawings.waitForDone();
        EXPECT_TRUE(QTest::qWaitFor([] { return DecodedPictureCache::shared().isIdle(); }, 5000));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(drawings.count(), 0) << "a drawing nobody wanted was kept";
    }
}

// The quit drops what was queued for the screen: with 80 decodes of large pictures and 80
// thumbnail drawings of them queued, the process ends within a few seconds of its event loop's
// end, rather than once each has run (tens of seconds).
// An export's stream of small decodes never keeps a large decode of the screen's from the memory
// it takes: once the screen's waits for it, the export's decodes queued behind take none until
// the screen's has had its turn.
TEST(ShownPicturesOnScreen, ALargeDecodeIsNotKeptWaitingByAnExportsSmallOnes)
{
    ScopedAppPaths paths;
    DecodedPictureCache& cache = DecodedPictureCache::shared();
    // The export's pictures are named ones, each asked for twice: its size, then its picture,
    // within its room. The first few are held there until let go.
    const int first = PictureDecoders::shared().most();
    QMutex mutex;
    QWaitCondition changed;
    QHash<QString, int> asked;
    int decoding = 0;
    bool holding = true;
    QStringList enteredWhileScreenWaited;
    SlideImageSource::setNamedImages([&](const QString& name) -> std::optional<QImage> {
        QMutexLocker lock(&mutex);
        if (++asked[name] == 2) {
            ++decoding;
            if (DecodedPictureCache::screenDecodesWaitingForRoom() > 0 && !name.startsWith(QStringLiteral("first-")))
                enteredWhileScreenWaited << name;
            changed.wakeAll();
            while (holding && name.startsWith(QStringLiteral("first-")))
                changed.wait(&mutex);
        }
        QImage small(4, 4, QImage::Format_RGB32);
        small.fill(Qt::gray);
        return small;
    });
    const auto unnamed = qScopeGuard([&] {
        {
            QMutexLocker lock(&mutex);
            holding = false;
            changed.wakeAll();
        }
        (void)QTest::qWaitFor([&] { return cache.isIdle(); }, 20000);
        SlideImageSource::setNamedImages({});
    });
    QList<QFuture<SlideImageSource::Picture>> exported;
    for (int i = 0; i < first; ++i)
        exported << cache.decodedFor(QStringLiteral("first-%1").arg(i), {});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QMutexLocker lock(&mutex);
        return decoding == first;
    }, 20000));
    for (int i = 0; i < 3 * first; ++i)
        exported << cache.decodedFor(QStringLiteral("after-%1").arg(i), {});
    // Held whole to be decoded at any size: it takes all the room there is (and then is too large
    // to show).
    const QString large = ImagePickerService::tempImagesDirectory() + QStringLiteral("/interlaced.png");
    writeAll(large, pngDeclaring(QSize(16000, 16000), true));
    const DecodedPictureCache::Decoding shown = cache.decoded(DecodedPictureCache::keyFor(large, QSize(64, 64)), large, QSize(64, 64));
    ASSERT_TRUE(QTest::qWaitFor([] { return DecodedPictureCache::screenDecodesWaitingForRoom() == 1; }, 20000));
    {
        QMutexLocker lock(&mutex);
        holding = false;
        changed.wakeAll();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return shown.future.isFinished()
            && std::all_of(exported.cbegin(), exported.cend(), [](const auto& future) { return future.isFinished(); });
    }, 20000));
    QMutexLocker lock(&mutex);
    EXPECT_EQ(decoding, 4 * first);
    EXPECT_TRUE(enteredWhileScreenWaited.isEmpty()) << qPrintable(enteredWhileScreenWaited.join(u' '));
}

TEST(PicturesAtTheQuit, WhatWasQueuedIsDroppedAndTheQuitEndsWithinItsDeadline)
{
    constexpr int queued = 80;
    constexpr qint64 deadlineMs = 10000;
    if (qEnvironmentVariableIsSet("OVRIN_QUIT_WITH_QUEUED_PICTURES")) {
        ScopedAppPaths paths;
        const QString first = largePicture(QStringLiteral("large-0.png"), 6000);
        QStringList files{first};
        for (int i = 1; i < queued; ++i) {
            files.append(ImagePickerService::tempImagesDirectory() + QStringLiteral("/large-%1.png").arg(i));
            ASSERT_TRUE(QFile::copy(first, files.last()));
        }
        ShownPictures shown;
        for (const QString& file : std::as_const(files))
            (void)shown.picture(file, QSize(200, 200));
        const Theme theme = probeTheme();
        for (const QString& file : std::as_const(files)) {
            Slide slide(QUuid::createUuid(), {});
            slide.blocks = {imageBlock(file, 500)};
            const SlidePictureCache::Request request{slide, theme, QSize(192, 108), 1.0, 0};
            (void)SlidePictureCache::shared().picture(SlidePictureCache::keyFor(request), request);
        }
        std::cout << "quitting" << std::endl;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        // The process ends with this test: its application object waits for the workers as it goes.
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OVRIN_QUIT_WITH_QUEUED_PICTURES"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PicturesAtTheQuit.WhatWasQueuedIsDroppedAndTheQuitEndsWithinItsDeadline")});
    QByteArray printed;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        printed += child.readAll();
        return printed.contains("quitting\n") || child.state() == QProcess::NotRunning;
    }, 120000)) << printed.toStdString();
    QElapsedTimer sinceQuit;
    sinceQuit.start();
    const bool ended = child.waitForFinished(120000);
    const qint64 took = sinceQuit.elapsed();
    printed += child.readAll();
    ASSERT_TRUE(ended) << printed.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << printed.toStdString();
    EXPECT_LE(took, deadlineMs) << "ms from the quit to the end of the process";
}

} // namespace
