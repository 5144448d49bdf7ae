#include "render/PDFExportService.h"

#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/SystemError.h"
#include "render/PDFObjects.h"
#include "render/PDFPictures.h"
#include "render/PDFTextWriter.h"
#include "render/SlideLayout.h"
#include "render/SlideRenderView.h"
#include "render/SynthesizedBold.h"

#include <QPainter>
#include <QTemporaryFile>

#include <cerrno>

namespace ovrin {

namespace {

constexpr qint64 copyPiece = qint64(1) << 20;

// A file for the bytes of a PDF, in the private folder.
std::unique_ptr<QTemporaryFile> pdfFile()
{
    auto file = std::make_unique<QTemporaryFile>(AppPaths::privateFolder() + QStringLiteral("/export-XXXXXX.pdf"));
    if (!file->open())
        return nullptr;
    return file;
}

// A page that shows none of its slide's words would pass for the slide: such a slide fails
// instead, and is left out and said as a slide that cannot be drawn is. Told from the layout
// the page is drawn with.
void drawPage(QPainter& painter, const QRectF& rect, const Slide& slide, const Theme& theme,
              const SlideImageSource& images)
{
    const std::optional<SlideLayout> layout = SlideRenderView::layOut(painter, rect, slide, theme, images);
    if (!layout || !layout->showsItsWords())
        throw Error(QStringLiteral("None of the slide's words lies on its page."));
    SlideRenderView::paint(painter, rect, *layout);
}

struct Pass {
    std::unique_ptr<QTemporaryFile> file;
    std::unique_ptr<PDFTextWriter> writer;
    // Its pictures, whose stand-ins finished() swaps for the encoded pictures.
    std::unique_ptr<PDFPictures> pictures;
    int pageCount = 0;
    // The slide that failed; the pass stopped there.
    std::optional<qsizetype> failed;
    // The export was cancelled; the pass stopped there.
    bool cancelled = false;
};

// One pass over the slides not yet known to fail. A slide that throws ends the pass: what it
// drew so far is on its page, so the PDF is made again without it.
Pass writePages(const QList<Slide>& slides, const QList<bool>& skipped, const Theme& theme,
                const PDFExportService::SlideDrawer& draw, const std::shared_ptr<PDFExportProgress>& course, bool standIns)
{
    PDFExportProgress& progress = *course;
    const QRectF page(0, 0, SlideLayout::referenceWidth, SlideLayout::referenceHeight);
    QList<Slide> pages;
    QList<qsizetype> numbers;
    for (qsizetype i = 0; i < slides.size(); ++i) {
        if (!skipped[i]) {
            pages.append(slides[i]);
            numbers.append(i);
        }
    }
    Pass pass;
    pass.file = pdfFile();
    if (!pass.file)
        return {};
    pass.pictures = std::make_unique<PDFPictures>(pages, theme, course, standIns);
    PDFPictures& pictures = *pass.pictures;
    pass.writer = std::make_unique<PDFTextWriter>(pass.file.get());
    QPainter painter;
    progress.setPages(0, int(pages.size()));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (progress.isCancelled()) {
            pass.cancelled = true;
            break;
        }
        // A writer that takes no page is no fault of the slide's: no document at all, and where
        // its file could not be written (a disk that filled while painting), the export says why.
        if (pass.pageCount == 0 ? !painter.begin(pass.writer.get()) : !pass.writer->newPage()) {
            if (pass.file->error() != QFileDevice::NoError)
                throw PDFExportError::writeFailed(writeErrorOf(*pass.file));
            return {};
        }
        pictures.startPage(i);
        painter.setRenderHint(PDFPictures::standInHint, standIns);
        painter.fillRect(page, Qt::white);
        try {
            draw(painter, page, pages[i], theme, pictures);
        } catch (...) {
            pass.failed = numbers[i];
            break;
        }
        ++pass.pageCount;
        progress.setPages(pass.pageCount, int(pages.size()));
    }
    // The writer finishes the file here.
    if (painter.isActive())
        painter.end();
    // A file that could not be written whole (a full disk) is no PDF, and no fault of a slide.
    // The failure may have come while painting, long before: the file keeps what kind it was.
    if (pass.file->error() != QFileDevice::NoError)
        throw PDFExportError::writeFailed(writeErrorOf(*pass.file));
    if (!pass.file->flush()) {
        const int code = errno;
        throw PDFExportError::writeFailed(writeErrorOf(*pass.file) ? writeErrorOf(*pass.file) : code);
    }
    return pass;
}

// The file QPdfWriter wrote, with its pictures in place of their stand-ins, the second drawings
// of heavy text taken out of its pages, the text of every glyph given to its fonts and every
// font named; the file as written when it is not laid out as QPdfWriter lays out its files.
// None when a stand-in cannot be swapped: the pages are then drawn with the pictures themselves.
std::unique_ptr<QTemporaryFile> finished(Pass& pass, bool standIns)
{
    std::optional<PDFObjects> objects = PDFObjects::read(*pass.file);
    if (!objects)
        return standIns ? nullptr : std::move(pass.file);
    if (standIns && !pass.pictures->putStreams(*objects))
        return nullptr;
    QList<QByteArray> contents;
    for (const int page : objects->pages()) {
        const std::optional<QByteArray> pageObject = objects->object(page);
        const std::optional<int> number = pageObject ? PDFObjects::reference(*pageObject, "Contents") : std::nullopt;
        const std::optional<QByteArray> data = number ? objects->streamData(*number) : std::nullopt;
        if (!data)
            return standIns ? nullptr : std::move(pass.file);
        contents.append(withoutSynthesizedBold(*data));
        if (contents.last().size() != data->size())
            objects->replaceStream(*number, contents.last());
    }
    // Without the glyphs' texts, a reader still gets what the fonts' own maps tell.
    pass.writer->writeTextMaps(*objects, contents);
    // A font that stays unnamed still draws and reads as it should.
    pass.writer->writeFontNames(*objects, contents);
    std::unique_ptr<QTemporaryFile> file = pdfFile();
    if (!file || !objects->write(*file) || !file->flush())
        return standIns ? nullptr : std::move(pass.file);
    return file;
}

} // namespace

