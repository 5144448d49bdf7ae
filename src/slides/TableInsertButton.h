#pragma once

#include "slides/TableSizePicker.h"
#include "ui/Popover.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarEnvironment.h"

#include <QPointer>

namespace ovrin {


// "Table": opens a size picker in a popover, the picker holding the keys; the picked size is
// appended to the slide as a new, focused table whose first cell takes the keys, and the
// popover closes.
class TableInsertButton : public ToolbarButton {
    Q_OBJECT

public:
    explicit TableInsertButton(const ToolbarEnvironment& environment, QWidget* parent = nullptr);
    ~TableInsertButton() override;

    bool isSizePickerShown() const;
    void setSizePickerShown(bool shown);
    Popover* popover() const { return m_popover; }
    TableSizePicker* picker() const { return m_picker; }

    void insertPickedTable(int rows, int columns);

    static constexpr int maxRows = 6;
    static constexpr int maxColumns = 8;
    static constexpr double cellSize = 24;
    static constexpr double cellGap = 2;
    static constexpr int startingSize = 3;

private:
    ToolbarEnvironment m_environment;
    QPointer<Popover> m_popover;
    QPointer<TableSizePicker> m_picker;
};

} // namespace ovrin
