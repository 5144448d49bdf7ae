#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QSize>

#include <optional>

namespace ovrin {

// One kind's reader of a picture file, for ImageDecoder: the size its header declares, what a
// decode at a size really holds, and the decode. Read once: a reader decodes one picture once.
class PictureReader {
public:
    virtual ~PictureReader() = default;

    // The upright size its header declares; empty when the header does not read.
    virtual QSize size() const = 0;
    // The most bytes a decode to `size` (upright) holds at once, the result included; past any
    // limit (the maximum of qint64) where the reader cannot decode it at all.
    virtual qint64 bytesToDecode(const QSize& size) const = 0;
    // The picture upright at `size`; none when it does not decode.
    virtual std::optional<QImage> read(const QSize& size) = 0;

protected:
    // `decoded` at `size` exactly (scaled smoothly where it is not yet), then turned upright.
    static QImage finished(QImage decoded, const QSize& size, QImageIOHandler::Transformations turn);
    // What finished() adds to a decode of `decoded` pixels, in bytes.
    static qint64 bytesToFinish(const QSize& decoded, const QSize& size, QImageIOHandler::Transformations turn);
};

} // namespace ovrin
