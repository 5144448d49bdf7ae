#pragma once

#include "model/Presentation.h"

#include <QByteArray>

#include <optional>

namespace ovrin {

// The picture the recent files keep of a presentation: its first slide in arc order, drawn
// 480 x 270 at 2 pixels a point and encoded as a 960 x 540 JPEG. Its pictures come through the
// shared cache of decoded pictures, at the size they are drawn. None without slides, when
// encoding fails, or when a picture could not be waited for (the quit stopped the cache): no
// thumbnail is kept without its pictures. Waits for its pictures: runs on a worker thread.
std::optional<QByteArray> generateThumbnailData(const Presentation& presentation);

} // namespace ovrin
