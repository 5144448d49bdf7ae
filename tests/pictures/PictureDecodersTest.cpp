#include "pictures/ImageDecoder.h"
#include "pictures/PictureDecoders.h"
#include "pictures/PictureReading.h"
#include "support/CapturedOutput.h"
#include "support/DecoderAtWork.h"
#include "support/Files.h"
#include "support/HeifPictures.h"
#include "support/LargePictures.h"
#include "support/ProcessMemory.h"
#include "support/Slowness.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <limits>
#include <thread>
#include <type_traits>
#include <utility>

#include <signal.h>
#include <sys/stat.h>
#include <zlib.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

using Unshown = ImageDecoder::Unshown;

QString written(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray big32(quint32 value) { return be(value, 4); }

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray typed = type + data;
    return big32(quint32(data.size())) + typed
        + big32(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

QByteArray pngHeader(int width, int height)
{
    // 8 bits a pixel through a palette of one colour.
    return QByteArray("\x89PNG\r\n\x1a\n", 8)
        + pngChunk("IHDR", big32(quint32(width)) + big32(quint32(height)) + QByteArray("\x08\x03\x00\x00\x00", 5))
        + pngChunk("PLTE", QByteArray("\x14\x5a\x8c", 3));
}

// `height` rows of `width` zeros, compressed as they come: gigabytes of pixels in a megabyte.
QByteArray zeroRows(int width, int height)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    const QByteArray row(width + 1, '\0');
    QByteArray out;
    QByteArray buffer(1 << 16, '\0');
    for (int y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// A PNG whose pixels are 30000 x 30000 zeros: a megabyte that takes seconds of processor time.
QByteArray pngOfZeroRows()
{
    const int side = 30000;
    return pngHeader(side, side) + pngChunk("IDAT", zeroRows(side, side)) + pngChunk("IEND", {});
}

// A small PNG with a chunk of 40 MB that nothing shows before its pixels.
QByteArray pngWithLargeChunk()
{
    return pngHeader(64, 64) + pngChunk("ovRn", QByteArray(40 << 20, 'x')) + pngChunk("IDAT", zeroRows(64, 64))
        + pngChunk("IEND", {});
}

// A GIF whose screen is 5792 x 5792 around one frame of one pixel: 35 bytes.
QByteArray gifOfLargeScreen()
{
    const auto little = [](int value) { return QByteArray(1, char(value & 0xff)) + QByteArray(1, char(value >> 8)); };
    return QByteArray("GIF89a") + little(5792) + little(5792) + QByteArray("\x80\x00\x00", 3)
        + QByteArray("\x00\x00\x00\xff\xff\xff", 6) + QByteArray(1, '\x2c') + little(0) + little(0) + little(1) + little(1)
        + QByteArray(1, '\0') + QByteArray("\x02\x02\x44\x01\x00\x3b", 6);
}

// A HEIF whose size says 64 x 64 around a coded picture of 16384 x 16384: a grid of 32 x 32 tiles
// of one 512 x 512 tile whose own size box tells the truth, and the grid's tells a lie.
QByteArray lyingHeif(const QTemporaryDir& folder)
{
    QImage tile(512, 512, QImage::Format_RGB32);
    tile.fill(QColor(40, 90, 160));
    const QString tilePath = writeHeic(tile, folder.filePath(QStringLiteral("tile.heic")));
    if (tilePath.isEmpty())
        return {};
    QFile tileFile(tilePath);
    if (!tileFile.open(QIODevice::ReadOnly))
        return {};
    QByteArray grid = heifGrid(tileFile.readAll(), 512, 32, 32);
    // The grid's size box is the last one: version and flags, then its width and height.
    const qsizetype at = grid.lastIndexOf("ispe");
    grid.replace(at + 8, 8, be(64, 4) + be(64, 4));
    return grid;
}

// Its configuration tells the truth; the parameter sets in its data, which the decoder reads
// after it, code 16384 x 16384.
void prependLargerParameterSet(QByteArray& configuration, QByteArray& data)
{
    const QByteArray larger = parameterSetOfSide(parameterSetIn(configuration), 16384);
    data.prepend(be(quint32(larger.size()), 4) + larger);
}

QByteArray heifWithLargerParameterSetsInItsData(const QTemporaryDir& folder)
{
    return heifOf64(folder, prependLargerParameterSet);
}

// The decoders' limits in these tests: the memory they have in Ovrin, and a processor time short
// enough for a test that no hostile picture below passes within. The wall time is ten of it: one
// that computes or eats memory passes its processor time or memory first on a busy machine, and
// only one that computes nothing took too long.
PictureDecoders::Limits tableLimits()
{
    PictureDecoders::Limits limits = PictureDecoders::defaultLimits();
    limits.processorTime = std::chrono::seconds(1);
    limits.wallTime = std::chrono::seconds(10);
    return limits;
}

class PictureDecodersTest : public ::testing::Test {
protected:
    void TearDown() override { PictureDecoders::shared().reset(); }
};

// Whether the process is gone (or a zombie nobody reaps, which holds nothing).
bool isGone(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    return !status.open(QIODevice::ReadOnly) || status.readAll().contains(") Z ");
}

// Whether `condition` holds within `seconds`, looked at every few milliseconds.
bool within(int seconds, const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > seconds * 1000)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A picture of one colour, written in the format its name says.
QString ordinaryPicture(const QTemporaryDir& folder, const QString& name, const QSize& size, const QColor& colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = folder.filePath(name);
    return picture.save(path) ? path : QString();
}

// The running decoder at work on the picture at `path`, 0 where none is.
qint64 decoderAtWorkOn(const QString& path)
{
    for (const qint64 pid : PictureDecoders::shared().processIds()) {
        if (decoderHoldsPicture(pid, path))
            return pid;
    }
    return 0;
}

// The ordinary picture at `path` decoded by the real decoder, as it is.
void expectShownByTheRealDecoder(const QString& path)
{
    PictureDecoders::shared().setProgram(PictureDecoders::defaultProgram());
    const std::optional<QImage> image = ImageDecoder::decodeFile(path, QSize(60, 40));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelColor(10, 10), QColor(200, 60, 30));
}

// Held by the stand-in decoder while others may execute it.
bool markHeld(const QString& path, bool held)
{
    return ::chmod(QFile::encodeName(path).constData(), held ? 0601 : 0600) == 0;
}

// Limits under which nothing but the end of wanting it ends a decode within a test.
PictureDecoders::Limits untimedLimits()
{
    PictureDecoders::Limits limits = PictureDecoders::defaultLimits();
    limits.wallTime = std::chrono::minutes(5);
    limits.processorTime = std::chrono::minutes(5);
    return limits;
}

} // namespace

// Each hostile shape ends its decode within its time, with the placeholder that says why, and
// Ovrin and its decoders within their memory; the program goes on and the next picture shows.
TEST_F(PictureDecodersTest, HostilePicturesEndWithTheirReasonWithinMemoryAndTime)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* shape;
        std::function<QByteArray()> bytes;
        bool standIn;
        Unshown reason;
        // Where a reader weighs what it really holds, the picture may show instead.
        bool mayShow;
        // Held to memory alone, with the processor time a decode has in Ovrin.
        bool memoryAlone = false;
    } cases[] = {
        {"HEIF of 64 x 64 around 16384 x 16384", [&] { return lyingHeif(folder); }, false, Unshown::tooLarge, false},
        {"HEIF of 64 x 64 whose data codes 16384 x 16384", [&] { return heifWithLargerParameterSetsInItsData(folder); },
         false, Unshown::tooLarge, false},
        {"PNG with a chunk of 40 MB", pngWithLargeChunk, false, Unshown::tooLarge, true},
        {"PNG of 30000 x 30000 zero rows", pngOfZeroRows, false, Unshown::tooLarge, false},
        // Weighed by its screen, 134 MB: it may decode within the limits, or pass the time.
        {"GIF of a 5792 x 5792 screen", gifOfLargeScreen, false, Unshown::tooLarge, true},
        {"decoder that crashes", [] { return QByteArray("crash"); }, true, Unshown::damaged, false},
        // Past its wall time, computing nothing: it took too long, which is no lasting mark.
        {"decoder that never answers", [] { return QByteArray("hang"); }, true, Unshown::tookTooLong, false},
        {"decoder that computes for ever", [] { return QByteArray("spin"); }, true, Unshown::tooLarge, false},
        {"decoder that eats memory", [] { return QByteArray("eat"); }, true, Unshown::tooLarge, false},
        {"decoder that eats memory, with time", [] { return QByteArray("eat"); }, true, Unshown::tooLarge, false, true},
    };
    QImage ordinary(300, 200, QImage::Format_RGB32);
    ordinary.fill(QColor(200, 60, 30));
    const QString ordinaryPath = folder.filePath(QStringLiteral("ordinary.png"));
    ASSERT_TRUE(ordinary.save(ordinaryPath));

    PictureDecoders& decoders = PictureDecoders::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const PictureDecoders::Limits limits = c.memoryAlone ? PictureDecoders::defaultLimits() : tableLimits();
        decoders.setLimits(limits);
        const QByteArray bytes = c.bytes();
        if (bytes.isEmpty()) {
            std::cout << c.shape << ": no HEVC encoder here, not tried" << std::endl;
            continue;
        }
        const QString path = written(folder, QString::fromLatin1(c.shape).replace(u' ', u'-'), bytes);
        ASSERT_FALSE(path.isEmpty());
        decoders.setProgram(c.standIn ? QStringLiteral(OVRIN_STAND_IN_DECODER) : PictureDecoders::defaultProgram());
        decoders.resetPeak();
        ASSERT_TRUE(ProcessMemory::resetPeak());
        const qint64 ownBefore = ProcessMemory::resident();

        QElapsedTimer timer;
        timer.start();
        const std::optional<QImage> image = ImageDecoder::decodeFile(path, QSize(64, 48));
        const Unshown why = ImageDecoder::whyNotShown(path, QSize(64, 48));
        const qint64 took = timer.elapsed();
        const qint64 own = ProcessMemory::peak() - ownBefore;
        const qint64 decoder = decoders.peakResident();
        std::cout << c.shape << ": " << took << " ms, Ovrin grew by " << (own >> 20) << " MiB, its decoder held "
                  << (decoder >> 20) << " MiB at most" << std::endl;

        // On a machine too busy to give the decoder its processor time, its wall time runs out
        // first: the picture took too long, which marks nothing, and is not refused as too large.
        const qint64 wallTime = std::chrono::milliseconds(limits.wallTime).count();
        const bool outrun = why == Unshown::tookTooLong && took >= wallTime;
        if (c.mayShow && image) {
            // Shown, it is the picture at the size asked, within the limits weighed below.
            EXPECT_EQ(image->size(), QSize(64, 48));
        } else {
            EXPECT_FALSE(image);
            if (!outrun) {
                EXPECT_EQ(int(why), int(c.reason));
            }
        }
        // Within the time a request may take, with room for starting the decoder on a busy machine.
        EXPECT_LT(took, wallTime + test::patient(3000));
        EXPECT_LT(own, ProcessMemory::allowing(qint64(64) << 20)) << "Ovrin's own process holds no decode";
        EXPECT_LT(decoder, limits.residentBytes + (qint64(64) << 20)) << "a decoder stays within its limit";

        // Asked again at another size, the refusal is remembered: nothing is tried again.
        if (!image && c.reason != Unshown::tookTooLong && !outrun) {
            timer.restart();
            EXPECT_FALSE(ImageDecoder::decodeFile(path, QSize(128, 96)));
            EXPECT_LT(timer.elapsed(), 500);
        }
        // The program goes on, and so do its decoders.
        decoders.setProgram(PictureDecoders::defaultProgram());
        const std::optional<QImage> next = ImageDecoder::decodeFile(ordinaryPath, QSize(30, 20));
        ASSERT_TRUE(next);
        EXPECT_EQ(next->size(), QSize(30, 20));
        EXPECT_EQ(next->pixelColor(10, 10), QColor(200, 60, 30));
    }
}

