#pragma once

#include "pictures/PictureReader.h"

#include <memory>

class QIODevice;

namespace ovrin {

// JPEG through libjpeg-turbo: decoded by its own scaling (down to an eighth a side) and then
// shrunk row by row, so a photo of any size is never held whole; turned upright by its EXIF
// orientation. A picture of many scans (progressive) is held as its coefficients, which its
// declared size sets and the cost counts; one of more than `maximumScans` costs more than any
// bound (it is too large to show), its scans counted before anything is decoded. The library's warnings (a file cut short, corrupt data) are
// not printed: what decodes is shown.
class JpegReader : public PictureReader {
public:
    // Far more scans than any encoder writes (a few to a few dozen), far fewer than a file made to
    // keep the decoder busy (thousands, each a pass over every coefficient).
    static constexpr int maximumScans = 100;

    // Reads the header from `device`, which must outlive the reader.
    explicit JpegReader(QIODevice* device);
    ~JpegReader() override;

    QSize size() const override;
    qint64 bytesToDecode(const QSize& size) const override;
    std::optional<QImage> read(const QSize& size) override;

private:
    struct State;
    static std::unique_ptr<State> open(QIODevice* device);
    bool hasTooManyScans() const;
    // The decode, reading scans up to `lastScan`; `completed` tells how many it read whole.
    std::optional<QImage> decodeTo(const QSize& size, int lastScan, int& completed);

    std::unique_ptr<State> m;
    QIODevice* m_device;
};

} // namespace ovrin
