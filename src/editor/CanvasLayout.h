#pragma once

#include <QSizeF>

namespace ovrin {

// The room the slide canvas has for its slide, as the canvas last measured it, in points.
struct CanvasLayout {
    struct Margins {
        double top = 0;
        double leading = 0;
        double bottom = 0;
        double trailing = 0;

        friend bool operator==(const Margins&, const Margins&) = default;
    };

    QSizeF availableSize;
    Margins margins;

    // Exact, unlike QSizeF's fuzzy ==, so any new measurement counts as a change.
    friend bool operator==(const CanvasLayout& a, const CanvasLayout& b)
    {
        return a.availableSize.width() == b.availableSize.width()
            && a.availableSize.height() == b.availableSize.height() && a.margins == b.margins;
    }
};

} // namespace ovrin
