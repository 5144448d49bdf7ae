/*
 * Maps MIME type names to image kinds through a fixed table, and kinds to file extensions through
 * a switch; the two share no state, so a new kind needs an entry in both.
 */
#include "pictures/ImageKind.h"

namespace ovrin {

std::optional<ImageKind> imageKind(const QString& typeName)
{
    static const struct {
        const char* name;
        ImageKind kind;
    } table[] = {
        {"image/jpeg", ImageKind::jpeg}, {"image/png", ImageKind::png},   {"image/heic", ImageKind::heic},
        {"image/gif", ImageKind::gif},   {"image/bmp", ImageKind::bmp},   {"image/tiff", ImageKind::tiff},
        {"image/webp", ImageKind::webp},
    };
    for (const auto& row : table) {
        // Case counts and aliases are not resolved: "image/JPEG" or "image/heif" matches no row
        // and gives nothing.
        if (typeName == QLatin1String(row.name))
            return row.kind;
    }
    return std::nullopt;
}

QString fileExtension(ImageKind kind)
{
    switch (kind) {
    case ImageKind::png: return QStringLiteral("png");
    case ImageKind::heic: return QStringLiteral("heic");
    case ImageKind::gif: return QStringLiteral("gif");
    case ImageKind::bmp: return QStringLiteral("bmp");
    case ImageKind::tiff: return QStringLiteral("tiff");
    case ImageKind::webp: return QStringLiteral("webp");
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    // Without a default, a compiler can warn of a kind left out here, which would otherwise be
    // named "jpg".
    case ImageKind::jpeg: break;
    }
    return QStringLiteral("jpg");
}

} // namespace ovrin
