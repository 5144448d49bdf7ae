#pragma once

#include "editor/ArcViewModel.h"
#include "editor/Binding.h"
#include "editor/PresentationViewModel.h"

class QWidget;

namespace ovrin {

class ArcDropZones;
class SheetManager;

// What every box of the arc board works with: the window's view model (its arc binding and
// the block last touched), its sheet mark, the arc operations, the board's drop zones (none
// for a drag preview, which takes no drops) and what the board's column lies on (the
// scrolled content), over which a box moving in is drawn past the column's edges.
struct ArcBoardContext {
    PresentationViewModel& presentationViewModel;
    SheetManager& sheetManager;
    const ArcViewModel& arcViewModel;
    ArcDropZones* zones = nullptr;
    QWidget* stage = nullptr;

    Binding<Arc> arc() const { return presentationViewModel.arcBinding(); }
    // Reads the arc, applies an edit to its sections and writes it back, changed or not.
    template <class Edit>
    auto edit(Edit&& change) const
    {
        const Binding<Arc> binding = arc();
        Arc copy = binding.get();
        if constexpr (std::is_void_v<decltype(change(copy.sections))>) {
            change(copy.sections);
            binding.set(copy);
        } else {
            const auto result = change(copy.sections);
            binding.set(copy);
            return result;
        }
    }
};

} // namespace ovrin
