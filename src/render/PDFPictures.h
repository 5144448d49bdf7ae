#pragma once

#include "model/Slide.h"
#include "pictures/PictureDecoders.h"
#include "render/PDFExportProgress.h"
#include "render/SlideImageSource.h"
#include "theme/Theme.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QSizeF>

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>

namespace ovrin {

// The pictures of the pages of one PDF export. Each is decoded at the resolution it is drawn
// at, a few pages ahead of the page being drawn, and let go once the last page that shows it is
// drawn: what is held at once does not grow with the number of pictures, and a picture shown on
// several pages is the same image on each, which the PDF engine stores once. They are decoded
// through the shared cache of decoded pictures (not kept there), side by side on as many decoders
// as an export may run (PictureDecoders::Widening, while this lives), each giving way to the
// screen's decodes; a cancel ends them where they wait and where they decode. Made and used on the
// export's worker: nothing of it runs on the GUI thread.
class PDFPictures : public SlideImageSource {
public:
    // Pixels a picture gets per unit of the 1920-unit page: 300 dots per inch when the page is
    // shown at the usual 13.33 inches across.
    static constexpr double pixelsPerUnit = 300.0 / 144.0;
    // How many bytes of decoded pictures may wait for later pages.
    static constexpr qint64 aheadBytes = qint64(64) << 20;

    // `pages`: the slides in the order their pages are drawn. Once `progress` (where given) is
    // cancelled, nothing more is decoded, and no picture is waited for.
    PDFPictures(const QList<Slide>& pages, const Theme& theme, std::shared_ptr<PDFExportProgress> progress = {});
    // The decodes it asked for and no longer needs are dropped.
    ~PDFPictures() override;

    // Before drawing page `index`: lets go of the pictures only earlier pages show and starts
    // decoding this page's pictures and those of the pages ahead, as far as aheadBytes allows.
    void startPage(qsizetype index);

    // The picture decoded for its pages, waiting for it when it is not ready yet (the pending
    // picture once the export is cancelled). A path no page was planned with is read the
    // renderer's way.
    Picture picture(const QString& imagePath, const QSize& pixels = QSize()) const override;

    // The pixel size a picture of `ownSize` is decoded at for boxes of these sizes: enough for
    // the largest it is drawn at, never more than its own.
    static QSize decodedSize(const QSize& ownSize, const QList<QSizeF>& boxes);

    // How many pictures are held (decoded or being decoded) now.
    qsizetype heldCount() const;

private:
    struct Entry {
        QString path;
        // The sizes of the boxes it is drawn into.
        QList<QSizeF> boxes;
        qsizetype firstPage = 0;
        qsizetype lastPage = 0;
        // The decoded picture's bytes at most, as far as known before decoding.
        qint64 bytes = 0;
        QFuture<Picture> decoded;
        bool started = false;
    };

    void start(Entry& entry);

    PictureDecoders::Widening m_widened{PictureDecoders::shared()};
    // Shared with the decodes, which may end after this.
    std::shared_ptr<PDFExportProgress> m_progress;
    std::shared_ptr<std::atomic<bool>> m_wanted = std::make_shared<std::atomic<bool>>(true);
    // Requested at the cancel and as this goes: what is decoded for it ends, at its decoder too.
    std::stop_source m_stopping;
    std::stop_callback<std::function<void()>> m_stopAtCancel;
    QList<Entry> m_entries; // in the order of their first pages
    QHash<QString, qsizetype> m_byPath;
    qsizetype m_next = 0; // the first entry not started
    qsizetype m_page = 0;
};

} // namespace ovrin
