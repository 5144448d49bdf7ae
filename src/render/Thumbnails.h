#pragma once

#include "model/Presentation.h"

#include <QByteArray>

#include <optional>

namespace ovrin {

// The picture the recent files keep of a presentation: its first slide in arc order, drawn
// 480 x 270 at 2 pixels a point and encoded as a 960 x 540 JPEG. None without slides or when
// encoding fails. Uses QImage and QPainter only, so it runs on a worker thread.
std::optional<QByteArray> generateThumbnailData(const Presentation& presentation);

} // namespace ovrin
