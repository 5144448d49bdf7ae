#include "pictures/PictureReader.h"

#include <QTransform>

#include <algorithm>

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
    // The decoded picture is let go of as soon as its scaled copy is made, so the steps hold the
    // decoded and the scaled copy, then the scaled and the turned one, never all three.
    const qint64 result = qint64(size.width()) * size.height() * 4;
    const qint64 held = qint64(decoded.width()) * decoded.height() * 4;
    const bool scales = decoded != (turn.testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed() : size);
    const bool turns = turn != QImageIOHandler::TransformationNone;
    if (scales && turns)
        return std::max(result, 2 * result - held);
    return scales || turns ? result : 0;
}

} // namespace ovrin
