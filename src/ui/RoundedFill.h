#pragma once

#include <QColor>
#include <QWidget>

namespace ovrin {

// A plain shape: the whole widget filled in one colour with continuous corners of a radius
// (0 for a plain rectangle). Panels, bands and lines that only show a colour are one of these.
class RoundedFill : public QWidget {
    Q_OBJECT
public:
    RoundedFill(const QColor& colour, double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    double m_radius;
};

} // namespace ovrin
