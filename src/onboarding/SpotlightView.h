#pragma once

#include <QPointF>
#include <QWidget>

namespace ovrin {

// Black over the content with one circular hole (even-odd fill); every mouse event passes
// through to the content underneath.
class SpotlightView : public QWidget {
    Q_OBJECT

public:
    explicit SpotlightView(QWidget* parent = nullptr);

    QPointF centre() const { return m_centre; }
    double radius() const { return m_radius; }
    void setHole(QPointF centre, double radius);

    static constexpr double initialSpotlightRadius = 100;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF m_centre;
    double m_radius = initialSpotlightRadius;
};

} // namespace ovrin
