#pragma once

#include <QColor>
#include <QImage>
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

} // namespace ovrin::test
