#include "render/PDFPictures.h"

#include "platform/AppPaths.h"
#include "render/DecodedPictureCache.h"
#include "render/PDFObjects.h"
#include "render/SlideLayout.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

// What a stand-in's pixels spell, before the index of its picture.
const QByteArray standInMark = "OvrinPicture";

// A picture encoded as the PDF engine encodes one (JPEG at quality 94, the alpha channel beside
// it); none when it cannot be.
std::optional<QByteArray> jpegOf(const QImage& image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(94);
    if (!writer.write(image))
        return std::nullopt;
    return jpeg;
}

// The alpha channel of a picture of 32-bit ARGB, a byte a pixel; empty when it is opaque.
QByteArray alphaOf(const QImage& image)
{
    QByteArray alpha(qsizetype(image.width()) * image.height(), Qt::Uninitialized);
    bool opaque = true;
    uchar* out = reinterpret_cast<uchar*>(alpha.data());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            *out = uchar(qAlpha(line[x]));
            opaque = opaque && *out == 255;
            ++out;
        }
    }
    return opaque ? QByteArray() : alpha;
}

// A few pixels that spell the mark and `index`, drawn where the picture goes; with an alpha
// channel of its own where the picture has one, so that the file keeps a place for the
// picture's.
QImage standInFor(qsizetype index, bool alpha)
{
    QByteArray bytes = standInMark;
    bytes.append(4, '\0');
    qToBigEndian(quint32(index), bytes.data() + standInMark.size());
    bytes.append(3 - bytes.size() % 3, '\0');
    QImage image(int(bytes.size() / 3), 1, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, 0, qRgba(uchar(bytes[3 * x]), uchar(bytes[3 * x + 1]), uchar(bytes[3 * x + 2]), alpha ? 128 : 255));
    return image;
}

} // namespace

PDFPictures::PDFPictures(const QList<Slide>& pages, const Theme& theme, std::shared_ptr<PDFExportProgress> progress,
                         bool standIns)
    : m_progress(progress ? std::move(progress) : std::make_shared<PDFExportProgress>()),
      m_stopAtCancel(m_progress->stopToken(), [stopping = m_stopping]() mutable { stopping.request_stop(); })
{
    if (standIns) {
        m_streams = std::make_shared<Streams>();
        m_streams->file = std::make_unique<QTemporaryFile>(AppPaths::privateFolder() + QStringLiteral("/export-XXXXXX.pictures"));
        if (!m_streams->file->open())
            m_streams.reset();
    }
    const double width = SlideLayout::columnWidth(theme);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        for (const ContentBlock& block : pages[page].blocks) {
            const ImageBlock* image = block.imageBlock();
            if (!image || image->imagePath.isEmpty())
                continue;
            auto found = m_byPath.constFind(image->imagePath);
            if (found == m_byPath.constEnd()) {
                found = m_byPath.insert(image->imagePath, m_entries.size());
                m_entries.append({image->imagePath, {}, page, page, 0, {}, false, {}});
            }
            Entry& entry = m_entries[*found];
            entry.boxes.append(SlideLayout::imageBox(*image, width).size());
            entry.lastPage = page;
        }
    }
    if (m_streams)
        m_streams->stored.resize(m_entries.size());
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