qint64 PDFExportService::Document::size() const { return file ? file->size() : 0; }

QByteArray PDFExportService::Document::data() const
{
    if (!file || !file->seek(0))
        return {};
    return file->readAll();
}

bool PDFExportService::Document::writeTo(QIODevice& device) const
{
    if (!file || !file->seek(0))
        return false;
    for (qint64 done = 0; done < file->size();) {
        const QByteArray piece = file->read(copyPiece);
        if (piece.isEmpty() || device.write(piece) != piece.size())
            return false;
        done += piece.size();
    }
    return true;
}

std::optional<PDFExportService::Document> PDFExportService::exportPDF(const Presentation& presentation,
                                                                      const SlideDrawer& draw,
                                                                      std::shared_ptr<PDFExportProgress> progress)
{
    if (!progress)
        progress = std::make_shared<PDFExportProgress>();
    const PDFExportProgress& course = *progress;
    try {
        const QList<Slide> slides = presentation.allSlides();
        const SlideDrawer drawer = draw ? draw : SlideDrawer(&drawPage);
        QList<bool> skipped(slides.size(), false);
        bool standIns = true;
        for (;;) {
            // A page drawn while the export was cancelled may miss its pictures: no file is kept.
            Pass pass = writePages(slides, skipped, presentation.theme, drawer, progress, standIns);
            if (pass.cancelled || course.isCancelled())
                return std::nullopt;
            if (pass.failed) {
                qCInfo(logRender).noquote() << QStringLiteral("[PDFExportService] Failed to render slide %1").arg(*pass.failed + 1);
                skipped[*pass.failed] = true;
                continue;
            }
            if (pass.pageCount == 0)
                return std::nullopt;
            const int pageCount = pass.pageCount;
            Document document{finished(pass, standIns), pageCount};
            if (!document.file && standIns && !course.isCancelled()) {
                qCWarning(logRender).noquote()
                    << QStringLiteral("[PDFExportService] The pictures could not be put in place of their stand-ins; drawing them again");
                standIns = false;
                continue;
            }
            if (course.isCancelled())
                return std::nullopt;
            return document;
        }
    } catch (const PDFExportError&) {
        if (course.isCancelled())
            return std::nullopt;
        throw;
    } catch (...) {
        // No private folder, or out of memory while decoding or writing: no document rather
        // than a failure.
        return std::nullopt;
    }
}

PDFExportError PDFExportService::failure(const Presentation& presentation)
{
    return presentation.allSlides().isEmpty() ? PDFExportError::emptyPresentation() : PDFExportError::renderingFailed();
}

} // namespace ovrin
