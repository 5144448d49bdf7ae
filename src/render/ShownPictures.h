#pragma once

#include "render/DecodedPictureCache.h"
#include "render/SlideImageSource.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <qcorotask.h>

namespace ovrin {

// The pictures one view shows (the canvas's block, the presenter's slide), through the shared
// cache of decoded pictures: each asked for at the size it is shown and held while the view
// shows it, so that what is on screen stays whatever the cache lets go. None is decoded on the
// thread that asks, and nothing asks the disk there: one not decoded yet is `pending` (or, while a
// new size of it is decoded, the picture at its last size), and pictureArrived says when it lands.
// One whose reason for not showing may pass (its decoder could not start) is asked for again
// after a while. GUI thread only.
class ShownPictures : public QObject, public SlideImageSource {
    Q_OBJECT
public:
    explicit ShownPictures(QObject* parent = nullptr);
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
        // The decode it awaits from the cache, let go of when it is no longer shown; 0 once landed.
        DecodedPictureCache::Ticket awaited = 0;
    };
    QCoro::Task<> arrive(QString key, DecodedPictureCache::Decoding decoding);
    Picture meanwhile(const QString& imagePath) const;
    // Forgets the pictures whose reason for not showing may have passed, so they are asked again.
    void askPassingAgain();

    mutable QHash<QString, Shown> m_shown; // by the cache's key
    QTimer m_passing;
};

} // namespace ovrin
