#pragma once

#include "create/CreateInlineChipOption.h"
#include "ui/FocusRing.h"
#include "ui/Popover.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class QTimer;

namespace ovrin {

class CreateInlineChipPopover;
class CreateValidationAttentionModifier;
class InteractiveHoverModifier;

// A blank of the context sentence: a small gradient capsule in the running text showing the
// chosen answer, or a symbol while there is none. Activating it opens (and pins) a popover
// below it listing the answers; choosing one calls the owner's handler, then closes the
// popover at once. Hovering changes its look (a larger scale, a stronger outline, a glow) and
// never opens anything. It carries the wizard's attention cue. The window's ring shows its
// focus round the capsule.
class CreateInlineSelectionChip : public QAbstractButton, public FocusRing::Shaped {
    Q_OBJECT
public:
    using SelectOption = std::function<void(const CreateInlineChipOption&)>;

    CreateInlineSelectionChip(QString placeholderSystemImage, std::optional<QString> selectedText,
                              std::optional<QString> selectedStoredValue, QList<CreateInlineChipOption> options,
                              QList<QColor> gradientColors, QColor glowColor, QColor popoverHighlightColor,
                              int attentionTrigger, QColor attentionColor, SelectOption selectOption,
                              QWidget* parent = nullptr);

    const QString& placeholderSystemImage() const { return m_placeholderSystemImage; }
    const std::optional<QString>& selectedText() const { return m_selectedText; }
    void setSelectedText(const std::optional<QString>& text);
    // What a screen reader calls the blank ("talk length"), and the chip with the answer after
    // it once one is chosen ("talk length: 15min").
    void setBlankName(const QString& name);
    QString blankName() const;
    const std::optional<QString>& selectedStoredValue() const { return m_selectedStoredValue; }
    void setSelectedStoredValue(const std::optional<QString>& value);
    const QList<CreateInlineChipOption>& options() const { return m_options; }
    int attentionTrigger() const;
    void setAttentionTrigger(int trigger);

    bool isChipHovered() const { return m_isChipHovered; }
    bool isPopoverHovered() const { return m_isPopoverHovered; }
    bool isPopoverPresented() const { return m_isPopoverPresented; }
    bool isPopoverPinnedOpen() const { return m_isPopoverPinnedOpen; }
    // A delayed close is pending.
    bool hasScheduledClose() const;
    // The popover while it is shown, else none.
    Popover* popover() const { return m_popover; }
    CreateInlineChipPopover* popoverContent() const;
    InteractiveHoverModifier* hoverModifier() const { return m_hover; }
    CreateValidationAttentionModifier* attentionModifier() const { return m_attention; }

    // Whether the outline and glow show their hover look.
    bool isHighlighted() const { return m_isChipHovered || m_isPopoverPresented; }
    double outlineOpacity() const { return isHighlighted() ? 0.34 : 0.14; }
    double glowOpacity() const { return isHighlighted() ? 0.22 : 0.0; }

    // The chip's state operations; pointer and popover events call them.
    void openPinned();
    void handleChipHover(bool hovering);
    void handlePopoverHover(bool hovering);
    void scheduleClose();
    void closeIfNotHovered();
    void cancelScheduledClose();
    void closeAfterSelection();
    void handlePresentationChange(bool presented);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr double fontSize = 18;
    static constexpr int closeDelayMs = 180;

protected:
    void paintEvent(QPaintEvent* event) override;
    FocusRing::Outline focusRingOutline() const override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateAccessibleName();
    void setPopoverPresented(bool presented);
    void updateLook();
    QPainterPath capsule() const;

    QString m_placeholderSystemImage;
    QString m_blankName;
    std::optional<QString> m_selectedText;
    std::optional<QString> m_selectedStoredValue;
    QList<CreateInlineChipOption> m_options;
    QList<QColor> m_gradientColors;
    QColor m_glowColor;
    QColor m_popoverHighlightColor;
    SelectOption m_selectOption;
    bool m_isChipHovered = false;
    bool m_isPopoverHovered = false;
    bool m_isPopoverPresented = false;
    bool m_isPopoverPinnedOpen = false;
    QTimer* m_closeTimer;
    QPointer<Popover> m_popover;
    InteractiveHoverModifier* m_hover;
    CreateValidationAttentionModifier* m_attention;
};

} // namespace ovrin
