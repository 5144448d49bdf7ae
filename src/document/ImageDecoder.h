#pragma once

#include "document/ImageKind.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace ovrin {

// Decodes image files by their content, not their name: only the kinds a picture may be
// (kindOf, told by its first bytes), each through its own reader alone, HEIC through libheif
// and the others (PNG, JPEG, GIF, BMP, TIFF, WebP) through Qt's; nothing else (no SVG, which
// can draw other files). Every picture of a package or chosen by a person is decoded here.
namespace ImageDecoder {

// The most pixels a picture may declare: what Qt's allocation limit for its readers allows at four
// bytes a pixel. Every decode here refuses a picture that declares more (in its header, before
// anything is decoded), whatever size it is decoded at, so that a picture is shown everywhere or
// nowhere: a few bytes can declare gigapixels.
qint64 maximumPixels();

// The picture upright (turned by its orientation mark). With a size, decoded at that size
// (upright) instead of its own: a JPEG through the decoder's own scaling, so a large photo
// never lies in memory whole.
std::optional<QImage> decode(const QByteArray& bytes, const QSize& size = QSize());
// Gives nothing when the file cannot be read or holds no image.
std::optional<QImage> decodeFile(const QString& path, const QSize& size = QSize());
// The picture at the largest size of its own proportions within `bound`, never larger than its
// own size.
std::optional<QImage> decodeWithin(const QByteArray& bytes, const QSize& bound);
std::optional<QImage> decodeFileWithin(const QString& path, const QSize& bound);

// The size of the upright picture, read from the file's header without decoding it; nothing
// when the file cannot be read or holds no image.
std::optional<QSize> sizeOfFile(const QString& path);

// Why a file shows no picture, told after decoding it failed: it cannot be read, it is none of
// the kinds a picture may be, its picture is larger than may be decoded (told from its header,
// nothing is decoded), or else its bytes do not decode (damaged).
enum class Unshown { unreadable, unknownKind, tooLarge, damaged };
Unshown whyNotShown(const QString& path);

// Which of the droppable kinds the bytes are, told by their first bytes (64 are enough);
// nothing for any other content.
std::optional<ImageKind> kindOf(const QByteArray& bytes);
// The same for the start of a file, without reading the rest of it.
std::optional<ImageKind> kindOfFile(const QString& path);

} // namespace ImageDecoder

} // namespace ovrin
