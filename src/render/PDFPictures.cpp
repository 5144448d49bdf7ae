#include "render/PDFPictures.h"

#include "render/SlideLayout.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace ovrin {

PDFPictures::PDFPictures(const QList<Slide>& pages, const Theme& theme)
{
    // A few decoders beside the drawing thread; each holds at most one picture it reads.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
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
    for (Entry& entry : m_entries) {
        if (const std::optional<QSize> own = SlideImageSource::ownSize(entry.path)) {
            const QSize size = decodedSize(*own, entry.boxes);
            entry.bytes = qint64(size.width()) * size.height() * 4;
        }
    }
}

PDFPictures::~PDFPictures() { m_pool.waitForDone(); }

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
    entry.decoded = QtConcurrent::run(&m_pool, [path = entry.path, boxes = entry.boxes] {
        Picture picture = SlideImageSource::load(path, [&boxes](const QSize& own) { return decodedSize(own, boxes); });
        // The PDF engine takes 32-bit RGB; converting here spares the drawing thread.
        if (picture.kind == Picture::Kind::image && !picture.image.hasAlphaChannel() && !picture.image.isGrayscale()
            && picture.image.format() != QImage::Format_RGB32)
            picture.image = picture.image.convertToFormat(QImage::Format_RGB32);
        return picture;
    });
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
    return entry.decoded.result();
}

qsizetype PDFPictures::heldCount() const
{
    return std::count_if(m_entries.cbegin(), m_entries.cend(),
                         [](const Entry& entry) { return entry.started && entry.decoded.isValid(); });
}

} // namespace ovrin
