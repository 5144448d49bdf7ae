/*
 * Passes reads straight through to the view model and turns an applied group into one change of
 * the document. The starting call saves the state to go back to, and the write-back then replaces
 * the presentation, repairs the selection and synchronises, so undo depends on the two coming in
 * that order.
 */
#include "assistant/PresentationPolisherEditor.h"

#include "editor/EditorClock.h"

namespace ovrin {

namespace {

bool holdsBlock(const Presentation& presentation, const QUuid& blockId)
{
    for (const Slide& slide : presentation.allSlides()) {
        for (const ContentBlock& block : slide.blocks) {
            if (block.hasId(blockId))
                return true;
        }
    }
    return false;
}

} // namespace

PresentationPolisherEditor::PresentationPolisherEditor(PresentationViewModel& viewModel)
    : PolisherEditor(&viewModel)
    , m_viewModel(viewModel)
{
}

Presentation PresentationPolisherEditor::presentation() const
{
    return m_viewModel.presentation();
}

qint64 PresentationPolisherEditor::selectedSlideIndex() const
{
    return m_viewModel.selectedSlideIndex();
}

std::optional<QUuid> PresentationPolisherEditor::focusedContentBlockId() const
{
    return m_viewModel.focusedContentBlockId();
}

void PresentationPolisherEditor::groupApplicationStarting(const Presentation& starting)
{
    m_viewModel.undoManager().saveSnapshot(starting);
}

void PresentationPolisherEditor::writeBackAppliedGroup(const Presentation& edited)
{
    Presentation result = edited;
    result.modifiedAt = EditorClock::system().now();
    m_viewModel.setPresentation(result);
    // A removed slide or block must not leave the selection pointing at nothing: every later
    // message would fail to find its story block.
    const qsizetype slideCount = result.allSlides().size();
    const qsizetype selected = m_viewModel.selectedSlideIndex();
    // With 3 slides left and index 5 selected, the clamp gives 2. With no slides the index is left
    // alone, because the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (slideCount > 0 && (selected < 0 || selected >= slideCount))
        m_viewModel.setSelectedSlideIndex(std::clamp<qsizetype>(selected, 0, slideCount - 1));
    if (const std::optional<QUuid> focused = m_viewModel.focusedContentBlockId(); focused && !holdsBlock(result, *focused))
        m_viewModel.setFocusedContentBlockId(std::nullopt);
    m_viewModel.syncDocument();
}

} // namespace ovrin
