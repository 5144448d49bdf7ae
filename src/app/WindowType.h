#pragma once

namespace ovrin {

// The kind of window that reported focus last.
enum class WindowType { none, launcher, document };

} // namespace ovrin
