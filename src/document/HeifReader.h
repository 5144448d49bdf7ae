#pragma once

#include "document/PictureReader.h"

#include <QByteArray>

#include <memory>

namespace ovrin {

// HEIF (HEIC, AVIF) through libheif, opened on first use. libheif decodes a picture whole, in its
// own planes of samples (a byte and a half a pixel for a photo's 4:2:0, two bytes a sample past
// 8 bits, a copy more where it turns or crops it): the cost counts these. The planes are made
// into pixels row by row and shrunk as they come, never converted whole.
class HeifReader : public PictureReader {
public:
    // Whether libheif can be used here (it is said once why not).
    static bool isAvailable();
    // Whether the first bytes of a file are a HEIF file libheif reads.
    static bool isHeif(const QByteArray& start);

    explicit HeifReader(const QByteArray& bytes);
    ~HeifReader() override;

    QSize size() const override;
    qint64 bytesToDecode(const QSize& size) const override;
    std::optional<QImage> read(const QSize& size) override;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace ovrin