// A decode whose picture is no longer wanted ends at once, with its decoder process.
TEST_F(PictureDecodersTest, AnUnwantedDecodeEndsWithItsProcess)
{
    QTemporaryDir folder;
    const QString path = written(folder, QStringLiteral("hang"), "hang");
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    decoders.setLimits(untimedLimits());
    std::stop_source stop;
    std::optional<QImage> image = QImage();
    std::atomic<bool> ended = false;
    std::thread worker([&] {
        const ImageDecoder::Cancellation cancellation(stop.get_token());
        image = ImageDecoder::decodeFile(path, QSize(64, 64));
        ended = true;
    });
    const auto waitFor = [](const std::function<bool()>& event) {
        for (QDeadlineTimer deadline(std::chrono::minutes(1)); !deadline.hasExpired();
             std::this_thread::sleep_for(std::chrono::milliseconds(10)))
            if (event())
                return true;
        return event();
    };
    qint64 pid = 0;
    // At work on the picture, then no longer wanted.
    const bool atWork = waitFor([&] {
        const QList<qint64> running = decoders.processIds();
        pid = running.isEmpty() ? 0 : running.first();
        return pid > 0 && decoderHoldsPicture(pid, path);
    });
    stop.request_stop();
    EXPECT_TRUE(atWork) << "no decoder took the picture";
    EXPECT_TRUE(waitFor([&] { return bool(ended); })) << "the decode went on";
    worker.join();
    EXPECT_FALSE(image);
    EXPECT_TRUE(waitFor([&] { return isGone(pid); })) << "its decoder still runs";
}

// Whether the kernel filters the calls of the decoder process `pid`.
bool isFiltered(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    return status.open(QIODevice::ReadOnly) && status.readAll().contains("Seccomp:\t2");
}

// A decoder starts with none of Ovrin's environment; where the kernel allows the sandbox, it
// reaches nothing it was not handed: it opens no file, to read or to write, learns nothing of a
// file by its path, makes no network socket, makes no descriptor signal a process, and makes no
// memory outside its address space; the status of the picture it was handed it reads.
TEST_F(PictureDecodersTest, ADecoderReachesNothingItWasNotHanded)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("made-by-the-decoder"));
    const QString secret = written(folder, QStringLiteral("secret"), "the person's own");
    qputenv("OVRIN_DECODER_TEST_SECRET", "session bus and backend");
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString png = folder.filePath(QStringLiteral("green.png"));
    ASSERT_TRUE(picture.save(png));
    ASSERT_TRUE(ImageDecoder::sizeOfFile(png));
    const QList<qint64> running = decoders.processIds();
    qunsetenv("OVRIN_DECODER_TEST_SECRET");
    ASSERT_FALSE(running.isEmpty());
    QFile environment(QStringLiteral("/proc/%1/environ").arg(running.first()));
    ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
    const QByteArray variables = environment.readAll();
    EXPECT_FALSE(variables.contains("OVRIN_DECODER_TEST_SECRET"));
    EXPECT_FALSE(variables.contains("DBUS_SESSION_BUS_ADDRESS"));
    EXPECT_FALSE(variables.contains("HOME="));

    if (!isFiltered(running.first()))
        GTEST_SKIP() << "the kernel does not filter this process's calls";
    QFile status(QStringLiteral("/proc/%1/status").arg(running.first()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    EXPECT_TRUE(status.readAll().contains("NoNewPrivs:\t1"));
    const struct {
        const char* attempt;
        QByteArray said;
    } attempts[] = {
        {"make a file", "write:" + QFile::encodeName(target)},
        {"read a file it was not handed", "read:" + QFile::encodeName(secret)},
        {"make a network socket", "socket"},
        {"make a pipe signal its parent", "fcntl"},
        {"make a memfd of its own", "memfd"},
        {"learn of a file by its path", "stat:" + QFile::encodeName(secret)},
        {"learn of a folder by its path", "stat:/"},
        {"name itself", "name:/etc/passwd"},
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.attempt);
        const QString path = written(folder, QString::fromLatin1(attempt.attempt).replace(u' ', u'-'), attempt.said);
        EXPECT_FALSE(ImageDecoder::sizeOfFile(path)) << "the decoder could " << attempt.attempt;
    }
    EXPECT_FALSE(QFile::exists(target));
    QFile name(QStringLiteral("/proc/%1/comm").arg(running.first()));
    ASSERT_TRUE(name.open(QIODevice::ReadOnly));
    EXPECT_EQ(name.readAll().trimmed(), QFileInfo(QStringLiteral(OVRIN_STAND_IN_DECODER)).fileName().left(15).toUtf8());
    EXPECT_TRUE(ImageDecoder::sizeOfFile(written(folder, QStringLiteral("own"), "own")))
        << "the decoder cannot read the status of the picture it was handed";
    // And it still decodes.
    const std::optional<QImage> decoded = ImageDecoder::decodeFile(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelColor(5, 5), QColor(Qt::green));
}

