/*
 * Gives the slide toolbars one way to read and change the bound slide. Alignment and deletion both
 * pass through edit(), which hands the view model a copy and then stores it in the binding.
 */
#include "slides/ToolbarEnvironment.h"

#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"

namespace ovrin {

ToolbarEnvironment::ToolbarEnvironment(Binding<Slide> slide, SlideViewModel& viewModel,
                                       PresentationViewModel& presentationViewModel, PresentingChanged presentingChanged)
    : m_slide(std::move(slide))
    , m_viewModel(&viewModel)
    , m_presentationViewModel(&presentationViewModel)
    , m_presentingChanged(std::move(presentingChanged))
{
}

const Theme& ToolbarEnvironment::theme() const { return m_presentationViewModel->presentation().theme; }

void ToolbarEnvironment::edit(const std::function<void(Slide&)>& change) const
{
    Slide copy = m_slide.get();
    change(copy);
    m_slide.set(copy);
}

void ToolbarEnvironment::setPresenting(bool presenting) const
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_presentingChanged)
        m_presentingChanged(presenting);
}

std::optional<ContentBlock> ToolbarEnvironment::focusedBlock() const
{
    const std::optional<QUuid>& id = m_viewModel->focusedContentBlockId();
    if (!id)
        return std::nullopt;
    for (const ContentBlock& block : m_slide.get().blocks)
        if (block.hasId(*id))
            return block;
    // The focused id matched no block, so the result is empty while hasFocus() still says true.
    // Callers that need the block have to check this result.
    return std::nullopt;
}

bool ToolbarEnvironment::hasFocus() const { return m_viewModel->focusedContentBlockId().has_value(); }

void ToolbarEnvironment::applyAlignment(ContentAlignment alignment) const
{
    edit([&](Slide& slide) { m_viewModel->setFocusedBlockAlignment(slide, alignment); });
}

void ToolbarEnvironment::deleteFocusedBlock() const
{
    edit([&](Slide& slide) { m_viewModel->deleteFocusedBlock(slide); });
}

} // namespace ovrin
