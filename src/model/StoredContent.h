#pragma once

#include "model/Presentation.h"

namespace ovrin {

// True when two presentations store the same content, leaving out only createdAt and
// modifiedAt: every field the package writes, usesAltScheme included. Unlike the model's ==,
// texts compare code unit for code unit, since a canonically equal text is still another
// text on disk. Numbers compare by value, a NaN equal to a NaN, so a value never differs
// from itself. Parts that share their data are equal without being walked, which makes
// comparing an edited copy with its original cheap.
bool sameStoredContent(const Presentation& a, const Presentation& b);

} // namespace ovrin