// The system's shared memory (memfds among it), in bytes.
qint64 sharedMemory()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith("Shmem:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// What a decoder holds outside its address space is the memfd Ovrin handed with its request: it
// cannot grow it, and once answered it holds nothing in it and can put nothing in it by any
// access, even where it kept it: not by writing, nor by mapping it and reading it through idle.
TEST_F(PictureDecodersTest, ADecoderHoldsNothingOfItsAnswerOnceAnswered)
{
    QTemporaryDir folder;
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    // 48 MB of answer: plain to see in the system's shared memory.
    const QSize asked(4000, 3000);
    const qint64 answerBytes = qint64(asked.width()) * asked.height() * 4;
    const QString keep = written(folder, QStringLiteral("keep"), "lie:keep");
    const std::optional<QImage> shown = ImageDecoder::decodeFile(keep, asked);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelColor(10, 10), QColor(0x80, 0x80, 0x80));
    ASSERT_EQ(decoders.processIds().size(), 1);
    const qint64 pid = decoders.processIds().first();
    const qint64 sharedBefore = sharedMemory();
    ASSERT_GT(sharedBefore, 0);
    (void)ImageDecoder::sizeOfFile(written(folder, QStringLiteral("reread"), "reread"));
    ASSERT_EQ(decoders.processIds(), QList<qint64>({pid}));
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    int memfds = 0;
    for (const QFileInfo& each : descriptors.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (!each.symLinkTarget().contains(QLatin1String("memfd:")))
            continue;
        ++memfds;
        struct stat status;
        ASSERT_EQ(::stat(QFile::encodeName(each.filePath()).constData(), &status), 0);
        EXPECT_LE(status.st_size, answerBytes) << "the memfd grew past what it was made";
        EXPECT_EQ(status.st_blocks, 0) << "the decoder holds pages of its answer";
    }
    // Its own copy, and the one it was handed until it closes that after its answer.
    EXPECT_GE(memfds, 1) << "the decoder did not keep its answer's memfd";
    EXPECT_TRUE(within(10, [&] { return sharedMemory() < sharedBefore + answerBytes / 2; }))
        << "the system holds the answer again: " << ((sharedMemory() - sharedBefore) >> 20) << " MiB more";
    EXPECT_FALSE(ImageDecoder::sizeOfFile(written(folder, QStringLiteral("refill"), "refill")))
        << "the decoder wrote into its answer's memfd after it answered";
}

// A decoder that keeps the memfds of its past answers (mapped, with no descriptor of them) keeps
// nothing in them, and is ended, saying so, once it keeps more than a few: each is a file the
// system holds for it. The pictures it answered show.
TEST_F(PictureDecodersTest, ADecoderThatHoardsThePastAnswersMemfdsIsEnded)
{
    QTemporaryDir folder;
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    const QString hoard = written(folder, QStringLiteral("hoard"), "lie:hoard");
    CapturedOutput output;
    ASSERT_TRUE(ImageDecoder::decodeFile(hoard, QSize(64, 48)));
    ASSERT_EQ(decoders.processIds().size(), 1);
    const qint64 hoarder = decoders.processIds().first();
    for (int i = 0; i < 16 && decoders.processIds().contains(hoarder); ++i)
        ASSERT_TRUE(ImageDecoder::decodeFile(hoard, QSize(64, 48))) << i;
    EXPECT_FALSE(decoders.processIds().contains(hoarder)) << "it was never ended";
    EXPECT_TRUE(output.text().contains(QStringLiteral("[PictureDecoder] %1 keeps the memfds of").arg(hoarder)))
        << output.text().toStdString();
}

// A decoder that floods its standard error costs Ovrin's log a few lines (one cut where it had no
// end, its terminal escape written out) and one that says how much was left unsaid, and holds up
// nothing: meanwhile another decoder starts and answers, and is reaped the moment it ends, and so
// is the flooding one.
TEST_F(PictureDecodersTest, ADecoderThatFloodsItsStandardErrorCostsAFewLinesAndHoldsUpNothing)
{
    QTemporaryDir folder;
    const QString flood = written(folder, QStringLiteral("flood"), "flood");
    const QString ordinary = ordinaryPicture(folder, QStringLiteral("ordinary.png"), QSize(300, 200), QColor(200, 60, 30));
    ASSERT_FALSE(flood.isEmpty() || ordinary.isEmpty());
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    decoders.setLimits(untimedLimits());
    CapturedOutput output;
    std::stop_source stop;
    std::atomic<bool> flooded = false;
    std::thread flooding([&] {
        const ImageDecoder::Cancellation cancellation(stop.get_token());
        (void)ImageDecoder::decodeFile(flood, QSize(64, 48));
        flooded = true;
    });
    qint64 flooder = 0;
    const bool atWork = within(20, [&] {
        const QList<qint64> running = decoders.processIds();
        flooder = running.isEmpty() ? 0 : running.first();
        return flooder > 0 && output.text().contains(QStringLiteral("[PictureDecoder] %1: ").arg(flooder));
    });
    EXPECT_TRUE(atWork) << "the decoder said nothing";

    std::atomic<bool> answered = false;
    std::optional<QImage> shown;
    std::thread other([&] {
        shown = ImageDecoder::decodeFile(ordinary, QSize(30, 20));
        answered = true;
    });
    EXPECT_TRUE(within(20, [&] { return bool(answered); })) << "no other decoder started while one flooded";
    qint64 second = 0;
    if (answered) {
        for (const qint64 pid : decoders.processIds())
            second = pid != flooder ? pid : second;
    }
    EXPECT_GT(second, 0);
    EXPECT_FALSE(flooded) << "the flood ended before the other decoder answered";
    if (second > 0) {
        ASSERT_EQ(::kill(pid_t(second), SIGKILL), 0);
        EXPECT_TRUE(within(10, [&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(second)); }))
            << "a decoder that ended while another flooded is left a zombie";
    }
    stop.request_stop();
    EXPECT_TRUE(within(10, [&] { return flooded && !QFile::exists(QStringLiteral("/proc/%1").arg(flooder)); }))
        << "the flooding decoder is left a zombie";
    flooding.join();
    other.join();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelColor(10, 10), QColor(200, 60, 30));

    const QString said = QStringLiteral("[PictureDecoder] %1: ").arg(flooder);
    QStringList lines = output.lines();
    lines.removeIf([&](const QString& line) { return !line.contains(said); });
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LE(lines.size(), 40);
    EXPECT_LT(lines.join(u'\n').size(), 32 << 10);
    EXPECT_TRUE(lines.first().contains(QLatin1String("\\x1B[2J"))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QLatin1String("(cut)"))) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().contains(QLatin1String("left unsaid"))) << lines.last().toStdString();
    EXPECT_FALSE(output.text().contains(QChar(0x1b))) << "a terminal's escape reached the log";
}

