#include "render/PDFPictures.h"

#include "render/DecodedPictureCache.h"
#include "render/SlideLayout.h"

#include <algorithm>
#include <cmath>

namespace ovrin {

PDFPictures::PDFPictures(const QList<Slide>& pages, const Theme& theme, std::shared_ptr<PDFExportProgress> progress)
    : m_progress(progress ? std::move(progress) : std::make_shared<PDFExportProgress>()),
      m_stopAtCancel(m_progress->stopToken(), [stopping = m_stopping]() mutable { stopping.request_stop(); })
{
    const double width = SlideLayout::columnWidth(theme);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        for (const ContentBlock& block : pages[page].blocks) {
            const ImageBlock* image = block.imageBlock();
            if (!image || image->imagePath.isEmpty())
                continue;
            auto found = m_byPath.constFind(image->imagePath);
            if (found == m_byPath.constEnd()) {
                found = m_byPath.insert(image->imagePath, m_entries.size());
                m_entries.append({image->imagePath, {}, page, page, 0, {}, false});
            }
            Entry& entry = m_entries[*found];
            entry.boxes.append(SlideLayout::imageBox(*image, width).size());
            entry.lastPage = page;
        }
    }
    // What a picture takes decoded, at most: its largest box filled at the page's resolution. Told
    // without reading its file, whose header may be slow to read (a picture's text).
    for (Entry& entry : m_entries) {
        for (const QSizeF& box : std::as_const(entry.boxes)) {
            const double pixels = std::ceil(box.width() * pixelsPerUnit) * std::ceil(box.height() * pixelsPerUnit);
            entry.bytes = std::max(entry.bytes, qint64(std::min(pixels, 1e15)) * 4);
        }
    }
}

PDFPictures::~PDFPictures()
{
    *m_wanted = false;
    m_stopping.request_stop();
}

QSize PDFPictures::decodedSize(const QSize& ownSize, const QList<QSizeF>& boxes)
{
    if (ownSize.isEmpty())
        return ownSize;
    double scale = 0;
    for (const QSizeF& box : boxes) {
        const QSizeF drawn = QSizeF(ownSize).scaled(box, Qt::KeepAspectRatio);
        scale = std::max(scale, drawn.width() * pixelsPerUnit / ownSize.width());
    }
    if (scale >= 1)
        return ownSize;
    // Whole pixels, rounded up: a product that should be whole may come out a hair above.
    const auto pixels = [scale](int own) { return std::max(1, int(std::ceil(own * scale - 1e-6))); };
    return QSize(pixels(ownSize.width()), pixels(ownSize.height())).boundedTo(ownSize);
}

void PDFPictures::start(Entry& entry)
{
    entry.started = true;
    DecodedPictureCache::OwnDecode decode;
    decode.size = [boxes = entry.boxes](const QSize& own) { return decodedSize(own, boxes); };
    decode.wanted = [wanted = m_wanted, progress = m_progress] { return *wanted && !progress->isCancelled(); };
    decode.stop = m_stopping.get_token();
    // The PDF engine takes 32-bit RGB; converting on the decoder spares the drawing thread.
    decode.finish = [](Picture& picture) {
        if (picture.kind == Picture::Kind::image && !picture.image.hasAlphaChannel() && !picture.image.isGrayscale()
            && picture.image.format() != QImage::Format_RGB32)
            picture.image = picture.image.convertToFormat(QImage::Format_RGB32);
    };
    // The future ends before the drawing thread is woken, so that it finds the picture ready.
    decode.landed = [progress = m_progress] { progress->wake(); };
    entry.decoded = DecodedPictureCache::shared().decodedFor(entry.path, std::move(decode));
}

void PDFPictures::startPage(qsizetype index)
{
    m_page = index;
    qint64 ahead = 0;
    for (Entry& entry : m_entries) {
        if (entry.started && entry.lastPage < index)
            entry.decoded = {};
        else if (entry.started && entry.firstPage > index)
            ahead += entry.bytes;
    }
    while (m_next < m_entries.size()) {
        Entry& entry = m_entries[m_next];
        const bool needed = entry.firstPage <= index;
        if (!needed && ahead > 0 && ahead + entry.bytes > aheadBytes)
            break;
        start(entry);
        if (!needed)
            ahead += entry.bytes;
        ++m_next;
    }
}

SlideImageSource::Picture PDFPictures::picture(const QString& imagePath, const QSize&) const
{
    // Decoded for the page's resolution, whatever the painter's own scale.
    const auto found = m_byPath.constFind(imagePath);
    if (found == m_byPath.constEnd())
        return SlideImageSource::picture(imagePath);
    const Entry& entry = m_entries[*found];
    if (!entry.started || entry.lastPage < m_page || entry.firstPage > m_page)
        return SlideImageSource::picture(imagePath);
    const QFuture<Picture> decoded = entry.decoded;
    if (!m_progress->waitFor([&decoded] { return decoded.isFinished(); }))
        return Picture::stillDecoding();
    return decoded.result();
}

qsizetype PDFPictures::heldCount() const
{
    return std::count_if(m_entries.cbegin(), m_entries.cend(),
                         [](const Entry& entry) { return entry.started && entry.decoded.isValid(); });
}

} // namespace ovrin
