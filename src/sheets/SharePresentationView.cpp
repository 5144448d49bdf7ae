/*
 * Lays out three clickable boxes under headings, the source document first and the two export
 * formats below it. The functions passed in are moved into the first two boxes, so a click goes
 * from a box straight to the caller's function and this widget takes no part in it.
 */
#include "sheets/SharePresentationView.h"

#include "platform/NamedColors.h"
#include "sheets/ExportTypeBox.h"
#include "sheets/SheetLayout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ovrin {

// The boxes are made in the initializer list, in the order the members are declared, and only
// placed in the body. As children of this widget they are deleted with it. The third box gets an
// empty function, so it has nothing to run.
SharePresentationView::SharePresentationView(std::function<void()> ovrnFunction, std::function<void()> pdfFunction,
                                             QWidget* parent)
    : QWidget(parent)
    , m_source(new ExportTypeBox(std::move(ovrnFunction), NamedColors::accentColor(), QStringLiteral(".ovrn"),
                                 QStringLiteral("Send the full story, open to edits."),
                                 ExportTypeBox::Icon::image(QStringLiteral("Ovrin_Monochrome")), this))
    , m_pdf(new ExportTypeBox(std::move(pdfFunction), NamedColors::wallPurple(), QStringLiteral(".pdf"),
                              QStringLiteral("Presentation-ready. Static, final form."),
                              ExportTypeBox::Icon::symbol(QStringLiteral("document.fill")), this))
    , m_pptx(new ExportTypeBox({}, NamedColors::gray(), QStringLiteral(".pptx"), QStringLiteral("For legacy tools. Coming soon."),
                               ExportTypeBox::Icon::symbol(QStringLiteral("rectangle.fill.on.rectangle.angled.fill")), this))
{
    setObjectName(QStringLiteral("sharePresentationView"));
    m_source->setObjectName(QStringLiteral("sourceBox"));
    m_pdf->setObjectName(QStringLiteral("pdfBox"));
    m_pptx->setObjectName(QStringLiteral("pptxBox"));
    setMinimumWidth(minimumWidth);
    setMaximumHeight(maximumHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SheetLayout::sidePadding, 0, SheetLayout::sidePadding, 0);
    // The layout adds no gaps of its own; they come from the labels' margins, such as 12 above and
    // 6 below a section heading, and from explicit spacings.
    layout->setSpacing(0);
    QLabel* title = SheetLayout::title(QStringLiteral("Share"), this);
    title->setContentsMargins(4, 16, 4, 0);
    layout->addWidget(title);
    QLabel* note = SheetLayout::text(QStringLiteral("Make it public"), 14, QFont::Normal, NamedColors::gray(), this);
    note->setContentsMargins(4, 2, 4, 0);
    layout->addWidget(note);
    QLabel* source = SheetLayout::text(QStringLiteral("Ovrin Source"), 14, QFont::DemiBold, QColor(), this);
    source->setContentsMargins(0, 12, 0, 6);
    layout->addWidget(source);
    layout->addWidget(m_source);
    QLabel* exports = SheetLayout::text(QStringLiteral("Exports"), 14, QFont::DemiBold, QColor(), this);
    exports->setContentsMargins(0, 12, 0, 6);
    layout->addWidget(exports);
    layout->addWidget(m_pdf);
    layout->addSpacing(8);
    layout->addWidget(m_pptx);
    // This gap remains under the last box at any height, and the stretch after it takes what is
    // left, so the rows stay together at the top.
    layout->addSpacing(12);
    layout->addStretch(1);
}

} // namespace ovrin