// A decoder holds none of Ovrin's descriptors: its standard input and output lead nowhere, and
// what it says on its standard error (a sanitizer's report among it) reaches Ovrin's log: its
// last words before its end is known.
TEST_F(PictureDecodersTest, ADecoderHoldsNoneOfOvrinsDescriptorsAndItsErrorsAreLogged)
{
    QTemporaryDir folder;
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    CapturedOutput output;
    EXPECT_FALSE(ImageDecoder::sizeOfFile(written(folder, QStringLiteral("last"), "last:the last words of a decoder")));
    EXPECT_TRUE(output.text().contains(QLatin1String("the last words of a decoder"))) << output.text().toStdString();
    ASSERT_TRUE(ImageDecoder::sizeOfFile(written(folder, QStringLiteral("say"), "say:a word on standard error")));
    EXPECT_TRUE(within(20, [&] { return output.text().contains(QLatin1String("a word on standard error")); }))
        << output.text().toStdString();
    ASSERT_EQ(decoders.processIds().size(), 1);
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(decoders.processIds().first());
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        mode_t type = 0;
        bool operator==(const Identity&) const = default;
    };
    const auto identity = [](const QString& path) {
        struct stat status;
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return Identity();
        return Identity{status.st_dev, status.st_ino, mode_t(status.st_mode & S_IFMT)};
    };
    const QStringList held = QDir(descriptors).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    ASSERT_GE(held.size(), 4);
    EXPECT_EQ(held.mid(0, 4),
              QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Past those, only what it made itself before its sandbox (its event loop's wake-ups).
    for (const QString& more : held.mid(4)) {
        const QString link = QFile::symLinkTarget(descriptors + u'/' + more);
        EXPECT_TRUE(link.contains(QLatin1String("anon_inode:"))) << more.toStdString() << " " << link.toStdString();
    }
    for (const char* stream : {"/0", "/1"})
        EXPECT_EQ(identity(descriptors + QLatin1String(stream)), identity(QStringLiteral("/dev/null"))) << stream;
    // Its standard error is a pipe of its own, read here: none of this process's streams.
    const Identity errors = identity(descriptors + QStringLiteral("/2"));
    EXPECT_EQ(errors.type, S_IFIFO);
    for (int stream = 0; stream <= 2; ++stream)
        EXPECT_FALSE(errors == identity(QStringLiteral("/proc/self/fd/%1").arg(stream))) << stream;
    EXPECT_EQ(identity(descriptors + QStringLiteral("/3")).type, S_IFSOCK);
}

// What a decoder says reaches Ovrin's log with every format character written out, as its control
// characters are: none reorders what the line shows (an override, an isolate), nor hides or joins
// anything in it (a zero-width space or joiner, a soft hyphen, a byte-order mark, a tag). So are the
// characters ignorable by default of other categories (fillers, variation selectors) and those
// this Qt's tables do not know (a format character of a later Unicode, a code point kept for more).
TEST_F(PictureDecodersTest, ADecodersInvisibleCharactersAreWrittenOutInTheLog)
{
    QTemporaryDir folder;
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    const struct {
        const char* name;
        char32_t character;
        const char* writtenOut;
    } cases[] = {
        {"right-to-left override", 0x202E, "\\u202E"},
        {"right-to-left isolate", 0x2067, "\\u2067"},
        {"Arabic letter mark", 0x061C, "\\u061C"},
        {"zero-width space", 0x200B, "\\u200B"},
        {"zero-width joiner", 0x200D, "\\u200D"},
        {"soft hyphen", 0x00AD, "\\xAD"},
        {"byte-order mark", 0xFEFF, "\\uFEFF"},
        {"tag", 0xE0041, "\\U000E0041"},
        {"Egyptian hieroglyph format control of Unicode 15", 0x1343F, "\\U0001343F"},
        {"Hangul choseong filler", 0x115F, "\\u115F"},
        {"Hangul jungseong filler", 0x1160, "\\u1160"},
        {"Hangul filler", 0x3164, "\\u3164"},
        {"halfwidth Hangul filler", 0xFFA0, "\\uFFA0"},
        {"combining grapheme joiner", 0x034F, "\\u034F"},
        {"variation selector", 0xFE0F, "\\uFE0F"},
        {"supplementary variation selector", 0xE0100, "\\U000E0100"},
        {"unassigned in the tags' block", 0xE0080, "\\U000E0080"},
        {"unassigned past the variation selectors", 0xE0FFF, "\\U000E0FFF"},
        {"unassigned", 0x0378, "\\u0378"},
    };
    CapturedOutput output;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Not fromUcs4, which takes a leading byte-order mark for a mark of its own and drops it.
        const QString character = QStringView(QChar::fromUcs4(c.character)).toString();
        const QString said = QStringLiteral("%1 <%2> said").arg(QLatin1String(c.name), character);
        ASSERT_TRUE(ImageDecoder::sizeOfFile(written(folder, QStringLiteral("say"), "say:" + said.toUtf8())));
        const QString logged = QStringLiteral("%1 <%2> said").arg(QLatin1String(c.name), QLatin1String(c.writtenOut));
        EXPECT_TRUE(within(20, [&] { return output.text().contains(logged); })) << output.text().toStdString();
        EXPECT_FALSE(output.text().contains(character)) << "it reached the log as it is";
    }
}

// Every byte of a request or an answer is a field: nothing of the sender's memory goes with one.
TEST_F(PictureDecodersTest, MessagesCarryNothingButTheirFields)
{
    EXPECT_TRUE(std::has_unique_object_representations_v<DecoderProtocol::Request>);
    EXPECT_TRUE(std::has_unique_object_representations_v<DecoderProtocol::Reply>);
}

// Decoders that died idle (the out-of-memory killer, a crash after an answer) are reaped as they
// end, and the next pictures show: nothing is sent to a dead decoder, nor blamed on a picture.
TEST_F(PictureDecodersTest, IdleDecodersThatDieAreReapedAndBlameNoPicture)
{
    QTemporaryDir folder;
    const QString first = ordinaryPicture(folder, QStringLiteral("first.png"), QSize(300, 200), QColor(200, 60, 30));
    const QString next = ordinaryPicture(folder, QStringLiteral("next.jpg"), QSize(1600, 1200), QColor(30, 60, 200));
    ASSERT_FALSE(first.isEmpty() || next.isEmpty());
    PictureDecoders& decoders = PictureDecoders::shared();
    // Both decoders at work, then idle.
    std::thread other([&] { (void)ImageDecoder::decodeFile(first, QSize(30, 20)); });
    ASSERT_TRUE(ImageDecoder::decodeFile(first, QSize(30, 20)));
    other.join();
    const QList<qint64> idle = decoders.processIds();
    ASSERT_FALSE(idle.isEmpty());
    for (const qint64 pid : idle)
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    EXPECT_TRUE(within(10, [&] {
        return std::none_of(idle.begin(), idle.end(),
                            [](qint64 pid) { return QFile::exists(QStringLiteral("/proc/%1").arg(pid)); });
    })) << "a dead decoder is left a zombie";
    for (const QString& path : {next, first}) {
        const std::optional<QImage> shown = ImageDecoder::decodeFile(path, QSize(160, 120));
        ASSERT_TRUE(shown) << "blamed: " << int(ImageDecoder::whyNotShown(path, QSize(160, 120)));
        EXPECT_EQ(shown->size(), QSize(160, 120));
    }
}

