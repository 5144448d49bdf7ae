/*
 * Turns a plain name into an SVG file among the resources and draws it as an image, pixmap or
 * icon. Every request passes through fileOf(), whose empty result means there is no such image;
 * pixmap() builds on image().
 */
#include "platform/NamedImages.h"

#include "platform/Resources.h"

#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace ovrin {

namespace {

QString fileOf(const QString& name)
{
    // Names are plain words; anything else could reach outside the images folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plain.match(name).hasMatch())
        return {};
    const QString file = Resources::path(QStringLiteral("images/") + name + QStringLiteral(".svg"));
    return QFileInfo(file).isFile() ? file : QString();
}

} // namespace

bool NamedImages::hasImage(const QString& name) { return !fileOf(name).isEmpty(); }

std::optional<QImage> NamedImages::image(const QString& name, QSize size, std::optional<QColor> tint)
{
    const QString file = fileOf(name);
    if (file.isEmpty())
        return std::nullopt;
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return std::nullopt;
    // A size is empty when either side is zero or less, so 0 by 20 also takes the file's own size.
    if (size.isEmpty())
        size = renderer.defaultSize();
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(drawn.rect()));
    if (tint) {
        // SourceIn keeps the coverage already drawn and replaces its colour, so the tint must come
        // after the render. With an opaque tint, a half-transparent edge pixel stays half
        // transparent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(drawn.rect(), *tint);
    }
    return drawn;
}

std::optional<QPixmap> NamedImages::pixmap(const QString& name, QSize size, double ratio, std::optional<QColor> tint)
{
    // Drawn in device pixels: 16 by 16 at ratio 2 is rendered at 32 by 32, and the ratio set below
    // makes it display as 16 by 16.
    const std::optional<QImage> drawn = image(name, size * ratio, tint);
    if (!drawn)
        return std::nullopt;
    QPixmap result = QPixmap::fromImage(*drawn);
    result.setDevicePixelRatio(ratio);
    return result;
}

QIcon NamedImages::icon(const QString& name)
{
    const QString file = fileOf(name);
    return file.isEmpty() ? QIcon() : QIcon(file);
}

} // namespace ovrin
