#pragma once

#include <optional>

namespace ovrin {

// Whether windows of the application can show through where they draw nothing (rounded
// corners, soft shadows). On X11 that needs a running compositing manager; without one the
// see-through parts of a window show black, so the popover and menus draw opaque shapes.
class WindowTranslucency {
public:
    static bool isAvailable();
    // On X11: whether a compositing manager owns the selection _NET_WM_CM_S<n> of the
    // display's screen n. None on other platforms.
    static std::optional<bool> x11CompositingManagerRuns();
};

} // namespace ovrin