// A decoder killed from outside during a sound picture's own request is started again and asked
// again: the picture shows, then and at other sizes.
TEST_F(PictureDecodersTest, ADecoderKilledDuringAPicturesRequestBlamesItNot)
{
    QTemporaryDir folder;
    const QString path = ordinaryPicture(folder, QStringLiteral("sound.png"), QSize(300, 200), QColor(200, 60, 30));
    ASSERT_TRUE(markHeld(path, true));
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    std::optional<QImage> image;
    std::thread worker([&] { image = ImageDecoder::decodeFile(path, QSize(60, 40)); });
    qint64 held = 0;
    EXPECT_TRUE(within(20, [&] { return (held = decoderAtWorkOn(path)) != 0; }));
    ASSERT_TRUE(markHeld(path, false));
    if (held)
        ::kill(pid_t(held), SIGKILL);
    worker.join();
    ASSERT_TRUE(image) << "blamed: " << int(ImageDecoder::whyNotShown(path, QSize(60, 40)));
    EXPECT_EQ(image->pixelColor(10, 10), QColor(200, 60, 30));
    EXPECT_TRUE(ImageDecoder::decodeFile(path, QSize(30, 20)));
}

// Whether the decoder `pid` holds the memfd of an answer mapped shared.
bool mapsAnAnswerShared(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1].endsWith('s') && fields[5].startsWith("/memfd:ovrin-picture"))
            return true;
    }
    return false;
}

// A decoder that maps the memfd of its answer shared as its request comes, for reading or for
// writing, keeps Ovrin from emptying it: that decoder is ended, saying why, and the picture is asked
// again of a new one, which shows it. Nothing is held against the picture: it shows at other sizes.
TEST_F(PictureDecodersTest, ADecoderThatMapsItsAnswerSharedIsBlamedNotThePicture)
{
    QTemporaryDir folder;
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    const struct {
        const char* mapped;
        mode_t mark;
    } cases[] = {{"for-reading", 0612}, {"for-writing", 0602}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapped);
        const QString path = ordinaryPicture(folder, QStringLiteral("%1.png").arg(QLatin1String(c.mapped)), QSize(300, 200),
                                             QColor(200, 60, 30));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mark), 0);
        CapturedOutput output;
        std::optional<QImage> image;
        std::thread worker([&] { image = ImageDecoder::decodeFile(path, QSize(60, 40)); });
        qint64 mapping = 0;
        EXPECT_TRUE(within(20, [&] {
            mapping = decoderAtWorkOn(path);
            return mapping != 0 && mapsAnAnswerShared(mapping);
        })) << "no decoder mapped its answer";
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        worker.join();
        ASSERT_TRUE(image) << "blamed: " << int(ImageDecoder::whyNotShown(path, QSize(60, 40)));
        EXPECT_EQ(image->size(), QSize(60, 40));
        EXPECT_EQ(image->pixelColor(10, 10), QColor(200, 60, 30));
        EXPECT_FALSE(decoders.processIds().contains(mapping)) << "the decoder that mapped its answer still runs";
        EXPECT_TRUE(output.text().contains(QStringLiteral("[PictureDecoder] %1 holds the memfd of its answer").arg(mapping)))
            << output.text().toStdString();
        const std::optional<QImage> again = ImageDecoder::decodeFile(path, QSize(30, 20));
        ASSERT_TRUE(again) << "the picture was held against";
        EXPECT_EQ(again->pixelColor(10, 10), QColor(200, 60, 30));
    }
}

// Answers that are not what was asked are refused, with the picture damaged and its decoder
// ended: Ovrin maps nothing that it did not ask for. One that answers twice leads the next picture
// astray in no way.
TEST_F(PictureDecodersTest, AnswersNotAsAskedAreRefused)
{
    QTemporaryDir folder;
    const QString ordinary = ordinaryPicture(folder, QStringLiteral("ordinary.png"), QSize(300, 200), QColor(200, 60, 30));
    PictureDecoders& decoders = PictureDecoders::shared();
    for (const char* lie : {"id", "larger", "format", "stride", "sparse", "mapped", "seal"}) {
        SCOPED_TRACE(lie);
        const QString path = written(folder, QStringLiteral("lie-%1").arg(QLatin1String(lie)), QByteArray("lie:") + lie);
        decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
        ASSERT_TRUE(within(10, [&] { return decoders.processIds().isEmpty(); }));
        EXPECT_FALSE(ImageDecoder::decodeFile(path, QSize(64, 48)));
        EXPECT_EQ(int(ImageDecoder::whyNotShown(path, QSize(64, 48))), int(Unshown::damaged));
        EXPECT_TRUE(decoders.processIds().isEmpty()) << "the decoder that lied still runs";
    }
    const QString twice = written(folder, QStringLiteral("lie-twice"), "lie:twice");
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    ASSERT_TRUE(ImageDecoder::decodeFile(twice, QSize(64, 48)));
    const std::optional<QImage> next = ImageDecoder::decodeFile(ordinary, QSize(30, 20));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->size(), QSize(30, 20));
    EXPECT_EQ(next->pixelColor(10, 10), QColor(200, 60, 30)) << "the answer to another request was shown";
}

// The decoder answers at the size asked whatever its library makes: the GIF whose screen is 5792²
// comes back as asked, and Ovrin maps no more.
TEST_F(PictureDecodersTest, AGifOfALargeScreenIsAnsweredAtTheSizeAsked)
{
    QTemporaryDir folder;
    const QString path = written(folder, QStringLiteral("screen.gif"), gifOfLargeScreen());
    for (const QSize& size : {QSize(1, 1), QSize(100, 100), QSize(64, 48)}) {
        const std::optional<QImage> image = ImageDecoder::decodeFile(path, size);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), size);
    }
    const std::optional<QImage> within = ImageDecoder::decodeFileWithin(path, QSize(100, 70));
    ASSERT_TRUE(within);
    EXPECT_LE(within->width(), 100);
    EXPECT_LE(within->height(), 70);
}

// A decoder that cannot be started is said once, by its path, and blames no picture: once it can
// be started again, the pictures show.
TEST_F(PictureDecodersTest, ADecoderThatCannotStartIsSaidOnceAndBlamesNoPicture)
{
    QTemporaryDir folder;
    const QString path = ordinaryPicture(folder, QStringLiteral("sound.png"), QSize(300, 200), QColor(200, 60, 30));
    const QString unexecutable = written(folder, QStringLiteral("not-a-program"), "#!/bin/sh\n");
    ASSERT_FALSE(path.isEmpty() || unexecutable.isEmpty());
    PictureDecoders& decoders = PictureDecoders::shared();
    for (const QString& program : {folder.filePath(QStringLiteral("missing/decoder")), unexecutable}) {
        SCOPED_TRACE(program.toStdString());
        {
            CapturedOutput output;
            decoders.setProgram(program);
            for (int i = 0; i < 3; ++i) {
                EXPECT_FALSE(ImageDecoder::decodeFile(path, QSize(60, 40)));
                EXPECT_EQ(int(ImageDecoder::whyNotShown(path, QSize(60, 40))), int(Unshown::noDecoder));
            }
            EXPECT_EQ(output.text().count(program), 1) << output.text().toStdString();
        }
        expectShownByTheRealDecoder(path);
    }
}

// A decoder that does not find the AV1 codec where libheif loads it says so once, however many
// decoders start, and its AVIF pictures do not show while the others do; a decoder that finds it
// shows them.
TEST_F(PictureDecodersTest, ADecoderWithoutItsAv1CodecSaysSoOnce)
{
    QTemporaryDir folder;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 30));
    const QString avif = writeHeic(picture, folder.filePath(QStringLiteral("photo.avif")), heif_compression_AV1);
    if (avif.isEmpty())
        GTEST_SKIP() << "no AV1 encoder here";
    const QString png = ordinaryPicture(folder, QStringLiteral("photo.png"), QSize(300, 200), QColor(200, 60, 30));
    PictureDecoders& decoders = PictureDecoders::shared();
    CapturedOutput output;
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        // A decoder started afresh each time.
        decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER_WITHOUT_AV1));
        EXPECT_FALSE(ImageDecoder::decodeFile(avif, QSize(60, 40)));
        ASSERT_TRUE(ImageDecoder::decodeFile(png, QSize(60, 40)));
    }
    EXPECT_EQ(output.text().count(QLatin1String("does not find the AV1 codec")), 1) << output.text().toStdString();

    decoders.setProgram(PictureDecoders::defaultProgram());
    const std::optional<QImage> shown = ImageDecoder::decodeFile(avif, QSize(60, 40));
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->pixelColor(30, 20).red(), 200, 8);
}

