// Exporting a 200-slide presentation to PDF (text on every slide, a table on every fifth, one of
// ten photos of about 2 MB on every fourth), printed beside the time it takes to render the same
// slides into 1920 x 1080 QImages and beside its parts: decoding the ten photos, and encoding them
// once each as the PDF engine does (JPEG at quality 94), and taking the second drawings of heavy
// text out of the finished file.
// Targets: export within 2x the rendering time, the file at most twice the photos' bytes plus
// 50 KB a page; aim for the whole export under 1.5 s on 8 cores.
#include "document/ImageDecoder.h"
#include "document/ImagePickerService.h"
#include "platform/AppPaths.h"
#include "render/PDFExportService.h"
#include "render/SlideRenderView.h"
#include "render/SynthesizedBold.h"
#include "theme/FontRegistry.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>

using namespace ovrin;

namespace {

constexpr int kSlides = 200;
constexpr int kPhotos = 10;

// A photograph-like picture: smooth light with fine grain, saved as JPEG at quality 92.
QByteArray photoBytes(quint32 seed)
{
    QImage photo(2800, 1900, QImage::Format_RGB32);
    QRandomGenerator grain(seed);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int n = int(grain.bounded(40)) - 20;
            line[x] = qRgb(std::clamp(int(seed * 20) % 120 + x * 120 / photo.width() + n, 0, 255),
                           std::clamp(90 + y * 120 / photo.height() + n, 0, 255),
                           std::clamp(200 - x * 80 / photo.width() + n, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "jpeg", 92);
    return bytes;
}

Presentation presentation(const QStringList& photos)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Benchmark");
    for (int s = 0; s < 6; ++s)
        p.arc.sections.append(StorySection{QUuid::createUuid(), StorySectionType::allCases()[s], {}});
    for (int i = 0; i < kSlides; ++i) {
        if (i % 10 == 0)
            p.arc.sections[(i / 10) % 6].blocks.append(
                StoryBlock::fromPredefined(PredefinedBlockType::allCases()[i / 10], QStringLiteral("Idea")));
        QList<ContentBlock> blocks{
            TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading, QStringLiteral("Slide %1").arg(i + 1),
                      std::nullopt},
            TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                      QStringLiteral("Some words on this slide. ").repeated(8), std::nullopt}};
        if (i % 5 == 0)
            blocks.append(TableBlock(QUuid::createUuid(), ContentAlignment::center, 4, true, false));
        if (i % 4 == 0)
            blocks.append(ImageBlock{QUuid::createUuid(), ContentAlignment::center, photos[(i / 4) % kPhotos], 420, 8});
        p.arc.sections[(i / 10) % 6].blocks.last().slides.append(Slide(QUuid::createUuid(), blocks));
    }
    return p;
}

double msSince(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FontRegistry::shared().ensureRegistered();
    QGuiApplication app(argc, argv);
    QTemporaryDir base;
    AppPaths::setBaseForTesting(base.filePath(QStringLiteral("app")));

    QStringList photos;
    qint64 photoBytesTotal = 0;
    for (int i = 0; i < kPhotos; ++i) {
        const QByteArray bytes = photoBytes(quint32(i + 1));
        photoBytesTotal += bytes.size();
        photos << ImagePickerService::saveImageDataToTemp(bytes, ImageKind::jpeg).toLocalFile();
    }
    const Presentation p = presentation(photos);
    const QList<Slide> slides = p.allSlides();
    std::printf("%d slides, %d photos of %.2f MB on average\n", kSlides, kPhotos, photoBytesTotal / 1e6 / kPhotos);

    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<QImage> decoded = QtConcurrent::blockingMapped(photos, [](const QString& path) {
            return ImageDecoder::decodeFile(path).value_or(QImage());
        });
        const double decodeMs = msSince(timer);

        timer.restart();
        for (const QImage& image : decoded) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(94);
            writer.write(image);
        }
        const double encodeMs = msSince(timer);

        timer.restart();
        QImage image(1920, 1080, QImage::Format_RGB32);
        for (const Slide& slide : slides) {
            image.fill(Qt::white);
            QPainter painter(&image);
            SlideRenderView::paint(painter, QRectF(0, 0, 1920, 1080), slide, p.theme);
        }
        const double renderMs = msSince(timer);

        timer.restart();
        const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(p);
        const double exportMs = msSince(timer);
        if (!pdf)
            return 1;
        timer.restart();
        withoutSynthesizedBold(pdf->data);
        const double rewriteMs = msSince(timer);
        const double sizeLimit = 2.0 * photoBytesTotal + 50.0 * 1024 * pdf->pageCount;
        std::printf("run %d: export %.0f ms (%.2f ms a page, %d pages), rendering into QImages %.0f ms "
                    "(ratio %.2f, target 2); file %.2f MB (limit %.2f MB); decoding the photos in parallel %.0f ms, "
                    "encoding them once %.0f ms, taking the second drawings of heavy text out of a finished file %.0f ms\n",
                    run + 1, exportMs, exportMs / pdf->pageCount, pdf->pageCount, renderMs, exportMs / renderMs,
                    pdf->data.size() / 1e6, sizeLimit / 1e6, decodeMs, encodeMs, rewriteMs);
    }
    return 0;
}
