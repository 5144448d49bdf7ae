// What decoding in a process of its own costs ordinary photos: a 48 MP camera JPEG shown 1000
// pixels wide, and forty 3000 x 3000 photos shown as thumbnails 300 pixels wide, each read in the
// calling process (the readers themselves, as before) and through a decoder process (as Ovrin
// decodes now; the decoders started before the first measure, as they are after the first picture).
#include "pictures/ImageDecoder.h"
#include "pictures/PictureDecoders.h"
#include "pictures/PictureReading.h"
#include "support/LargePictures.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

using namespace ovrin;

namespace {

test::RowPainter twoColours(const QSize& size)
{
    return [size](int y, QRgb* row, int width) {
        for (int x = 0; x < width; ++x)
            row[x] = x < size.width() / 2 && y < size.height() / 2 ? qRgb(230, 180, 40) : qRgb(30, 90, 160);
    };
}

struct Photos {
    QTemporaryDir folder;
    QString large;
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
        const QString first = folder.filePath(QStringLiteral("photo-0.jpg"));
        test::writeJpeg(first, QSize(3000, 3000), twoColours(QSize(3000, 3000)), 90);
        photos.append(first);
        for (int i = 1; i < 40; ++i) {
            photos.append(folder.filePath(QStringLiteral("photo-%1.jpg").arg(i)));
            QFile::copy(first, photos.last());
        }
    }
};

using Decode = std::function<std::optional<QImage>(const QString& path, const QSize& size)>;

const Decode inProcess = [](const QString& path, const QSize& size) { return PictureReading::decodeFile(path, size); };
const Decode throughDecoder = [](const QString& path, const QSize& size) { return ImageDecoder::decodeFile(path, size); };

void camera(benchmark::State& state, const Decode& decode)
{
    const Photos& photos = Photos::shared();
    (void)ImageDecoder::sizeOfFile(photos.large);
    for (auto _ : state) {
        const std::optional<QImage> image = decode(photos.large, QSize(1000, 750));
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

BENCHMARK_CAPTURE(camera, inProcess, inProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(camera, throughDecoder, throughDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(fortyPhotos, inProcess, inProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(fortyPhotos, throughDecoder, throughDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();
