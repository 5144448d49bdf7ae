#pragma once

#include "director/PolisherEditor.h"
#include "editor/PresentationViewModel.h"

#include <QPointer>

namespace ovrin {

// The polisher chat's way into an editor window: reads its presentation and selection, and
// writes an applied group back as one undo step. Lives as a child of the window's view model,
// so the chat sees the editor gone as soon as the view model is.
class PresentationPolisherEditor : public PolisherEditor {
    Q_OBJECT
public:
    explicit PresentationPolisherEditor(PresentationViewModel& viewModel);

    Presentation presentation() const override;
    qint64 selectedSlideIndex() const override;
    std::optional<QUuid> focusedContentBlockId() const override;
    void groupApplicationStarting(const Presentation& starting) override;
    // The result becomes the presentation, dated now; the selection is kept within the slides
    // and a focus on a block that is gone is dropped; then the document is synchronised.
    void writeBackAppliedGroup(const Presentation& edited) override;

private:
    PresentationViewModel& m_viewModel;
};

} // namespace ovrin
