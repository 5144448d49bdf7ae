#pragma once

#include "model/Presentation.h"
#include "render/PDFExportError.h"
#include "render/PDFExportProgress.h"
#include "render/SlideImageSource.h"

#include <QByteArray>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QPainter;

namespace ovrin {

// Turns a presentation into a PDF of one 1920 x 1080 point page per slide, in arc order. The
// pages are drawn as vectors by the slide renderer: text stays text in the theme's fonts, and
// each picture is stored once, at the resolution it is drawn at (PDFPictures). Touches no
// GUI-thread object, so it can run on a worker thread.
class PDFExportService {
public:
    // A finished PDF. Its bytes wait in a file of the private folder that has no name (where
    // the system allows) and goes with the last copy of the document, so a PDF of many
    // pictures takes no memory while the user chooses where to save it.
    struct Document {
        std::shared_ptr<QIODevice> file;
        int pageCount = 0;

        qint64 size() const;
        // The whole PDF in memory.
        QByteArray data() const;
        // Copies the PDF to `device`; false when it cannot be read or written whole.
        bool writeTo(QIODevice& device) const;
    };

    // Draws one slide into a rectangle of the page; throws when it cannot.
    using SlideDrawer = std::function<void(QPainter& painter, const QRectF& rect, const Slide& slide,
                                           const Theme& theme, const SlideImageSource& images)>;

    // The PDF, or none when no page could be made (no slides, or every slide failed). A slide
    // that fails is left out with a line saying so, and the other pages keep slide order. Throws
    // only PDFExportError::writeFailed, when the file of its bytes cannot be written whole (a
    // full disk). `draw` is the renderer unless a test gives its own. `progress`, where given,
    // is told of each page drawn; once it is cancelled the export ends with none, its files gone.
    // Long: made on a worker.
    static std::optional<Document> exportPDF(const Presentation& presentation, const SlideDrawer& draw = {},
                                             std::shared_ptr<PDFExportProgress> progress = {});

    // Why exportPDF gave no document for this presentation.
    static PDFExportError failure(const Presentation& presentation);
};

} // namespace ovrin
