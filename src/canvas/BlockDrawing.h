#pragma once

#include "model/ContentAlignment.h"
#include "render/SlideImageSource.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace ovrin {

// The drawing that the block views and the drag preview share: wrapped text in a fixed
// font, a picture fitted into its box with rounded corners, and the gray photo placeholder.
class BlockDrawing {
public:
    // Height of the text wrapped to `width` as the slide wraps it; an empty text takes none.
    static double textHeight(const QString& text, const QFont& font, double width);
    static void paintText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                          const QColor& color, ContentAlignment alignment);
    // The picture scaled to fit `box` and placed across by the alignment, the renderer's way;
    // a picture that did not decode draws nothing.
    static void paintPicture(QPainter& painter, const QRectF& box, const SlideImageSource::Picture& picture,
                             ContentAlignment alignment, double cornerRadius);
    // Gray at 0.2 over the whole box, a symbol ("photo" unless told) and an optional caption, centred.
    static void paintPlaceholder(QPainter& painter, const QRectF& box, double cornerRadius, double symbolSize,
                                 const std::optional<QString>& caption, double spacing,
                                 const QString& symbol = QStringLiteral("photo"));
};

} // namespace ovrin
