#pragma once

namespace ovrin {

// Registers the editor window's screens that later subsystems build: the popover contents
// and the Director chat. Part of the executable, which alone links those subsystems.
void registerEditorScreens();

} // namespace ovrin
