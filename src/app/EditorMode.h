#pragma once

namespace ovrin {

// What an editor window shows: the arc board or the slide canvas.
enum class EditorMode { arc, slides };

} // namespace ovrin
