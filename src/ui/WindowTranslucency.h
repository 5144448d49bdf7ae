#pragma once

namespace ovrin {

// Whether windows of the application can show through where they draw nothing (rounded
// corners, soft shadows). On X11 that needs a running compositing manager; without one the
// see-through parts of a window show black, so the popover and menus draw opaque shapes.
class WindowTranslucency {
public:
    static bool isAvailable();
};

} // namespace ovrin
