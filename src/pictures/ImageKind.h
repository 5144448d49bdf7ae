#pragma once

#include <QString>

#include <optional>

namespace ovrin {

// The kinds of image file that can be dropped on a slide, in this order.
enum class ImageKind { jpeg, png, heic, gif, bmp, tiff, webp };

// The kind of a dropped item's type (a MIME type name such as "image/webp"), compared by
// equality, not by inheritance; any other type gives nothing.
std::optional<ImageKind> imageKind(const QString& typeName);

// The extension a file of this kind is written with ("jpg" for JPEG).
QString fileExtension(ImageKind kind);

} // namespace ovrin
