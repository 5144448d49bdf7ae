#pragma once

#include "pictures/PictureReader.h"

#include <memory>

class QIODevice;

namespace ovrin {

// PNG through libpng: read row by row and shrunk as it comes, so a large picture is never held
// whole, unless it is interlaced (its rows come in seven passes over the whole picture, which
// the cost counts). Only the chunks that make the pixels are read: text (compressed or not),
// profiles and the other ancillary chunks are passed over unread, for no one shows them.
class PngReader : public PictureReader {
public:
    // Reads the header from `device`, which must outlive the reader.
    explicit PngReader(QIODevice* device);
    ~PngReader() override;

    QSize size() const override;
    qint64 bytesToDecode(const QSize& size) const override;
    std::optional<QImage> read(const QSize& size) override;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace ovrin
