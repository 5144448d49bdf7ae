#include "render/PDFExportService.h"

#include "platform/Log.h"
#include "render/SlideLayout.h"
#include "render/SlideRenderView.h"
#include "render/SynthesizedBold.h"

#include <QBuffer>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QtConcurrent/QtConcurrentMap>

namespace ovrin {

namespace {

// The pictures of one export, decoded in parallel before any page is drawn and kept until the
// export ends. Every drawing of a picture gets the same QImage, which the PDF engine stores
// (and encodes) once however many pages show it.
class ExportImages : public SlideImageSource {
public:
    explicit ExportImages(const QList<Slide>& slides)
    {
        QStringList paths;
        for (const Slide& slide : slides) {
            for (const ContentBlock& block : slide.blocks) {
                if (const ImageBlock* image = block.imageBlock(); image && !paths.contains(image->imagePath))
                    paths.append(image->imagePath);
            }
        }
        const QList<Picture> pictures = QtConcurrent::blockingMapped(paths, [](const QString& path) {
            Picture picture = SlideImageSource().picture(path);
            // The engine wants 32-bit RGB; converting here spares the painting thread.
            if (picture.kind == Picture::Kind::image && !picture.image.hasAlphaChannel()
                && !picture.image.isGrayscale() && picture.image.format() != QImage::Format_RGB32)
                picture.image = picture.image.convertToFormat(QImage::Format_RGB32);
            return picture;
        });
        for (qsizetype i = 0; i < paths.size(); ++i)
            m_pictures.insert(paths[i], pictures[i]);
    }

    Picture picture(const QString& imagePath) const override
    {
        const auto found = m_pictures.constFind(imagePath);
        return found != m_pictures.constEnd() ? *found : SlideImageSource::picture(imagePath);
    }

private:
    QHash<QString, Picture> m_pictures;
};

struct Pass {
    PDFExportService::Document document;
    // The slide that failed; the pass stopped there.
    std::optional<qsizetype> failed;
};

// One pass over the slides not yet known to fail. A slide that throws ends the pass: what it
// drew so far is on its page, so the PDF is made again without it.
Pass writePages(const QList<Slide>& slides, const QList<bool>& skipped, const Theme& theme,
                const SlideImageSource& images, const PDFExportService::SlideDrawer& draw)
{
    const QRectF page(0, 0, SlideLayout::referenceWidth, SlideLayout::referenceHeight);
    Pass pass;
    {
        QBuffer buffer(&pass.document.data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // One unit is one point.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(page.size(), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        for (qsizetype i = 0; i < slides.size(); ++i) {
            if (skipped[i])
                continue;
            // A writer that takes no page is no fault of the slide's: no document at all.
            if (pass.document.pageCount == 0 ? !painter.begin(&writer) : !writer.newPage())
                return {};
            painter.fillRect(page, Qt::white);
            try {
                draw(painter, page, slides[i], theme, images);
            } catch (...) {
                pass.failed = i;
                break;
            }
            ++pass.document.pageCount;
        }
    } // The painter ends here and the writer finishes the file.
    return pass;
}

} // namespace

std::optional<PDFExportService::Document> PDFExportService::exportPDF(const Presentation& presentation,
                                                                      const SlideDrawer& draw)
{
    try {
        const QList<Slide> slides = presentation.allSlides();
        const ExportImages images(slides);
        const SlideDrawer drawer = draw ? draw : SlideDrawer(&SlideRenderView::paint);
        QList<bool> skipped(slides.size(), false);
        for (;;) {
            Pass pass = writePages(slides, skipped, presentation.theme, images, drawer);
            if (pass.failed) {
                logLine(QStringLiteral("[PDFExportService] Failed to render slide %1").arg(*pass.failed + 1));
                skipped[*pass.failed] = true;
                continue;
            }
            if (pass.document.pageCount == 0)
                return std::nullopt;
            pass.document.data = withoutSynthesizedBold(pass.document.data);
            return std::move(pass.document);
        }
    } catch (...) {
        // Out of memory while decoding or writing: no document rather than a failure.
        return std::nullopt;
    }
}

PDFExportError PDFExportService::failure(const Presentation& presentation)
{
    return presentation.allSlides().isEmpty() ? PDFExportError::emptyPresentation() : PDFExportError::renderingFailed();
}

} // namespace ovrin
