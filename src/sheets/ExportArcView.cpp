/*
 * Builds a fixed column of three labels and two clickable boxes. Each callback is moved into its
 * box, which runs it on a click, so this widget handles no clicks itself and only places its
 * children.
 */
#include "sheets/ExportArcView.h"

#include "platform/NamedColors.h"
#include "sheets/ExportTypeBox.h"
#include "sheets/SheetLayout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ovrin {

ExportArcView::ExportArcView(std::function<void()> printFunction, std::function<void()> digitalFunction, QWidget* parent)
    : QWidget(parent)
    , m_print(new ExportTypeBox(std::move(printFunction), NamedColors::wallPurpleHighlight(), tr("Print"),
                                tr("For paper and handouts"), ExportTypeBox::Icon::symbol(QStringLiteral("printer.filled.and.paper")),
                                this))
    , m_digital(new ExportTypeBox(std::move(digitalFunction), NamedColors::accentColor(), tr("Digital"), tr("For screen viewing"),
                                  ExportTypeBox::Icon::symbol(QStringLiteral("desktopcomputer")), this))
{
    setObjectName(QStringLiteral("exportArcView"));
    // Replaces the object name that the box's own constructor gave it, which both boxes would
    // otherwise share.
    m_print->setObjectName(QStringLiteral("printBox"));
    m_digital->setObjectName(QStringLiteral("digitalBox"));
    setMinimumWidth(minimumWidth);
    setMaximumHeight(maximumHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SheetLayout::sidePadding, 0, SheetLayout::sidePadding, 0);
    // With no automatic spacing, the gaps between rows come only from the labels' margins and the
    // explicit spacings below.
    layout->setSpacing(0);
    QLabel* title = SheetLayout::title(tr("Export Arc"), this);
    title->setContentsMargins(4, 16, 4, 0);
    layout->addWidget(title);
    QLabel* note = SheetLayout::text(tr("For reference or sharing"), 14, QFont::Normal, NamedColors::gray(), this);
    note->setContentsMargins(4, 2, 4, 0);
    layout->addWidget(note);
    QLabel* heading = SheetLayout::text(tr("Coming Soon"), 14, QFont::DemiBold, QColor(), this);
    heading->setContentsMargins(0, 12, 0, 6);
    layout->addWidget(heading);
    layout->addWidget(m_print);
    layout->addSpacing(8);
    layout->addWidget(m_digital);
    layout->addSpacing(12);
    // Takes up spare height so the rows stay packed at the top; the 12 before it remains as the
    // bottom gap when nothing is spare.
    layout->addStretch(1);
}

} // namespace ovrin