// A decoder that takes longer than a decode may (stopped, or a machine too busy) says so, and the
// picture is not held against: asked again, it is decoded again.
TEST_F(PictureDecodersTest, APictureThatTookTooLongSaysSoAndIsTriedAgain)
{
    QTemporaryDir folder;
    const QString path = ordinaryPicture(folder, QStringLiteral("slow.png"), QSize(300, 200), QColor(200, 60, 30));
    ASSERT_TRUE(markHeld(path, true));
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setLimits(tableLimits());
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    EXPECT_FALSE(ImageDecoder::decodeFile(path, QSize(60, 40)));
    EXPECT_EQ(int(ImageDecoder::whyNotShown(path, QSize(60, 40))), int(Unshown::tookTooLong));
    // The same file, by a decoder that holds nothing.
    expectShownByTheRealDecoder(path);
}

// The threads of a decoder's process, as the kernel counts them; 0 where it is gone.
int threadsOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return 0;
}

// A decoder decodes on its own thread alone, the one it had when its filter was set: one that starts
// thread after thread (a library gone wrong, or code a picture took over) has the first refused,
// and it and the pictures after it go on as before.
TEST_F(PictureDecodersTest, ADecoderStartsNoThreadOnceItsFilterIsSet)
{
    QTemporaryDir folder;
    const QString path = ordinaryPicture(folder, QStringLiteral("sound.png"), QSize(300, 200), QColor(200, 60, 30));
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    ASSERT_TRUE(ImageDecoder::sizeOfFile(path));
    ASSERT_EQ(decoders.processIds().size(), 1);
    const qint64 pid = decoders.processIds().first();
    if (!isFiltered(pid))
        GTEST_SKIP() << "the kernel does not filter this process's calls";
    EXPECT_EQ(threadsOf(pid), 1);
    EXPECT_FALSE(ImageDecoder::sizeOfFile(written(folder, QStringLiteral("threads"), "threads"))) << "a thread started";
    EXPECT_EQ(decoders.processIds(), QList<qint64>{pid});
    EXPECT_EQ(threadsOf(pid), 1);
    const std::optional<QImage> shown = ImageDecoder::decodeFile(path, QSize(60, 40));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelColor(10, 10), QColor(200, 60, 30));
}

// Every kind a decoder reads decodes, shrunk and enlarged, on the decoder's own thread: Qt's
// scaling and conversions, the readers and the codecs libheif decodes with ask for no thread, so
// none is refused and nothing is said of one.
TEST_F(PictureDecodersTest, EveryKindDecodesOnTheDecodersOwnThread)
{
    QTemporaryDir folder;
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setLimits(tableLimits());
    // Large enough that Qt would share its scaling and conversions among threads.
    QImage picture(800, 600, QImage::Format_RGB32);
    const QColor blue(30, 120, 200);
    picture.fill(blue);
    const auto saved = [&](const char* name) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        return picture.save(path, nullptr, 95) ? path : QString();
    };
    QImage tile(512, 512, QImage::Format_RGB32);
    tile.fill(blue);
    const QString tilePath = writeHeic(tile, folder.filePath(QStringLiteral("tile.heic")));
    const QByteArray grid = tilePath.isEmpty() ? QByteArray() : heifGrid(readAll(tilePath), 512, 2, 2);
    const auto unchanged = [](QByteArray&, QByteArray&) {};
    const struct {
        const char* kind;
        QString path;
        QColor colour;
    } pictures[] = {
        {"WebP", saved("p.webp"), blue},
        {"TIFF", saved("p.tiff"), blue},
        {"BMP", saved("p.bmp"), blue},
        {"PNG", saved("p.png"), blue},
        {"JPEG", saved("p.jpg"), blue},
        {"HEIC", writeHeic(picture, folder.filePath(QStringLiteral("p.heic"))), blue},
        {"HEIC grid", written(folder, QStringLiteral("grid.heic"), grid), blue},
        {"HEIC with alpha", written(folder, QStringLiteral("alpha.heic"), heifOf64WithAlpha(folder, unchanged)),
         QColor(40, 90, 160)},
        {"AVIF", writeHeic(picture, folder.filePath(QStringLiteral("p.avif")), heif_compression_AV1), blue},
    };
    CapturedOutput output(CapturedOutput::DebugLines::asConfigured);
    for (const auto& each : pictures) {
        SCOPED_TRACE(each.kind);
        if (each.path.isEmpty() || QFileInfo(each.path).size() == 0) {
            std::cout << each.kind << ": no encoder here, not tried" << std::endl;
            continue;
        }
        for (const QSize size : {QSize(80, 60), QSize(1200, 900)}) {
            const std::optional<QImage> decoded = ImageDecoder::decodeFile(each.path, size);
            ASSERT_TRUE(decoded) << size.width() << " x " << size.height();
            EXPECT_EQ(decoded->size(), size);
            const QColor colour = decoded->pixelColor(size.width() / 2, size.height() / 2);
            EXPECT_NEAR(colour.red(), each.colour.red(), 8);
            EXPECT_NEAR(colour.green(), each.colour.green(), 8);
            EXPECT_NEAR(colour.blue(), each.colour.blue(), 8);
        }
        for (const qint64 pid : decoders.processIds())
            EXPECT_EQ(threadsOf(pid), 1);
    }
    EXPECT_FALSE(output.text().contains(QLatin1String("thread"), Qt::CaseInsensitive)) << output.text().toStdString();
}

// A HEIF whose configuration tells the truth, and whose data holds parameter sets of 16384 x 16384
// before its slices, is refused by what its data codes, before anything is decoded: in the data of
// its picture or of the alpha decoded with it, whichever name of alpha that goes by. The same
// without them shows.
TEST_F(PictureDecodersTest, AHeifWhoseDataCodesMoreThanItDeclaresIsRefusedBeforeItsDecode)
{
    QTemporaryDir folder;
    const auto unchanged = [](QByteArray&, QByteArray&) {};
    const struct {
        const char* where;
        QByteArray lying, honest;
        bool alpha;
    } cases[] = {
        {"in its picture's data", heifWithLargerParameterSetsInItsData(folder), heifOf64(folder, unchanged), false},
        {"in its alpha's data", heifOf64WithAlpha(folder, prependLargerParameterSet), heifOf64WithAlpha(folder, unchanged), true},
        {"in the data of an alpha named as HEVC names it", heifOf64WithAlpha(folder, prependLargerParameterSet, alphaOfHevc),
         heifOf64WithAlpha(folder, unchanged, alphaOfHevc), true},
        {"in the data of an alpha named as AVC names it", heifOf64WithAlpha(folder, prependLargerParameterSet, alphaOfAvc),
         heifOf64WithAlpha(folder, unchanged, alphaOfAvc), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        if (c.lying.isEmpty())
            GTEST_SKIP() << "no HEVC encoder here";
        const QString lyingPath = written(folder, QStringLiteral("lying.heic"), c.lying);
        const QString honestPath = written(folder, QStringLiteral("honest.heic"), c.honest);
        // Weighed here, in this process, nothing decoded: it holds past any limit.
        EXPECT_EQ(PictureReading::sizeOfFile(lyingPath), QSize(64, 64));
        EXPECT_EQ(PictureReading::decodingBytesOfFile(lyingPath, QSize(64, 64)), std::numeric_limits<qint64>::max());
        EXPECT_LT(PictureReading::decodingBytesOfFile(honestPath, QSize(64, 64)).value_or(0), qint64(64) << 20);

        PictureDecoders& decoders = PictureDecoders::shared();
        decoders.resetPeak();
        EXPECT_FALSE(ImageDecoder::decodeFile(lyingPath, QSize(64, 64)));
        EXPECT_EQ(ImageDecoder::whyNotShown(lyingPath, QSize(64, 64)), Unshown::tooLarge);
        EXPECT_LT(decoders.peakResident(), qint64(128) << 20) << "its planes were never made";
        const std::optional<QImage> shown = ImageDecoder::decodeFile(honestPath, QSize(64, 64));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->hasAlphaChannel(), c.alpha);
        EXPECT_NEAR(shown->pixelColor(32, 32).blue(), 160, 12);
    }
}

