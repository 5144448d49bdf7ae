#pragma once

#include "model/Slide.h"
#include "pictures/PictureDecoders.h"
#include "render/PDFExportProgress.h"
#include "render/SlideImageSource.h"
#include "theme/Theme.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPainter>
#include <QSizeF>
#include <QTemporaryFile>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace ovrin {

class PDFObjects;

// The pictures of the pages of one PDF export. Each is decoded at the resolution it is drawn
// at, ahead of the page being drawn, and let go once the last page that shows it is drawn: what
// is held at once does not grow with the number of pictures, and a picture shown on several
// pages is the same image on each, which the PDF engine stores once. They are decoded through the
// shared cache of decoded pictures (not kept there), side by side on as many decoders as an
// export may run (PictureDecoders::Widening, while this lives), each giving way to the screen's
// decodes; a cancel ends them where they wait and where they decode. Where they decode, each is
// encoded for the PDF too (as the PDF engine encodes a picture), side by side, and written to a
// file at once: the page is drawn with a stand-in of a few pixels, which putStreams swaps for the
// encoded picture once the file is written. As a picture that waits for its page then holds
// nothing but its place in that file, every picture is asked for at the first page, in page
// order, and the decoders never wait for the drawing; drawn themselves, the pictures are decoded
// only as far ahead as aheadBytes allows. Made and used on the export's worker: nothing of it
// runs on the GUI thread.
class PDFPictures : public SlideImageSource {
public:
    // Pixels a picture gets per unit of the 1920-unit page: 300 dots per inch when the page is
    // shown at the usual 13.33 inches across.
    static constexpr double pixelsPerUnit = 300.0 / 144.0;
    // How many bytes of decoded pictures may wait for later pages, where they are drawn themselves.
    static constexpr qint64 aheadBytes = qint64(64) << 20;

    // `pages`: the slides in the order their pages are drawn. Once `progress` (where given) is
    // cancelled, nothing more is decoded, and no picture is waited for. Without `standIns`, each
    // picture is drawn itself, and the PDF engine encodes it.
    PDFPictures(const QList<Slide>& pages, const Theme& theme, std::shared_ptr<PDFExportProgress> progress = {},
                bool standIns = true);
    // The decodes it asked for and no longer needs are dropped.
    ~PDFPictures() override;

    // Before drawing page `index`: lets go of the pictures only earlier pages show and starts
    // decoding this page's pictures and those of the pages ahead (as far as aheadBytes allows
    // where they are drawn themselves).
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

    // The painter draws its pages with this hint, so that the stand-ins reach the file as they
    // are and putStreams finds them.
    static constexpr QPainter::RenderHint standInHint = QPainter::LosslessImageRendering;
    // Puts each encoded picture in place of its stand-in in the file the pages were drawn into;
    // the decodes still under way write no more pictures. False when a stand-in is left (its
    // picture then shows as a few pixels of colour).
    bool putStreams(PDFObjects& objects) const;

private:
    // Where an encoded picture lies in the file of the encoded pictures.
    struct Stored {
        QSize size;
        qint64 jpeg = 0;
        qint64 jpegSize = 0;
        qint64 alpha = 0;
        qint64 alphaSize = 0;
    };
    // The encoded pictures, written by the workers that encode them; shared with the decodes,
    // which may end after this.
    struct Streams {
        QMutex mutex;
        std::unique_ptr<QTemporaryFile> file;
        // By entry: where its picture lies, once written.
        QList<std::optional<Stored>> stored;
        // Once the file is read to be put in the PDF, nothing more is written to it.
        bool closed = false;

        // Writes a picture's JPEG and its compressed alpha channel (empty where it has none);
        // false where the file does not take them, or is closed.
        bool store(qsizetype index, const QSize& size, const QByteArray& jpeg, const QByteArray& alpha);
        std::optional<Stored> storedOf(qsizetype index);
    };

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
        // Once a page has drawn its encoded picture: the stand-in, marked with its index.
        QImage standIn;
    };

    void start(qsizetype index);
    // The picture to draw for a decoded entry: its stand-in once its encoded picture is stored.
    Picture drawn(qsizetype index, const Picture& decoded) const;

    PictureDecoders::Widening m_widened{PictureDecoders::shared()};
    // Shared with the decodes, which may end after this.
    std::shared_ptr<PDFExportProgress> m_progress;
    std::shared_ptr<std::atomic<bool>> m_wanted = std::make_shared<std::atomic<bool>>(true);
    // Requested at the cancel and as this goes: what is decoded for it ends, at its decoder too.
    std::stop_source m_stopping;
    std::stop_callback<std::function<void()>> m_stopAtCancel;
    // Mutable: picture() makes a stand-in as the first page that draws it asks for it.
    mutable QList<Entry> m_entries; // in the order of their first pages
    // None where no file could be made: the pictures are then drawn themselves.
    std::shared_ptr<Streams> m_streams;
    QHash<QString, qsizetype> m_byPath;
    qsizetype m_next = 0; // the first entry not started
    qsizetype m_page = 0;
};

} // namespace ovrin
