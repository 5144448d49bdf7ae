#pragma once

#include "create/CreateInlineChipOption.h"

#include <QColor>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace ovrin {

// The list of answers inside an option chip's popover: painted rows with an optional second
// line, the chosen one tinted with a checkmark. One row is active (the keyboard's and the
// pointer's): Up and Down, Tab and Shift+Tab move it (clamped at the ends), Return, Enter or
// Space commits it. It takes the keyboard focus one turn after it is shown.
class CreateInlineChipPopover : public QWidget {
    Q_OBJECT
public:
    using SelectOption = std::function<void(const CreateInlineChipOption&)>;

    CreateInlineChipPopover(std::optional<QString> selectedStoredValue, QColor highlightColor,
                            QList<CreateInlineChipOption> options, SelectOption selectOption, QWidget* parent = nullptr);

    const std::optional<QString>& selectedStoredValue() const { return m_selectedStoredValue; }
    const QList<CreateInlineChipOption>& options() const { return m_options; }
    std::optional<QUuid> activeOptionID() const { return m_activeOptionID; }
    bool isKeyboardFocused() const { return hasFocus(); }

    bool isSelected(const CreateInlineChipOption& option) const;
    bool isActive(const CreateInlineChipOption& option) const;

    // The selected row, else the first, else none.
    void activateInitialOption();
    // Moves the active row by -1 or +1, clamped; with no active row the first becomes active.
    void moveActiveOption(int step);
    // Chooses the active row, else the first; false (the key unhandled) when there is none.
    bool commitActiveOption();
    // The pointer entered or left a row.
    void handleRowHover(const CreateInlineChipOption& option, bool hovering);

    // Where a row is drawn, in the widget's coordinates.
    QRect rowRect(qsizetype index) const;
    // The row under a point, hit on its rounded shape.
    std::optional<qsizetype> rowAt(QPoint point) const;

    QSize sizeHint() const override;

    static constexpr int padding = 8;
    static constexpr int rowSpacing = 4;
    static constexpr int minimumWidth = 240;
    static constexpr int idealWidth = 260;
    static constexpr int maximumWidth = 300;
    static constexpr double rowCornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int rowHeight(const CreateInlineChipOption& option) const;
    int contentWidth() const;
    std::optional<qsizetype> indexOf(const std::optional<QUuid>& id) const;
    void setActiveOptionID(std::optional<QUuid> id);
    void hoverRow(std::optional<qsizetype> index);

    std::optional<QString> m_selectedStoredValue;
    QColor m_highlightColor;
    QList<CreateInlineChipOption> m_options;
    SelectOption m_selectOption;
    std::optional<QUuid> m_activeOptionID;
    std::optional<qsizetype> m_hoveredRow;
    std::optional<qsizetype> m_pressedRow;
};

} // namespace ovrin