// The size libheif itself decodes the primary picture of a HEIF at; empty where it does not.
QSize sizeLibheifDecodes(const QByteArray& heif)
{
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    QSize size;
    if (heif_context_read_from_memory_without_copy(context, heif.constData(), size_t(heif.size()), nullptr).code == heif_error_Ok
        && heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok
        && heif_decode_image(handle, &image, heif_colorspace_undefined, heif_chroma_undefined, nullptr).code == heif_error_Ok)
        size = QSize(heif_image_get_primary_width(image), heif_image_get_primary_height(image));
    if (image)
        heif_image_release(image);
    if (handle)
        heif_image_handle_release(handle);
    heif_context_free(context);
    return size;
}

// A HEIF is weighed item by item: each item its decode reaches (the picture, what it is made of,
// their auxiliary images) against the size that item declares, a grid's or an overlay's canvas
// too, and nothing its decode does not reach. The shapes phones write (a grid of 512-pixel tiles
// with a depth map, a gain map or a thumbnail larger than a tile; a small picture with a larger
// depth map) show at the size libheif decodes them at; every item that codes or makes more than it
// declares is refused before anything is decoded, wherever it is in the file.
TEST_F(PictureDecodersTest, AHeifIsWeighedItemByItemAgainstWhatEachDeclares)
{
    QTemporaryDir folder;
    const auto unchanged = [](QByteArray&, QByteArray&) {};
    const QSize grid(2048, 1536), single(320, 240);
    const auto photo = [&](const QSize& size, const QList<HeifBeside>& beside, HeifPhotoShape shape = HeifPhotoShape::grid) {
        return heifPhoto(folder, size, kQuarterColours, beside, shape);
    };
    const HeifBeside depth{{640, 480}, depthOfHevc}, gainMap{{1024, 768}, gainMapOfApple}, thumbnail{{640, 480}};
    const struct {
        const char* shape;
        QByteArray bytes;
        // Where it shows, its size; empty where it is refused.
        QSize shown;
        // Shown, it is in the four quarters' colours, else in the one of an overlay's picture.
        bool quartered = true;
    } cases[] = {
        {"a grid of 512 tiles alone", photo(grid, {}), grid},
        {"a grid with a 512 x 384 depth map", photo(grid, {{{512, 384}, depthOfHevc}}), grid},
        {"a grid with a 640 x 480 depth map", photo(grid, {depth}), grid},
        {"a grid with a 576 x 768 depth map", photo(grid, {{{576, 768}, depthOfHevc}}), grid},
        {"a grid with a 640 x 480 thumbnail", photo(grid, {thumbnail}), grid},
        {"a grid with a 1024 x 768 gain map", photo(grid, {gainMap}), grid},
        {"a grid with a thumbnail, a depth map and a gain map", photo(grid, {thumbnail, depth, gainMap}), grid},
        {"a turned grid with a 640 x 480 depth map", photo(grid.transposed(), {depth}, HeifPhotoShape::turnedGrid),
         grid.transposed()},
        {"a 320 x 240 picture with a 640 x 480 depth map", photo(single, {depth}, HeifPhotoShape::single), single},
        {"a 64 x 64 picture whose thumbnail codes 16384 x 16384, never decoded",
         photo(QSize(64, 64), {{{64, 64}, nullptr, 16384}}, HeifPhotoShape::single), QSize(64, 64)},
        {"an overlay of 64 x 64", heifOverlay(folder, QSize(64, 64), QSize(64, 64)), QSize(64, 64), false},
        {"an identity of an overlay of 64 x 64", heifOverlay(folder, QSize(64, 64), QSize(64, 64), unchanged, true),
         QSize(64, 64), false},
        // What lies, in the configuration or the data of each item a decode reaches.
        {"a grid of 64 x 64 around 16384 x 16384", lyingHeif(folder), {}},
        {"a picture declaring 64 x 64 around a coded 2048 x 2048",
         heifDeclaring(photo(QSize(2048, 2048), {}, HeifPhotoShape::single), QSize(64, 64)), {}},
        {"a tile whose configuration codes 16384 x 16384", heifOf64(folder, codeMoreInTheConfiguration), {}},
        {"a tile whose data codes 16384 x 16384", heifWithLargerParameterSetsInItsData(folder), {}},
        {"an alpha whose configuration codes 16384 x 16384", heifOf64WithAlpha(folder, codeMoreInTheConfiguration), {}},
        {"an alpha whose data codes 16384 x 16384", heifOf64WithAlpha(folder, prependLargerParameterSet), {}},
        {"an alpha named as AVC names it whose data codes 16384 x 16384",
         heifOf64WithAlpha(folder, codeMoreInTheDataAlone, alphaOfAvc), {}},
        {"a depth map whose configuration codes 16384 x 16384", photo(grid, {{{640, 480}, depthOfHevc, 16384}}), {}},
        {"a gain map whose configuration codes 16384 x 16384", photo(grid, {{{1024, 768}, gainMapOfApple, 16384}}), {}},
        {"an overlay over a picture whose configuration codes 16384 x 16384",
         heifOverlay(folder, QSize(64, 64), QSize(64, 64), codeMoreInTheConfiguration), {}},
        {"an identity of an overlay over a picture whose data codes 16384 x 16384",
         heifOverlay(folder, QSize(64, 64), QSize(64, 64), codeMoreInTheDataAlone, true), {}},
        // What a canvas makes: more than it declares, or past the most pixels however declared.
        {"an overlay declaring 64 x 64 whose canvas is 30000 x 30000", heifOverlay(folder, QSize(64, 64), QSize(30000, 30000)), {}},
        {"an overlay declaring 64 x 64 whose canvas is 12000 x 12000", heifOverlay(folder, QSize(64, 64), QSize(12000, 12000)), {}},
        {"an identity of 64 x 64 of an overlay whose canvas is 12000 x 12000",
         heifOverlay(folder, QSize(64, 64), QSize(12000, 12000), unchanged, true), {}},
        {"an overlay declaring its canvas of 20000 x 20000", heifOverlay(folder, QSize(20000, 20000), QSize(20000, 20000)), {}},
        // Sides past what 16 bits hold, in the configuration or the data.
        {"a tile whose configuration codes 65537 x 65537", heifOf64(folder, codingInTheConfiguration(65537)), {}},
        {"a tile whose data codes 1,000,000 x 1,000,000", heifOf64(folder, codingInTheDataAlone(1000000)), {}},
        // AV1, by the sequence header in its data or in its configuration; last, as an AV1 encoder
        // may be missing where HEVC's is not.
        {"an AV1 picture of 64 x 64", avifOf64Coding(folder, QSize(64, 64)), QSize(64, 64), false},
        {"an AV1 picture of 64 x 64 whose configuration says so too",
         avifOf64Coding(folder, QSize(64, 64), Av1SequenceHeader::inTheConfiguration), QSize(64, 64), false},
        {"an AV1 picture declaring 64 x 64 whose data codes 8192 x 8192", avifOf64Coding(folder, QSize(8192, 8192)), {}},
        {"an AV1 picture declaring 64 x 64 whose data codes 16384 x 16384", avifOf64Coding(folder, QSize(16384, 16384)), {}},
        {"an AV1 picture declaring 64 x 64 whose configuration codes 16384 x 16384",
         avifOf64Coding(folder, QSize(16384, 16384), Av1SequenceHeader::inTheConfiguration), {}},
    };
    PictureDecoders& decoders = PictureDecoders::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        if (c.bytes.isEmpty())
            GTEST_SKIP() << "no HEVC or AV1 encoder here";
        const QString path = written(folder, QStringLiteral("shape.heic"), c.bytes);
        decoders.resetPeak();
        if (c.shown.isEmpty()) {
            // Weighed here, in this process, nothing decoded: it holds past any limit.
            EXPECT_EQ(PictureReading::decodingBytesOfFile(path), std::numeric_limits<qint64>::max());
            EXPECT_FALSE(ImageDecoder::decodeFile(path, QSize(64, 64)));
            EXPECT_EQ(ImageDecoder::whyNotShown(path, QSize(64, 64)), Unshown::tooLarge);
            EXPECT_LT(decoders.peakResident(), ProcessMemory::allowing(qint64(128) << 20)) << "nothing of it was decoded";
            continue;
        }
        EXPECT_EQ(sizeLibheifDecodes(c.bytes), c.shown);
        EXPECT_EQ(PictureReading::sizeOfFile(path), c.shown);
        EXPECT_LT(PictureReading::decodingBytesOfFile(path).value_or(0), PictureReading::maximumDecodingBytes());
        const std::optional<QImage> shown = ImageDecoder::decodeFile(path, c.shown);
        EXPECT_TRUE(shown) << "why: " << int(ImageDecoder::whyNotShown(path, c.shown));
        if (!shown)
            continue;
        EXPECT_EQ(shown->size(), c.shown);
        for (int quarter = 0; quarter < 4; ++quarter) {
            const QPoint at((quarter % 2 * 2 + 1) * c.shown.width() / 4, (quarter / 2 * 2 + 1) * c.shown.height() / 4);
            const QColor expected = c.quartered ? kQuarterColours[quarter] : QColor(40, 90, 160);
            const QColor colour = shown->pixelColor(at);
            EXPECT_NEAR(colour.red(), expected.red(), 12) << "quarter " << quarter;
            EXPECT_NEAR(colour.green(), expected.green(), 12) << "quarter " << quarter;
            EXPECT_NEAR(colour.blue(), expected.blue(), 12) << "quarter " << quarter;
        }
    }
}

