#pragma once

#include <QUuid>

namespace ovrin {

// Where a slide lies in a presentation's arc, all positions counted from 0.
struct SlideLocation {
    qsizetype sectionIndex = 0;
    qsizetype blockIndex = 0;
    qsizetype slideIndex = 0;
    QUuid blockId;

    friend bool operator==(const SlideLocation&, const SlideLocation&) = default;
};

} // namespace ovrin
