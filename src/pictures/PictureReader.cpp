#include "pictures/PictureReader.h"

#include <QTransform>

namespace ovrin {

QImage PictureReader::finished(QImage decoded, const QSize& size, QImageIOHandler::Transformations turn)
{
    if (decoded.isNull())
        return decoded;
    // Scaled while still lying as stored, then turned: the size asked for is upright.
    const QSize stored = turn.testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
    if (stored.isValid() && !stored.isEmpty() && decoded.size() != stored)
        decoded = decoded.scaled(stored, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (turn == QImageIOHandler::TransformationNone)
        return decoded;
    // A turn of 270 degrees is a mirror, a flip and a turn of 90: one step instead of three.
    if (turn == QImageIOHandler::TransformationRotate270)
        return decoded.transformed(QTransform().rotate(270));
    decoded = std::move(decoded).mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
                                          turn.testFlag(QImageIOHandler::TransformationFlip));
    if (turn.testFlag(QImageIOHandler::TransformationRotate90))
        decoded = decoded.transformed(QTransform().rotate(90));
    return decoded;
}

qint64 PictureReader::bytesToFinish(const QSize& decoded, const QSize& size, QImageIOHandler::Transformations turn)
{
    const qint64 result = qint64(size.width()) * size.height() * 4;
    qint64 bytes = 0;
    if (decoded != size && decoded != size.transposed())
        bytes += result;
    if (turn != QImageIOHandler::TransformationNone)
        bytes += result;
    return bytes;
}

} // namespace ovrin