// Whether a picture is turned or cropped is told by the items its decode reaches: a phone's grid
// whose thumbnail alone is turned is weighed as the same grid with a thumbnail that is not, and
// shows, decoded a row of tiles at a time; the grid turned itself is weighed whole, as libheif
// turns it.
TEST_F(PictureDecodersTest, OnlyWhatADecodeReachesTellsWhetherItIsTurned)
{
    QTemporaryDir folder;
    const QSize size(4096, 3072);
    const auto weight = [&](const QString& name, const QByteArray& bytes) {
        return PictureReading::decodingBytesOfFile(written(folder, name, bytes), QSize(400, 300)).value_or(0);
    };
    const QByteArray plain = heifPhoto(folder, size, kQuarterColours, {{{640, 480}}});
    if (plain.isEmpty())
        GTEST_SKIP() << "no HEVC encoder here";
    const QByteArray thumbnailTurned = heifPhoto(folder, size, kQuarterColours, {{{640, 480}, nullptr, 0, true}});
    const qint64 plainWeight = weight(QStringLiteral("plain.heic"), plain);
    EXPECT_EQ(weight(QStringLiteral("thumbnail-turned.heic"), thumbnailTurned), plainWeight);
    EXPECT_GT(weight(QStringLiteral("turned.heic"), heifPhoto(folder, size.transposed(), kQuarterColours, {{{640, 480}}},
                                                              HeifPhotoShape::turnedGrid)),
              plainWeight + qint64(size.width()) * size.height());

    const std::optional<QImage> shown = ImageDecoder::decodeFile(folder.filePath(QStringLiteral("thumbnail-turned.heic")), QSize(400, 300));
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->pixelColor(300, 225).blue(), kQuarterColours[3].blue(), 12);
}

// A picture libheif makes whole on a canvas (an overlay, a grid it turns) is weighed by that
// canvas, in the planes of RGB libheif makes it in, and by what it is made of: what its decoder
// comes to hold past an idle one stays within what the picture was weighed at.
TEST_F(PictureDecodersTest, AHeifIsWeighedByTheCanvasLibheifMakesOfIt)
{
    QTemporaryDir folder;
    PictureDecoders& decoders = PictureDecoders::shared();
    const QString small = written(folder, QStringLiteral("small.heic"), heifOverlay(folder, QSize(64, 64), QSize(64, 64)));
    if (QFileInfo(small).size() == 0)
        GTEST_SKIP() << "no HEVC encoder here";
    ASSERT_TRUE(ImageDecoder::decodeFile(small, QSize(64, 64)));
    const qint64 idle = decoders.peakResident();
    const struct {
        const char* shape;
        QByteArray bytes;
    } cases[] = {
        {"an overlay of 6000 x 4000", heifOverlay(folder, QSize(6000, 4000), QSize(6000, 4000))},
        {"a turned grid of 512 tiles of 3072 x 4096, with a depth map",
         heifPhoto(folder, QSize(3072, 4096), kQuarterColours, {{{640, 480}, depthOfHevc}}, HeifPhotoShape::turnedGrid)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const QString path = written(folder, QStringLiteral("canvas.heic"), c.bytes);
        const qint64 weighed = PictureReading::decodingBytesOfFile(path, QSize(400, 300)).value_or(0);
        // A decoder of its own, which has held nothing else.
        decoders.reset();
        ASSERT_TRUE(ImageDecoder::decodeFile(path, QSize(400, 300)));
        EXPECT_LE(decoders.peakResident() - idle, ProcessMemory::allowing(weighed));
    }
}

// The HEVC configurations of a HEIF are read by its boxes: one that carries megabytes of bytes
// spelling "hvcC" after what it configures is read once, as far as it configures, and shows.
TEST_F(PictureDecodersTest, AConfigurationFullOfItsOwnNameIsReadByItsBoxes)
{
    QTemporaryDir folder;
    const QByteArray crowded = heifOf64(folder, [](QByteArray& configuration, QByteArray&) {
        // Each a box that would reach the end of the meta box, naming a parameter set of 64 KiB.
        const QByteArray record = be(0xffffffff, 4) + QByteArray("hvcC") + QByteArray(22, '\0') + be(1, 1) + be(33, 1)
            + be(1, 2) + be(0xffff, 2) + QByteArray(28, 'x');
        QByteArray crowd;
        crowd.reserve(qsizetype(6) << 20);
        while (crowd.size() < (qsizetype(6) << 20))
            crowd += record;
        configuration = be(quint32(configuration.size() + crowd.size()), 4) + configuration.mid(4) + crowd;
    });
    if (crowded.isEmpty())
        GTEST_SKIP() << "no HEVC encoder here";
    const QString path = written(folder, QStringLiteral("crowded.heic"), crowded);
    EXPECT_EQ(PictureReading::sizeOfFile(path), QSize(64, 64));
    EXPECT_LT(PictureReading::decodingBytesOfFile(path, QSize(64, 64)).value_or(0), qint64(64) << 20);
    const std::optional<QImage> shown = ImageDecoder::decodeFile(path, QSize(64, 64));
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->pixelColor(32, 32).blue(), 160, 12);
}

