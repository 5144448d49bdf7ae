/*
 * Lays a toolbar's sections out in one row and reruns refresh() whenever the focused block, the
 * presentation or the selected slide changes.
 */
#include "slides/SlideToolbar.h"

#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "platform/ErrorBoundary.h"

#include <QHBoxLayout>

namespace ovrin {

SlideToolbar::SlideToolbar(const ToolbarEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(ToolbarEnvironment::sectionSpacing);
    // Ties the widget to the layout's size hint, so it resizes itself as sections change width.
    m_row->setSizeConstraint(QLayout::SetFixedSize);
}

void SlideToolbar::addSection(QWidget* section) { m_row->addWidget(section, 0, Qt::AlignVCenter); }

// Refreshes at once, so what refresh() reads must exist before this call. A replaced toolbar stays
// connected until its deferred deletion, so refresh() can still run for another kind's focus.
void SlideToolbar::follow()
{
    const auto again = ErrorBoundary::guarded(QStringLiteral("SlideToolbar"), [this] { refresh(); });
    connect(&m_environment.viewModel(), &SlideViewModel::focusedContentBlockIdChanged, this, again);
    connect(&m_environment.presentationViewModel(), &PresentationViewModel::presentationChanged, this, again);
    connect(&m_environment.presentationViewModel(), &PresentationViewModel::selectedSlideIndexChanged, this, again);
    refresh();
}

} // namespace ovrin
