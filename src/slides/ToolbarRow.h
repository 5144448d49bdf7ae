#pragma once

#include "ui/SidewaysScrollRow.h"

namespace ovrin {

// The row an editor toolbar sits in: items from the leading edge, 16 apart, padded 10 on
// both sides, 42 high, at their natural width; a narrow window scrolls it sideways. The
// canvas shows through between the items.
class ToolbarRow : public SidewaysScrollRow {
    Q_OBJECT

public:
    explicit ToolbarRow(QWidget* parent = nullptr);

    void addCapsule(QWidget* capsule);
    QWidget* row() const { return m_row; }

    static constexpr int rowHeight = 42;
    static constexpr int sidePadding = 10;
    static constexpr int spacing = 16;

private:
    QWidget* m_row;
};

} // namespace ovrin
