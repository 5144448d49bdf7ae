#pragma once

#include "editor/Binding.h"
#include "model/Slide.h"

#include <functional>
#include <optional>

namespace ovrin {

class PresentationViewModel;
class SlideViewModel;
struct Theme;

// What every slide toolbar works with: the bound slide, the editor's view models, and where
// to report that one of its popovers or its sheet opened or closed (the window's sheet
// manager listens there). Each edit reads the slide, runs one view-model operation on the
// copy and writes the copy back, also when nothing changed.
class ToolbarEnvironment {
public:
    using PresentingChanged = std::function<void(bool presenting)>;

    ToolbarEnvironment(Binding<Slide> slide, SlideViewModel& viewModel, PresentationViewModel& presentationViewModel,
                       PresentingChanged presentingChanged = {});

    const Binding<Slide>& slide() const { return m_slide; }
    SlideViewModel& viewModel() const { return *m_viewModel; }
    PresentationViewModel& presentationViewModel() const { return *m_presentationViewModel; }
    const Theme& theme() const;

    void edit(const std::function<void(Slide&)>& change) const;
    void setPresenting(bool presenting) const;
    const PresentingChanged& presentingChanged() const { return m_presentingChanged; }

    // The first block of the slide with the focused id; none without focus or for a stale id.
    std::optional<ContentBlock> focusedBlock() const;
    bool hasFocus() const;

    // The block toolbars' shared actions.
    void applyAlignment(ContentAlignment alignment) const;
    void deleteFocusedBlock() const;

    static constexpr int itemsPadding = 4;
    static constexpr int sectionSpacing = 16;

private:
    Binding<Slide> m_slide;
    SlideViewModel* m_viewModel;
    PresentationViewModel* m_presentationViewModel;
    PresentingChanged m_presentingChanged;
};

} // namespace ovrin
