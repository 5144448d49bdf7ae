// Drawing one slide (heading, body, a 4 x 4 table and a photo of about 2 MB) at full size and
// as a thumbnail (480 x 270 at 2 pixels per point), each beside the time it takes to decode the
// photo and draw it alone at the same place, and beside the same slide without the photo.
#include "pictures/ImageDecoder.h"
#include "pictures/ImageKind.h"
#include "document/ImagePickerService.h"
#include "platform/AppPaths.h"
#include "render/SlideLayout.h"
#include "render/SlideRenderView.h"
#include "theme/FontRegistry.h"
#include "theme/Theme.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>

using namespace ovrin;

namespace {

// A photograph-like picture: smooth light with fine grain, which JPEG cannot squeeze much.
QByteArray photoBytes()
{
    QImage photo(2800, 1900, QImage::Format_RGB32);
    // The fixed seed gives the same grain, and so the same picture, on every run, which keeps
    // timings comparable between runs.
    QRandomGenerator grain(7);
    for (int y = 0; y < photo.height(); ++y) {
        // Format_RGB32 stores each pixel in 32 bits, so a scan line can be written as an array of
        // QRgb.
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // One offset from -24 to 23 shifts all three channels of a pixel, so the grain changes
            // brightness more than hue. At x = 1400 red is 60 + 75 + n, between 111 and 158.
            const int n = int(grain.bounded(48)) - 24;
            line[x] = qRgb(std::clamp(60 + x * 150 / photo.width() + n, 0, 255),
                           std::clamp(90 + y * 120 / photo.height() + n, 0, 255),
                           std::clamp(200 - x * 80 / photo.width() + n, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "jpeg", 88);
    return bytes;
}

// What the benchmarks share: a temporary folder, the photo saved as a file and the theme. Only the
// photo's path is kept, so whoever draws it has to read and decode the file.
struct Fixture {
    QTemporaryDir base;
    QString photo;
    Theme theme = Theme::defaultTheme();

    Fixture()
    {
        // Set before the photo is saved, so that paths taken from AppPaths from here on lie in the
        // temporary folder, which is removed with the fixture.
        AppPaths::setBaseForTesting(base.filePath(QStringLiteral("app")));
        const QByteArray bytes = photoBytes();
        photo = ImagePickerService::saveImageDataToTemp(bytes, ImageKind::jpeg).toLocalFile();
        std::cout << "photo: " << bytes.size() / 1024 << " KiB, 2800 x 1900 JPEG" << std::endl;
    }

    static Fixture& shared()
    {
        // Built at the first call and reused afterwards. The benchmarks call this before their
        // timed loops, so making and saving the photo is never measured.
        static Fixture fixture;
        return fixture;
    }

    Slide slide(bool withPhoto) const
    {
        TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 4, true, false);
        table.addRow(0, true);
        // Labels count from 1: r = 0, c = 2 is written as "Cell 1.3".
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                table.updateCell(r, c, QStringLiteral("Cell %1.%2").arg(r + 1).arg(c + 1));
        QList<ContentBlock> blocks{
            TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading, QStringLiteral("Quarterly review"), std::nullopt},
            TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                      QStringLiteral("What changed, what it cost and what comes next."), std::nullopt},
            table,
        };
        // The photo goes between the body text and the table, at index 2; photoAlone looks it up
        // by that index.
        if (withPhoto)
            blocks.insert(2, ImageBlock{QUuid::createUuid(), ContentAlignment::center, photo, 300, 6});
        Slide slide(QUuid::createUuid(), blocks);
        return slide;
    }
};

QImage canvas(QSize size, qreal pixelRatio)
{
    // The image is allocated in device pixels while painting stays in points: 480 x 270 at ratio 2
    // makes 960 x 540 pixels.
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

void renderSlide(benchmark::State& state, QSize size, qreal pixelRatio, bool withPhoto)
{
    const Slide slide = Fixture::shared().slide(withPhoto);
    QImage image = canvas(size, pixelRatio);
    for (auto _ : state) {
        // The painter lives for one iteration, so beginning and ending the painting are part of
        // the time; the slide and the image are reused.
        QPainter painter(&image);
        SlideRenderView::paint(painter, QRectF(QPointF(), size), slide, Fixture::shared().theme);
    }
}

// Decoding the photo and drawing it alone where the slide puts it.
void photoAlone(benchmark::State& state, QSize size, qreal pixelRatio)
{
    const Slide slide = Fixture::shared().slide(true);
    // Width alone sets the scale, which suits both sizes used here because they are 16:9.
    const double scale = size.width() / SlideLayout::referenceWidth;
    const SlideLayout layout(slide, Fixture::shared().theme, scale, SlideImageSource());
    // The rectangle is in the slide's reference units and is scaled to points below. std::get
    // throws if block 2 is not the image, so this depends on the order slide() builds.
    const QRectF reference = std::get<SlideLayout::Image>(layout.blocks[2].content).drawn;
    const QRectF drawn(reference.topLeft() * scale, reference.size() * scale);
    QImage image = canvas(size, pixelRatio);
    for (auto _ : state) {
        // Decoded anew in every iteration, so that the time covers decoding as well as drawing.
        const std::optional<QImage> photo = ImageDecoder::decodeFile(Fixture::shared().photo);
        QPainter painter(&image);
        // Without this hint QPainter scales images by nearest neighbour, which is cheaper and
        // would make the comparison uneven.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(drawn, *photo);
    }
}

const QSize full(1920, 1080), thumbnail(480, 270);

void BM_Slide1920x1080(benchmark::State& state) { renderSlide(state, full, 1, true); }
void BM_PhotoAlone1920x1080(benchmark::State& state) { photoAlone(state, full, 1); }
void BM_SlideWithoutPhoto1920x1080(benchmark::State& state) { renderSlide(state, full, 1, false); }
void BM_Slide480x270At2x(benchmark::State& state) { renderSlide(state, thumbnail, 2, true); }
void BM_PhotoAlone480x270At2x(benchmark::State& state) { photoAlone(state, thumbnail, 2); }
void BM_SlideWithoutPhoto480x270At2x(benchmark::State& state) { renderSlide(state, thumbnail, 2, false); }

} // namespace

BENCHMARK(BM_Slide1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoAlone1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideWithoutPhoto1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Slide480x270At2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoAlone480x270At2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideWithoutPhoto480x270At2x)->Unit(benchmark::kMillisecond);
