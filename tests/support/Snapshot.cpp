#include "support/Snapshot.h"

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

} // namespace ovrin::test
