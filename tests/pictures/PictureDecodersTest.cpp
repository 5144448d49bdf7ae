#include "pictures/ImageDecoder.h"
#include "pictures/PictureDecoders.h"
#include "support/DecoderAtWork.h"
#include "support/HeifPictures.h"
#include "support/ProcessMemory.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iostream>

#include <signal.h>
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

// The decoders' limits in these tests: the memory they have in Ovrin, and a processor time short
// enough for a test that no hostile picture below passes within.
PictureDecoders::Limits tableLimits()
{
    PictureDecoders::Limits limits = PictureDecoders::defaultLimits();
    limits.processorTime = std::chrono::seconds(1);
    limits.wallTime = std::chrono::seconds(4);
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
        {"PNG with a chunk of 40 MB", pngWithLargeChunk, false, Unshown::tooLarge, true},
        {"PNG of 30000 x 30000 zero rows", pngOfZeroRows, false, Unshown::tooLarge, false},
        // Weighed by its screen, 134 MB: it may decode within the limits, or pass the time.
        {"GIF of a 5792 x 5792 screen", gifOfLargeScreen, false, Unshown::tooLarge, true},
        {"decoder that crashes", [] { return QByteArray("crash"); }, true, Unshown::damaged, false},
        {"decoder that never answers", [] { return QByteArray("hang"); }, true, Unshown::tooLarge, false},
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

        if (c.mayShow && image) {
            // Shown, it is the picture at the size asked, within the limits weighed below.
            EXPECT_EQ(image->size(), QSize(64, 48));
        } else {
            EXPECT_FALSE(image);
            EXPECT_EQ(int(why), int(c.reason));
        }
        // Within the time a request may take, with room for starting the decoder on a busy machine.
        EXPECT_LT(took, std::chrono::milliseconds(limits.wallTime).count() + 3000);
        EXPECT_LT(own, ProcessMemory::allowing(qint64(64) << 20)) << "Ovrin's own process holds no decode";
        EXPECT_LT(decoder, limits.residentBytes + (qint64(64) << 20)) << "a decoder stays within its limit";

        // Asked again at another size, the refusal is remembered: nothing is tried again.
        if (!image) {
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
    // Nothing but the end of wanting it ends this decode within the wait below.
    PictureDecoders::Limits limits = PictureDecoders::defaultLimits();
    limits.wallTime = std::chrono::minutes(5);
    limits.processorTime = std::chrono::minutes(5);
    decoders.setLimits(limits);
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

// Where the kernel allows the sandbox, a decoder can make no file and no network socket.
TEST_F(PictureDecodersTest, ADecoderCanWriteNoFileAndOpenNoSocket)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("made-by-the-decoder"));
    const QString writes = written(folder, QStringLiteral("write"), "write:" + QFile::encodeName(target));
    const QString connects = written(folder, QStringLiteral("socket"), "socket");
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    const std::optional<QSize> wrote = ImageDecoder::sizeOfFile(writes);
    const QList<qint64> running = decoders.processIds();
    ASSERT_FALSE(running.isEmpty());
    QFile status(QStringLiteral("/proc/%1/status").arg(running.first()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray fields = status.readAll();
    if (!fields.contains("Seccomp:\t2"))
        GTEST_SKIP() << "the kernel does not filter this process's calls";
    EXPECT_TRUE(fields.contains("NoNewPrivs:\t1"));
    EXPECT_FALSE(wrote) << "the decoder made a file";
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(ImageDecoder::sizeOfFile(connects)) << "the decoder made a socket";
    // And it still decodes.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString png = folder.filePath(QStringLiteral("green.png"));
    ASSERT_TRUE(picture.save(png));
    const std::optional<QImage> decoded = ImageDecoder::decodeFile(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelColor(5, 5), QColor(Qt::green));
}
