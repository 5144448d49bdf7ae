#pragma once

#include "arc/ArcDropZones.h"

#include <QWidget>

namespace ovrin {

class SpringAnimation;

// The drop target after the last section of the board: a thin guide that darkens and a
// rounded highlight that opens below it while a story section or block hovers over it.
// A drop appends: blocks become a new last section, a whole section moves to the end.
class FinalDropZone : public QWidget {
    Q_OBJECT

public:
    FinalDropZone(ArcDropZones& zones, int arcMaxWidth = 525, QWidget* parent = nullptr);

    bool isDropTarget() const { return m_isDropTarget; }
    // 0 closed, 1 open: how far the highlight has opened.
    double opening() const { return m_opening; }

    QSize sizeHint() const override;

    static constexpr int guideHeight = 22;
    static constexpr int guideWidth = 2;
    static constexpr int highlightHeight = 100;
    static constexpr double highlightRadius = 32;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setDropTarget(bool targeted);
    void setOpening(double opening);

    int m_arcMaxWidth;
    bool m_isDropTarget = false;
    double m_opening = 0;
    SpringAnimation* m_animation;
};

} // namespace ovrin
