#pragma once

#include <QColor>
#include <QWidget>

namespace ovrin {

// The rounded band in a section's colour (at a quarter opacity) that shows where a
// hovering story block would land.
class ArcPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit ArcPlaceholder(int height, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr double cornerRadius = 24;
    static constexpr double opacity = 0.25;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_height;
    QColor m_colour;
};

} // namespace ovrin
