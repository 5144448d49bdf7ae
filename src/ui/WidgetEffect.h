#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPointF>

namespace ovrin {

// The one graphics effect a widget carries (Qt allows one per widget): it scales the widget
// with its children about its centre, drawing past its edges, and optionally casts a soft
// shadow beneath it.
class WidgetEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE setScale)

public:
    explicit WidgetEffect(QObject* parent = nullptr);

    // The widget's effect, made and installed when it has none of ours.
    static WidgetEffect* of(QWidget* widget);

    double scale() const { return m_scale; }
    void setScale(double scale);

    void setShadow(const QColor& colour, double blurRadius, QPointF offset);
    void clearShadow();

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    double m_scale = 1.0;
    QColor m_shadowColour;
    double m_shadowBlur = 0;
    QPointF m_shadowOffset;
};

} // namespace ovrin
