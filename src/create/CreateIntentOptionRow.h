#pragma once

#include "create/CreateIntentOption.h"
#include "ui/FocusRing.h"

#include <QAbstractButton>

namespace ovrin {

class CreateValidationAttentionModifier;

// One goal of the purposes step: a painted card with a check symbol, the goal and its
// explanation, coloured by its state (selected, disabled, hovered), checked while selected. A disabled row takes no
// clicks and shows no hover look.
class CreateIntentOptionRow : public QAbstractButton, public FocusRing::Shaped {
    Q_OBJECT
public:
    CreateIntentOptionRow(CreateIntentOption option, bool isSelected, bool isDisabled, int attentionTrigger,
                          QWidget* parent = nullptr);

    const CreateIntentOption& option() const { return m_option; }
    bool isSelected() const { return m_isSelected; }
    bool isDisabled() const { return m_isDisabled; }
    bool isHovered() const { return m_isHovered; }
    // Whether the hover look shows: hovered and enabled.
    bool showsHover() const { return m_isHovered && !m_isDisabled; }
    void setState(bool isSelected, bool isDisabled, int attentionTrigger);
    CreateValidationAttentionModifier* attentionModifier() const { return m_attention; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The ring follows the card's rounded corners.
    FocusRing::Outline focusRingOutline() const override { return {QRectF(rect()), cornerRadius}; }

    static constexpr int cornerRadius = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A click asks the step, which ticks the goal or refuses (setState).
    void nextCheckState() override {}
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect textRect(const QRect& bounds) const;

    CreateIntentOption m_option;
    bool m_isSelected;
    bool m_isDisabled;
    bool m_isHovered = false;
    CreateValidationAttentionModifier* m_attention;
};

} // namespace ovrin
