#pragma once

#include "slides/SlideToolbar.h"

#include "model/TableBlock.h"

#include <optional>

namespace ovrin {

class AlignmentButtons;
class BlockDeleteItem;
class ToolbarButton;

// The toolbar of a focused table: append or remove the last row or column, the header row
// and the header column ("Stub") on or off, alignment and deletion.
class TableBlockToolbar : public SlideToolbar {
    Q_OBJECT

public:
    explicit TableBlockToolbar(const ToolbarEnvironment& environment, QWidget* parent = nullptr);

    void refresh() override;

    // The focused block when it is a table.
    std::optional<TableBlock> focusedTable() const;
    bool isRemoveRowDisabled() const;
    bool isRemoveColumnDisabled() const;

    void appendRow();
    void appendColumn();
    void removeLastRow();
    void removeLastColumn();
    // Sets the flag; pressing the button of the state it already has changes nothing.
    void setHeaderRow(bool on);
    void setHeaderColumn(bool on);

    ToolbarButton* addRowButton() const { return m_addRow; }
    ToolbarButton* removeRowButton() const { return m_removeRow; }
    ToolbarButton* addColumnButton() const { return m_addColumn; }
    ToolbarButton* removeColumnButton() const { return m_removeColumn; }
    ToolbarButton* enableHeaderButton() const { return m_enableHeader; }
    ToolbarButton* disableHeaderButton() const { return m_disableHeader; }
    ToolbarButton* enableStubButton() const { return m_enableStub; }
    ToolbarButton* disableStubButton() const { return m_disableStub; }
    AlignmentButtons* alignment() const { return m_alignment; }
    BlockDeleteItem* deleteItem() const { return m_delete; }

private:
    // Runs an edit of the focused table; nothing without focus.
    void editFocused(const std::function<void(Slide&, const QUuid&)>& change);

    ToolbarButton* m_addRow;
    ToolbarButton* m_removeRow;
    ToolbarButton* m_addColumn;
    ToolbarButton* m_removeColumn;
    ToolbarButton* m_enableHeader;
    ToolbarButton* m_disableHeader;
    ToolbarButton* m_enableStub;
    ToolbarButton* m_disableStub;
    AlignmentButtons* m_alignment;
    BlockDeleteItem* m_delete;
};

} // namespace ovrin
