#include "slides/TableInsertButton.h"

#include "editor/SlideViewModel.h"
#include "platform/ErrorBoundary.h"
#include "slides/TableSizePicker.h"
#include "ui/Popover.h"

namespace ovrin {

TableInsertButton::TableInsertButton(const ToolbarEnvironment& environment, QWidget* parent)
    : ToolbarButton(tr("Table"), QStringLiteral("tablecells"), tr("Insert Table"), {}, parent)
    , m_environment(environment)
{
    setObjectName(QStringLiteral("tableInsertButton"));
    connect(this, &QAbstractButton::clicked, this,
            ErrorBoundary::guarded(QStringLiteral("TableInsertButton"), [this] { setSizePickerShown(true); }));
}

TableInsertButton::~TableInsertButton() { delete m_popover; }

bool TableInsertButton::isSizePickerShown() const { return m_popover && m_popover->isOpen(); }

void TableInsertButton::setSizePickerShown(bool shown)
{
    if (shown == isSizePickerShown())
        return;
    if (!shown) {
        m_popover->close();
        return;
    }
    // A fresh picker each time, so it opens at its starting size.
    delete m_popover;
    m_popover = new Popover(this);
    m_popover->setObjectName(QStringLiteral("tableSizePopover"));
    m_picker = new TableSizePicker([this](int rows, int columns) { insertPickedTable(rows, columns); }, startingSize,
                                   startingSize, maxRows, maxColumns, cellSize, cellGap);
    m_popover->setContent(m_picker);
    m_popover->setOpenChanged([environment = m_environment](bool open) { environment.setPresenting(open); });
    m_popover->open();
    // The arrows pick the size, Return inserts it.
    m_picker->setFocus(Qt::OtherFocusReason);
}

void TableInsertButton::insertPickedTable(int rows, int columns)
{
    m_environment.edit([&](Slide& slide) {
        SlideViewModel& viewModel = m_environment.viewModel();
        viewModel.insertTable(slide, rows, columns);
        // Announced as new, so its first cell takes the keys as a new text block's text does.
        viewModel.setNewlyCreatedBlockId(viewModel.focusedContentBlockId());
    });
    setSizePickerShown(false);
}

} // namespace ovrin
