#pragma once

#include "render/SlideImageSource.h"

#include <QFuture>
#include <QHash>
#include <QObject>

#include <qcorotask.h>

namespace ovrin {

// The pictures one view shows (the canvas's block, the presenter's slide), through the shared
// cache of decoded pictures: each asked for at the size it is shown and held while the view
// shows it, so that what is on screen stays whatever the cache lets go. None is decoded on the
// thread that asks, and nothing asks the disk there: one not decoded yet is `pending` (or, while a
// new size of it is decoded, the picture at its last size), and pictureArrived says when it lands.
// GUI thread only.
class ShownPictures : public QObject, public SlideImageSource {
    Q_OBJECT
public:
    using QObject::QObject;
    // Its decodes still under way are no longer wanted.
    ~ShownPictures() override;

    Picture picture(const QString& imagePath, const QSize& pixels = QSize()) const override;
    // Lets go of the pictures not asked for since the last call: a view calls it after drawing.
    // A decode let go of that nobody else waits for ends where it is.
    void keepOnlyAsked();
    void clear();

Q_SIGNALS:
    void pictureArrived();

private:
    struct Shown {
        QString path;
        Picture picture;
        bool asked = true;
        // Its decode is awaited from the cache.
        bool awaited = false;
    };
    // Lets go of the decode a shown picture awaits, if any.
    static void letGo(const QString& key, const Shown& shown);
    QCoro::Task<> arrive(QString key, QFuture<Picture> decoding);
    Picture meanwhile(const QString& imagePath) const;

    mutable QHash<QString, Shown> m_shown; // by the cache's key
};

} // namespace ovrin
