/*
 * Switches a card between a fixed size worked out from a canvas layout and a size left to its
 * surroundings. setCanvasLayout stores the layout first, because fixedFrame reads the stored one.
 */
#include "canvas/AutoLayoutCanvasCard.h"

#include "canvas/BaseCanvasView.h"

#include <cmath>

namespace ovrin {

static_assert(CanvasCard::shadowMargin == BaseCanvasView::contentBleed,
              "the canvas leaves its card exactly the room of the shadow");

AutoLayoutCanvasCard::AutoLayoutCanvasCard(const CanvasConfiguration& config, QColor backgroundColor,
                                           QWidget* content, QWidget* parent)
    : CanvasCard(config.cardCornerRadius, config.cardShadowRadius, backgroundColor, content, parent)
{
    setObjectName(QStringLiteral("autoLayoutCanvasCard"));
}

std::optional<QSizeF> AutoLayoutCanvasCard::fixedFrame() const
{
    if (!m_layout)
        return std::nullopt;
    const CanvasLayout::Margins& m = m_layout->margins;
    return QSizeF(m_layout->availableSize.width() + m.leading + m.trailing,
                  m_layout->availableSize.height() + m.top + m.bottom);
}

void AutoLayoutCanvasCard::setCanvasLayout(const std::optional<CanvasLayout>& layout)
{
    if (m_layout == layout)
        return;
    m_layout = layout;
    if (const std::optional<QSizeF> frame = fixedFrame()) {
        // An available size of 300 by 200 with margins 36, 0, 10 and 54 gives a frame of 354 by
        // 246, and a widget of 366 by 258.
        setFixedSize(int(std::round(frame->width())) + 2 * shadowMargin,
                     int(std::round(frame->height())) + 2 * shadowMargin);
    } else {
        // setFixedSize set both limits, so both are lifted here.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

} // namespace ovrin