void PDFPictures::start(qsizetype index)
{
    Entry& entry = m_entries[index];
    entry.started = true;
    DecodedPictureCache::OwnDecode decode;
    decode.size = [boxes = entry.boxes](const QSize& own) { return decodedSize(own, boxes); };
    decode.wanted = [wanted = m_wanted, progress = m_progress] { return *wanted && !progress->isCancelled(); };
    decode.stop = m_stopping.get_token();
    // Encoded for the PDF on the decode's worker, side by side with the others, and written to
    // the file at once; what the page then draws is its stand-in, and the decoded pixels go.
    // Without a file to keep encoded pictures in, the PDF engine takes 32-bit RGB: converting
    // here spares the drawing thread.
    decode.finish = [streams = m_streams, index](Picture& picture) {
        if (picture.kind != Picture::Kind::image || picture.image.isNull())
            return;
        const bool alpha = picture.image.hasAlphaChannel();
        if (!streams) {
            if (!alpha && !picture.image.isGrayscale() && picture.image.format() != QImage::Format_RGB32)
                picture.image = picture.image.convertToFormat(QImage::Format_RGB32);
            return;
        }
        const QImage image = picture.image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        const std::optional<QByteArray> jpeg = jpegOf(image);
        if (!jpeg)
            return;
        if (!streams->store(index, image.size(), *jpeg, alpha ? PDFObjects::compressed(alphaOf(image)) : QByteArray())) {
            picture = Picture{Picture::Kind::unshown, {}, {}, QStringLiteral("Picture could not be stored")};
            return;
        }
        picture.size = picture.placedSize();
        picture.image = QImage();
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
        if (!m_streams && !needed && ahead > 0 && ahead + entry.bytes > aheadBytes)
            break;
        start(m_next);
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
    return drawn(*found, decoded.result());
}

SlideImageSource::Picture PDFPictures::drawn(qsizetype index, const Picture& decoded) const
{
    Entry& entry = m_entries[index];
    if (decoded.kind != Picture::Kind::image || !m_streams)
        return decoded;
    if (entry.standIn.isNull()) {
        // Not encoded: the picture itself, which the PDF engine encodes.
        const std::optional<Stored> stored = m_streams->storedOf(index);
        if (!stored)
            return decoded;
        entry.standIn = standInFor(index, stored->alphaSize > 0);
    }
    return Picture{Picture::Kind::image, entry.standIn, decoded.placedSize()};
}

bool PDFPictures::Streams::store(qsizetype index, const QSize& size, const QByteArray& jpeg, const QByteArray& alpha)
{
    QMutexLocker lock(&mutex);
    if (closed)
        return false;
    Stored where{size, file->pos(), jpeg.size(), 0, alpha.size()};
    where.alpha = where.jpeg + where.jpegSize;
    if (file->write(jpeg) != where.jpegSize || file->write(alpha) != where.alphaSize)
        return false;
    stored[index] = where;
    return true;
}

std::optional<PDFPictures::Stored> PDFPictures::Streams::storedOf(qsizetype index)
{
    QMutexLocker lock(&mutex);
    return stored.value(index);
}

bool PDFPictures::putStreams(PDFObjects& objects) const
{
    // The pages' images: Qt's engine names each by its object's number in the pages' resources.
    QSet<int> images;
    const QRegularExpression named(QStringLiteral("/Im\\d+ (\\d+) 0 R"));
    for (const int page : objects.pages()) {
        const std::optional<QByteArray> pageObject = objects.object(page);
        const std::optional<int> resources = pageObject ? PDFObjects::reference(*pageObject, "Resources") : std::nullopt;
        const std::optional<QByteArray> text = resources ? objects.object(*resources) : std::nullopt;
        if (!text)
            continue;
        QRegularExpressionMatchIterator it = named.globalMatch(QString::fromLatin1(*text));
        while (it.hasNext())
            images.insert(it.next().captured(1).toInt());
    }
    if (!m_streams)
        return false;
    // The file is read from here on: the decodes no page asked for write nothing more to it.
    {
        QMutexLocker lock(&m_streams->mutex);
        m_streams->closed = true;
    }
    const bool drawnAny =
        std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Entry& entry) { return !entry.standIn.isNull(); });
    if (drawnAny && images.isEmpty())
        return false;
    bool left = false;
    for (const int number : std::as_const(images)) {
        const std::optional<QByteArray> text = objects.object(number);
        if (!text || text->size() > 1024)
            continue;
        const std::optional<QByteArray> data = objects.streamData(number);
        if (!data || !data->startsWith(standInMark) || data->size() < standInMark.size() + 4)
            continue;
        const qsizetype index = qFromBigEndian<quint32>(data->constData() + standInMark.size());
        const std::optional<Stored> found = index < m_entries.size() ? m_streams->storedOf(index) : std::nullopt;
        if (!found) {
            left = true;
            continue;
        }
        const Stored& stored = *found;
        const QByteArray size = "/Width " + QByteArray::number(stored.size.width()) + "\n/Height "
                              + QByteArray::number(stored.size.height()) + "\n/BitsPerComponent 8\n";
        QByteArray entries = "/Type /XObject\n/Subtype /Image\n" + size + "/ColorSpace /DeviceRGB\n/Filter /DCTDecode\n";
        if (stored.alphaSize > 0) {
            const std::optional<int> mask = PDFObjects::reference(*text, "SMask");
            if (!mask) {
                left = true;
                continue;
            }
            entries += "/SMask " + QByteArray::number(*mask) + " 0 R\n";
            objects.replaceStream(*mask, "/Type /XObject\n/Subtype /Image\n" + size + "/ColorSpace /DeviceGray\n/Filter /FlateDecode\n",
                                  *m_streams->file, stored.alpha, stored.alphaSize);
        }
        objects.replaceStream(number, entries, *m_streams->file, stored.jpeg, stored.jpegSize);
    }
    return !left;
}

qsizetype PDFPictures::heldCount() const
{
    return std::count_if(m_entries.cbegin(), m_entries.cend(),
                         [](const Entry& entry) { return entry.started && entry.decoded.isValid(); });
}

} // namespace ovrin
