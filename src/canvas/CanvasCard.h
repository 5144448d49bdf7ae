#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QPainter;

namespace ovrin {

// A rounded card with a soft shadow and a content widget in front of it, neither clipped
// nor padded. The card lies shadowMargin inside the widget, so the shadow is painted by the
// card itself.
class CanvasCard : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of the content.
    CanvasCard(double cornerRadius, double shadowRadius, QColor backgroundColor, QWidget* content,
               QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    // The card's own rectangle, inside the shadow's room.
    QRect cardRect() const;

    static constexpr int shadowMargin = 6;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawCard(QPainter& painter) const;

    double m_cornerRadius;
    double m_shadowRadius;
    QColor m_backgroundColor;
    QWidget* m_content;
    QPixmap m_drawn;
    QColor m_drawnColor;
};

} // namespace ovrin
