/*
 * Turns clicks on a row of icon buttons into edits of the focused table and shows that table's
 * state back on them. The row, column, header and stub actions end in editFocused(), which hands
 * the slide and the focused block's id to a view-model call inside environment().edit(). In the
 * other direction, refresh() reads the table again and sets which buttons are enabled and which
 * are active. Removal is checked twice, by the button's state and again in the method, because the
 * methods are public and can be called without a click.
 */
#include "slides/TableBlockToolbar.h"

#include "editor/SlideViewModel.h"
#include "slides/AlignmentButtons.h"
#include "slides/BlockDeleteItem.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarButtonGroup.h"
#include "slides/ToolbarSection.h"

namespace ovrin {

TableBlockToolbar::TableBlockToolbar(const ToolbarEnvironment& environment, QWidget* parent)
    : SlideToolbar(environment, parent)
{
    setObjectName(QStringLiteral("tableBlockToolbar"));
    const int padding = ToolbarEnvironment::itemsPadding;
    // The empty title makes these square, icon-only buttons. They get no parent here; the
    // ToolbarButtonGroup they are put into below adopts them through its layout.
    const auto button = [this](const char* icon, const QString& help, const char* name, std::function<void()> action) {
        auto* b = new ToolbarButton({}, QString::fromLatin1(icon), help, std::move(action));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_addRow = button("plus.rectangle", tr("Add Row"), "addRowButton", [this] { appendRow(); });
    m_removeRow = button("minus.rectangle", tr("Remove Row"), "removeRowButton", [this] { removeLastRow(); });
    m_addColumn = button("plus.rectangle.portrait", tr("Add Column"), "addColumnButton", [this] { appendColumn(); });
    m_removeColumn =
        button("minus.rectangle.portrait", tr("Remove Column"), "removeColumnButton", [this] { removeLastColumn(); });
    m_enableHeader = button("checkmark", tr("Enable Header"), "enableHeaderButton", [this] { setHeaderRow(true); });
    m_disableHeader = button("xmark", tr("Disable Header"), "disableHeaderButton", [this] { setHeaderRow(false); });
    m_enableStub = button("checkmark", tr("Enable Stub"), "enableStubButton", [this] { setHeaderColumn(true); });
    m_disableStub = button("xmark", tr("Disable Stub"), "disableStubButton", [this] { setHeaderColumn(false); });

    addSection(new ToolbarSection(tr("Rows"), {new ToolbarButtonGroup({m_addRow, m_removeRow})}, padding));
    addSection(new ToolbarSection(tr("Columns"), {new ToolbarButtonGroup({m_addColumn, m_removeColumn})}, padding));
    addSection(new ToolbarSection(tr("Header"), {new ToolbarButtonGroup({m_enableHeader, m_disableHeader})}, padding));
    addSection(new ToolbarSection(tr("Stub"), {new ToolbarButtonGroup({m_enableStub, m_disableStub})}, padding));
    m_alignment = new AlignmentButtons(environment);
    addSection(new ToolbarSection(tr("Align"), {m_alignment}, padding));
    m_delete = new BlockDeleteItem(environment);
    addSection(m_delete);
    // Must stay last: refresh() dereferences the button pointers, and those have no initializers,
    // so a refresh before they are all assigned would read garbage.
    follow();
}

std::optional<TableBlock> TableBlockToolbar::focusedTable() const
{
    const std::optional<ContentBlock> block = environment().focusedBlock();
    if (!block || !block->tableBlock())
        return std::nullopt;
    // Returned as a copy, since block is a local and a pointer into it would dangle.
    return *block->tableBlock();
}

bool TableBlockToolbar::isRemoveRowDisabled() const
{
    const std::optional<TableBlock> table = focusedTable();
    // Two rows still allow a removal, one does not, so a table keeps at least one row.
    // removeLastRow() tests the same limit; change both together.
    return !table || table->rows.size() < 2;
}

bool TableBlockToolbar::isRemoveColumnDisabled() const
{
    const std::optional<TableBlock> table = focusedTable();
    return !table || table->columnCount < 2;
}

void TableBlockToolbar::editFocused(const std::function<void(Slide&, const QUuid&)>& change)
{
    const std::optional<QUuid> id = environment().viewModel().focusedContentBlockId();
    if (!id)
        return;
    // change and id are captured by reference, so this relies on edit() running the lambda before
    // it returns.
    environment().edit([&](Slide& slide) { change(slide, *id); });
}

void TableBlockToolbar::appendRow()
{
    editFocused([this](Slide& slide, const QUuid& id) { environment().viewModel().addTableRow(slide, id, 0, true); });
}

void TableBlockToolbar::appendColumn()
{
    editFocused([this](Slide& slide, const QUuid& id) { environment().viewModel().addTableColumn(slide, id, 0, true); });
}

void TableBlockToolbar::removeLastRow()
{
    const std::optional<TableBlock> table = focusedTable();
    if (!table || table->rows.size() < 2)
        return;
    // Row indexes start at zero, so three rows give 2. The check above means this is at least 1.
    const qint64 last = table->rows.size() - 1;
    editFocused([&](Slide& slide, const QUuid& id) { environment().viewModel().removeTableRow(slide, id, last); });
}

void TableBlockToolbar::removeLastColumn()
{
    const std::optional<TableBlock> table = focusedTable();
    if (!table || table->columnCount < 2)
        return;
    // The count comes from columnCount, not from the cells of a row; four columns give index 3.
    const qint64 last = table->columnCount - 1;
    editFocused([&](Slide& slide, const QUuid& id) { environment().viewModel().removeTableColumn(slide, id, last); });
}

void TableBlockToolbar::setHeaderRow(bool on)
{
    editFocused([&](Slide& slide, const QUuid& id) { environment().viewModel().setTableHeaderRow(slide, id, on); });
}

void TableBlockToolbar::setHeaderColumn(bool on)
{
    editFocused([&](Slide& slide, const QUuid& id) { environment().viewModel().setTableHeaderColumn(slide, id, on); });
}

void TableBlockToolbar::refresh()
{
    const bool focused = environment().hasFocus();
    const std::optional<TableBlock> table = focusedTable();
    const bool headerRow = table && table->hasHeaderRow;
    const bool headerColumn = table && table->hasHeaderColumn;
    // These six depend on focus alone, while the two removal buttons below depend on the table's
    // size.
    for (ToolbarButton* b : {m_addRow, m_addColumn, m_enableHeader, m_disableHeader, m_enableStub, m_disableStub})
        b->setDisabled(!focused);
    m_removeRow->setDisabled(isRemoveRowDisabled());
    m_removeColumn->setDisabled(isRemoveColumnDisabled());
    // Each pair is set from one flag, so exactly one of its buttons is active. Without a table
    // both flags are false and the two Disable buttons are the active ones.
    m_enableHeader->setActive(headerRow);
    m_disableHeader->setActive(!headerRow);
    m_enableStub->setActive(headerColumn);
    m_disableStub->setActive(!headerColumn);
    m_alignment->refresh();
    m_delete->refresh();
}

} // namespace ovrin
