#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <optional>

namespace ovrin {

// Images of the resources looked up by name ("Ovrin_Monochrome"), drawn from the vector
// artwork in resources/images. An unknown name gives none; the caller draws its placeholder.
class NamedImages {
public:
    // At a size in device pixels (the artwork's own size when empty), optionally tinted (a
    // monochrome image takes the colour where it is drawn). Safe on any thread.
    static std::optional<QImage> image(const QString& name, QSize size = {}, std::optional<QColor> tint = std::nullopt);
    // For widgets: at a size in device-independent pixels and the pixel ratio of what it is
    // drawn on (the widget's, or the painter's).
    static std::optional<QPixmap> pixmap(const QString& name, QSize size, double devicePixelRatio,
                                         std::optional<QColor> tint = std::nullopt);
    static QIcon icon(const QString& name);

    static bool hasImage(const QString& name);
};

} // namespace ovrin
