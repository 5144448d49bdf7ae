/*
 * Grabs widgets into images, writes them to disk and judges their pixels. snapshot() saves through
 * saveSnapshot(), and ringPixels() counts the pixels that isRingColour() accepts.
 */
#include "support/Snapshot.h"

#include "platform/NamedColors.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cstdlib>
#include <iostream>

namespace ovrin::test {

QString saveSnapshot(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(OVRIN_SNAPSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    image.save(path);
    std::cout << "snapshot: " << path.toStdString() << std::endl;
    return path;
}

QImage snapshot(QWidget* widget, const QString& name)
{
    if (!widget->isVisible())
        widget->show();
    // Handles the pending show and layout events first, so the grab has the widget in its final
    // size.
    QApplication::processEvents();
    const QImage image = widget->grab().toImage();
    saveSnapshot(image, name);
    return image;
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

bool isRingColour(const QColor& colour)
{
    // Greys have hue -1 and saturation 0, so the saturation test keeps them out whatever the
    // accent's hue.
    return qAbs(colour.hue() - NamedColors::accentColor().hue()) < 12 && colour.saturation() > 60;
}

int ringPixels(const QImage& image, const QRect& part)
{
    // Pixels are divided by this before the test against `part`: at ratio 2, pixel 30 lies at 15.
    const double ratio = image.devicePixelRatio();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (part.isNull() || part.contains(QPointF(x / ratio, y / ratio).toPoint()))
                     && isRingColour(image.pixelColor(x, y));
    return count;
}

} // namespace ovrin::test
