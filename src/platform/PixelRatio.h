#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

namespace ovrin {

// The device pixel ratio of the pixels a painter fills. A widget rendered into a picture
// (a grab, a transition's picture) paints on the picture, whose ratio may differ from the
// widget's screen; QPainter::device() names the widget there, the engine the picture.
inline double pixelRatioOf(const QPainter& painter)
{
    if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice())
        return engine->paintDevice()->devicePixelRatioF();
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

} // namespace ovrin
