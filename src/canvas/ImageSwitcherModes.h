#pragma once

namespace ovrin {

// The three modes of the image sheet, in the switcher's order.
enum class ImageSwitcherModes { crop, rotate, round };

} // namespace ovrin
