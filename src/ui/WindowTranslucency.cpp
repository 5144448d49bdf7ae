/*
 * Reads whether a compositing manager runs from the owner of its X selection; off X11 there is no
 * answer, and an unanswered query counts as none.
 */
#include "ui/WindowTranslucency.h"

#include "ui/X11ScreenSelection.h"

namespace ovrin {

bool WindowTranslucency::isAvailable()
{
    return x11CompositingManagerRuns().value_or(true); // Wayland, offscreen: always composited
}

std::optional<bool> WindowTranslucency::x11CompositingManagerRuns()
{
    switch (X11ScreenSelection::of("_NET_WM_CM_S")) {
    case X11ScreenSelection::Owner::notX11: return std::nullopt;
    case X11ScreenSelection::Owner::some: return true;
    default: return false;
    }
}

} // namespace ovrin
