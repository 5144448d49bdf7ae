#pragma once

#include "arc/ArcEmptyStateHintGeometry.h"
#include "editor/EditorClock.h"

#include <QColor>
#include <QEasingCurve>
#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

class QVariantAnimation;

namespace ovrin {

// Draws the hint arrow over the empty state: the line up to its drawn part, then the tip.
// It takes no clicks. A pulse grows the tip to 1.18 for 0.12 s and brings it back.
class ArcEmptyStateHintOverlay : public QWidget {
    Q_OBJECT

public:
    ArcEmptyStateHintOverlay(EditorClock& clock, QColor strokeColor, double strokeWidth = 3, double tipLength = 22,
                             QWidget* parent = nullptr);

    static constexpr double pulseScale = 1.18;
    static constexpr int pulseUpMs = 120;
    static constexpr int pulseBackMs = 180;

    // Where the hint's coordinate space starts in this overlay.
    void setOrigin(QPoint origin);
    void setGeometryOfHint(const std::optional<ArcEmptyStateHintGeometry>& geometry);
    const std::optional<ArcEmptyStateHintGeometry>& hintGeometry() const { return m_geometry; }
    double drawProgress() const { return m_drawProgress; }
    void setDrawProgress(double progress);
    void setHintOpacity(double opacity);
    double hintOpacity() const { return m_opacity; }
    bool isArrowTipVisible() const { return m_tipVisible; }
    void setArrowTipVisible(bool visible);
    // A pulse of the tip; nothing while the tip is hidden.
    void pulse();
    // The scale the tip is moving to, and the current one.
    double tipScaleTarget() const { return m_tipScaleTarget; }
    double tipScale() const { return m_tipScale; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scaleTipTo(double scale, int ms, QEasingCurve::Type curve);

    EditorClock& m_clock;
    QColor m_strokeColor;
    double m_strokeWidth;
    double m_tipLength;
    std::optional<ArcEmptyStateHintGeometry> m_geometry;
    QPoint m_origin;
    double m_drawProgress = 0;
    double m_opacity = 0;
    bool m_tipVisible = false;
    double m_tipScale = 1;
    double m_tipScaleTarget = 1;
    QVariantAnimation* m_tipAnimation;
    // Every pulse brings the tip back on its own timer.
    std::vector<std::unique_ptr<EditorClock::Timer>> m_returns;
};

} // namespace ovrin
