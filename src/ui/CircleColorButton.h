#pragma once

#include "ui/FocusRing.h"

#include <QAbstractButton>
#include <QColor>

namespace ovrin {

// One round swatch of the colour picker: a 32 circle of its colour with a half-transparent
// rim, padded to 42, and a ring in the foreground colour when it is the selected colour.
// A click runs the button's clicked signal. Tab and the arrows reach it, the focus ring round
// the padded circle; a click leaves the keys where they are.
class CircleColorButton : public QAbstractButton, public FocusRing::Shaped {
    Q_OBJECT

public:
    explicit CircleColorButton(const QColor& item, QWidget* parent = nullptr);

    QColor item() const { return m_item; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    FocusRing::Outline focusRingOutline() const override;

    static constexpr double circle = 32;
    static constexpr double padding = 5;
    static constexpr double swatch = circle + 2 * padding;
    static constexpr double ringWidth = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_item;
    bool m_selected = false;
};

} // namespace ovrin
