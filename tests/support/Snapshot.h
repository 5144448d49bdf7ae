#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

namespace ovrin::test {

// Renders a widget (shown offscreen first) to <build>/snapshots/<name>.png and returns the
// image; the path goes to the test's output so the picture can be opened.
QImage snapshot(QWidget* widget, const QString& name);
// Saves an image under the same folder; gives the path.
QString saveSnapshot(const QImage& image, const QString& name);

// Whether two colours are within a tolerance on every channel.
bool near(const QColor& a, const QColor& b, int tolerance = 12);

// Whether a pixel has the colour of a focus ring (the accent's hue, saturated).
bool isRingColour(const QColor& colour);
// The pixels of a focus ring's colour in an image, or in a part of it given in the image's
// device-independent coordinates.
int ringPixels(const QImage& image, const QRect& part = {});

} // namespace ovrin::test
