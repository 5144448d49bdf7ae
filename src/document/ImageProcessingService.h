#pragma once

#include "platform/Error.h"

#include <QRectF>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

namespace ovrin {

class ImageProcessingError : public Error {
public:
    enum class Kind { loadFailed, contextCreationFailed, rotationFailed, cropFailed, saveFailed, invalidPath };

    explicit ImageProcessingError(Kind kind, QString reason = QString());
    Kind kind() const { return m_kind; }
    // Why, in words a person reads after "The picture was not changed: "; empty where the
    // message says all there is.
    QString reason() const { return m_reason; }

private:
    Kind m_kind;
    QString m_reason;
};

// Turns and crops the image of an image block, on a worker thread, at the largest size of its own
// proportions that may be decoded (a photo of more pixels shows far more than a slide needs). The result always goes to a new file in the
// image folder and its URL is returned; the given file is never changed, so an undo, a
// discarded edit or another copy of the same package keeps showing the original picture.
class ImageProcessingService {
public:
    // Turns the picture clockwise by `degrees`. An angle of exactly 0 gives back the URL of
    // `path` without reading it. Quarter turns swap width and height; other angles keep the
    // size and cut off the corners that turn out of it.
    QCoro::Task<QUrl> rotateImage(const QString& path, double degrees);
    // Cuts out `rect`, given in fractions of the picture's width and height from its top-left
    // corner. The whole unit square gives back the URL of `path` without reading it.
    QCoro::Task<QUrl> cropImage(const QString& path, QRectF rect);

    // The same work done on the calling thread (any thread), for callers that are not coroutines.
    QUrl rotateImageNow(const QString& path, double degrees);
    QUrl cropImageNow(const QString& path, QRectF rect);
};

} // namespace ovrin
