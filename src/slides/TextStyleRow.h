#pragma once

#include "model/BlockType.h"
#include "ui/FocusRing.h"

#include <QAbstractButton>

namespace ovrin {

// One row of the text style popover: a checkmark when it is the focused block's style, then
// the style's name drawn in that style's own font; an accent wash under the pointer. Tab and
// the arrows reach it, its ring round the wash's shape; a click leaves the keys where they are.
class TextStyleRow : public QAbstractButton, public FocusRing::Shaped {
    Q_OBJECT

public:
    explicit TextStyleRow(BlockType type, QWidget* parent = nullptr);

    BlockType type() const { return m_type; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);
    bool isHovering() const { return m_hovering; }
    QColor labelColor() const;

    QSize sizeHint() const override;
    FocusRing::Outline focusRingOutline() const override { return {QRectF(rect()), cornerRadius}; }

    static constexpr int checkmarkWidth = 34;
    static constexpr int checkmarkSize = 18;
    static constexpr int verticalPadding = 4;
    static constexpr double cornerRadius = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    BlockType m_type;
    bool m_current = false;
    bool m_hovering = false;
};

} // namespace ovrin
