// What decoding in a process of its own costs ordinary photos: a 48 MP camera JPEG and a 48 MP
// phone HEIF shown 1000 pixels wide, and forty 3000 x 3000 photos shown as thumbnails 300 pixels wide, each read in the
// calling process (the readers themselves, as before) and through a decoder process (as Ovrin
// decodes now; the decoders started before the first measure, as they are after the first picture).
// And the processor time, all threads together, that the largest honest pictures take to decode
// (a 200 MP camera JPEG, a 48 MP phone HEIF), which the decoders' limit must stay well above.
#include "pictures/ImageDecoder.h"
#include "pictures/PictureDecoders.h"
#include "pictures/PictureReading.h"
#include "support/HeifPictures.h"
#include "support/LargePictures.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

#include <sys/resource.h>

using namespace ovrin;

namespace {

test::RowPainter twoColours(const QSize& size)
{
    return [size](int y, QRgb* row, int width) {
        for (int x = 0; x < width; ++x)
            row[x] = x < size.width() / 2 && y < size.height() / 2 ? qRgb(230, 180, 40) : qRgb(30, 90, 160);
    };
}

// A HEIF photo as phones store one: a grid of tiles of 512 pixels (one tile named again and again).
QString heifPhoto(const QTemporaryDir& folder, const QSize& size)
{
    constexpr int side = 512;
    QImage tile(side, side, QImage::Format_RGB32);
    tile.fill(QColor(30, 90, 160));
    QFile file(test::writeHeic(tile, folder.filePath(QStringLiteral("tile.heic"))));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = test::heifGrid({file.readAll()}, side, (size.width() + side - 1) / side,
                                            (size.height() + side - 1) / side, [](int, int) { return 0; }, size);
    QFile out(folder.filePath(QStringLiteral("phone-48mp.heic")));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return out.fileName();
}

struct Photos {
    QTemporaryDir folder;
    QString large;
    QString phone;
    QStringList photos;

    static const Photos& shared()
    {
        static const Photos made;
        return made;
    }

private:
    Photos()
    {
        large = folder.filePath(QStringLiteral("camera-48mp.jpg"));
        test::writeJpeg(large, QSize(8000, 6000), twoColours(QSize(8000, 6000)), 90);
        phone = heifPhoto(folder, QSize(8000, 6000));
        const QString first = folder.filePath(QStringLiteral("photo-0.jpg"));
        test::writeJpeg(first, QSize(3000, 3000), twoColours(QSize(3000, 3000)), 90);
        photos.append(first);
        for (int i = 1; i < 40; ++i) {
            photos.append(folder.filePath(QStringLiteral("photo-%1.jpg").arg(i)));
            QFile::copy(first, photos.last());
        }
    }
};

double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time of one decode in this process, shown 1000 pixels wide.
void processorTime(benchmark::State& state, const std::function<QString(const QTemporaryDir&)>& write)
{
    QTemporaryDir folder;
    const QString path = write(folder);
    if (path.isEmpty()) {
        state.SkipWithError("the picture could not be written here");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const double before = processorSeconds();
        const std::optional<QImage> image = PictureReading::decodeFile(path, QSize(1000, 750));
        seconds = processorSeconds() - before;
        if (!image)
            state.SkipWithError("the picture did not decode");
    }
    state.counters["processor_s"] = seconds;
}

using Decode = std::function<std::optional<QImage>(const QString& path, const QSize& size)>;

const Decode inProcess = [](const QString& path, const QSize& size) { return PictureReading::decodeFile(path, size); };
const Decode throughDecoder = [](const QString& path, const QSize& size) { return ImageDecoder::decodeFile(path, size); };

// One large photo of `Photos` shown 1000 pixels wide.
void large(benchmark::State& state, QString Photos::*photo, const Decode& decode)
{
    const Photos& photos = Photos::shared();
    const QString path = photos.*photo;
    if (path.isEmpty()) {
        state.SkipWithError("the photo could not be written here");
        return;
    }
    (void)ImageDecoder::sizeOfFile(path);
    for (auto _ : state) {
        const std::optional<QImage> image = decode(path, QSize(1000, 750));
        if (!image)
            state.SkipWithError("the photo did not decode");
        benchmark::DoNotOptimize(image);
    }
}

void fortyPhotos(benchmark::State& state, const Decode& decode)
{
    const Photos& photos = Photos::shared();
    (void)ImageDecoder::sizeOfFile(photos.large);
    for (auto _ : state) {
        for (const QString& photo : photos.photos) {
            const std::optional<QImage> image = decode(photo, QSize(300, 300));
            if (!image)
                state.SkipWithError("a photo did not decode");
            benchmark::DoNotOptimize(image);
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(large, cameraInProcess, &Photos::large, inProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(large, cameraThroughDecoder, &Photos::large, throughDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(large, phoneHeifInProcess, &Photos::phone, inProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(large, phoneHeifThroughDecoder, &Photos::phone, throughDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(fortyPhotos, inProcess, inProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(fortyPhotos, throughDecoder, throughDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(processorTime, jpeg200mp, [](const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("camera-200mp.jpg"));
    return test::writeJpeg(path, QSize(16320, 12240), twoColours(QSize(16320, 12240)), 90) ? path : QString();
})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(processorTime, heif48mp, [](const QTemporaryDir& folder) { return heifPhoto(folder, QSize(8000, 6000)); })
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
