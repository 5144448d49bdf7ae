#pragma once

#include "pictures/PictureReader.h"

#include <QByteArray>

#include <memory>

class QIODevice;

namespace ovrin {

// HEIF (HEIC, AVIF) through libheif, opened on first use. A grid of tiles, as phones store their
// photos, is decoded a tile at a time, a row of tiles made into pixels and shrunk before the next:
// a photo of 200 MP holds a few dozen MiB (held to as many tiles as such a photo has). Any other
// picture libheif decodes whole, in its own planes of samples (a byte and a half a pixel for a
// photo's 4:2:0, two bytes a sample past 8 bits, a copy more where it turns or crops it), which
// the cost counts; the planes are made into pixels row by row and shrunk as they come. Each item a
// decode reaches (the picture, what it is made of, their auxiliary images) is held to the size it
// declares itself: a picture one of whose items codes more (by its HEVC parameter sets or its AV1
// sequence headers, wherever they are, or by ones that do not read) or makes a larger canvas (a
// grid, an overlay) is not decoded at all. What no decode reaches, a thumbnail, is not weighed.
class HeifReader : public PictureReader {
public:
    // Whether libheif can be used here (it is said once why not).
    static bool isAvailable();
    // Whether the first bytes of a file are a HEIF file libheif reads.
    static bool isHeif(const QByteArray& start);
    // Where the AV1 codec libheif loaded is not the one the program knows (SingleThreadedCodecs),
    // no picture one of whose items is coded in AV1 is decoded from then on.
    static void decodeNoAv1();

    // Reads the header from `device`, which must outlive the reader: the file's boxes that
    // describe it, never its whole.
    explicit HeifReader(QIODevice* device);
    ~HeifReader() override;

    QSize size() const override;
    qint64 bytesToDecode(const QSize& size) const override;
    std::optional<QImage> read(const QSize& size) override;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace ovrin
