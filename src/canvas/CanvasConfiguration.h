#pragma once

#include <QMarginsF>

namespace ovrin {

// The metrics of an editor canvas, in points. Both canvases use standard().
struct CanvasConfiguration {
    double toolbarHeight = 46;
    double toolbarSpacing = 12;
    QMarginsF canvasPadding{0, 2, 0, 10}; // left, top, right, bottom
    double contentHorizontalPadding = 10;
    double cardCornerRadius = 24;
    double cardShadowRadius = 4;
    QMarginsF blockPadding{24, 8, 24, 8};
    double scrollContentBottomPadding = 0;

    static CanvasConfiguration standard() { return {}; }

    friend bool operator==(const CanvasConfiguration&, const CanvasConfiguration&) = default;
};

} // namespace ovrin
