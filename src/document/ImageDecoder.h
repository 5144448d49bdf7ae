#pragma once

#include "document/ImageKind.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace ovrin {

// Decodes image files by their content, not their name: HEIC through libheif, the other
// formats (PNG, JPEG, GIF, BMP, TIFF, WebP) through Qt's image readers.
namespace ImageDecoder {

std::optional<QImage> decode(const QByteArray& bytes);
// Gives nothing when the file cannot be read or holds no image.
std::optional<QImage> decodeFile(const QString& path);
// The same no larger than needed to cover `covering` (in the picture's proportions, never
// above its own size): a JPEG by its decoder's own scaling, a fraction of a whole decode's
// work; other kinds decoded whole and shrunk. An empty `covering` decodes whole.
std::optional<QImage> decodeFile(const QString& path, const QSize& covering);

// Which of the droppable kinds the bytes are, told by their first bytes (64 are enough);
// nothing for any other content.
std::optional<ImageKind> kindOf(const QByteArray& bytes);
// The same for the start of a file, without reading the rest of it.
std::optional<ImageKind> kindOfFile(const QString& path);

} // namespace ImageDecoder

} // namespace ovrin
