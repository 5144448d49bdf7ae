#pragma once

#include "model/Slide.h"
#include "platform/SharedInstance.h"
#include "render/SlideImageSource.h"
#include "theme/Theme.h"

#include <QByteArray>
#include <QCache>
#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <optional>
#include <stop_token>

namespace ovrin {

// Pictures of slides for the thumbnails, drawn by the renderer on worker threads and kept
// by what they show (slide content, theme, pixel size, device pixel ratio). The least
// recently used pictures go once the kept ones exceed a fixed byte budget, so the memory
// stays the same for 50 slides or 500. Asked from the GUI thread only; a picture not kept
// yet is drawn in the background and announced through pictureReady. The drawings are for the
// screen: once stopped (at the quit) those still queued are dropped.
class SlidePictureCache : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype defaultBudgetBytes = 48 * 1024 * 1024;

    explicit SlidePictureCache(qsizetype budgetBytes = defaultBudgetBytes, QObject* parent = nullptr);
    ~SlidePictureCache() override;

    // Stopped at the quit (when the event loop ends).
    static SlidePictureCache& shared();

    // At the quit: the shared drawings and decodes queued for the screen are dropped, and those
    // running are waited for until `deadline`. Gives whether they all ended.
    static bool endAtQuit(QDeadlineTimer deadline);

    // One picture: the slide filling `pixelSize`, its corners rounded by `cornerRadius`
    // (device-independent pixels) and transparent outside them, so that drawing it takes no
    // clip on the GUI thread.
    struct Request {
        Slide slide;
        Theme theme;
        QSize pixelSize;
        double devicePixelRatio = 1;
        double cornerRadius = 0;
    };

    using Key = QByteArray;
    // What tells two pictures apart: a digest of what the slide draws (its blocks' records, a
    // table's shown grid alone) and of the theme, the size in device pixels, the ratio and the
    // corner radius. A block the last keys saw unchanged is not read again.
    static Key keyFor(const Request& request);

    // The kept picture of that key, else none; a miss starts drawing it (once, however often
    // it is asked for) unless the size has no area. Asked by `asker` (a view), the drawing is
    // wanted while some asker lives that has asked for nothing else since: once none does, it
    // ends where it is (a picture's decode with it) and nothing of it is kept. Without an asker
    // it is wanted until drawn.
    std::optional<QImage> picture(const Key& key, const Request& request, const QObject* asker = nullptr);

    // The drawing itself, safe on any thread. Without `decodePictures` (the GUI thread) it decodes
    // no picture: one not decoded yet for its size takes the quiet fill, as every picture does
    // once `stop` is requested. `drewPassing`, where given, tells whether it drew a picture whose
    // reason for not showing may pass (no decoder could be started).
    static QImage render(const Request& request, bool decodePictures = true, std::stop_token stop = {},
                         bool* drewPassing = nullptr);

    qsizetype budgetBytes() const { return m_pictures.maxCost(); }
    qsizetype usedBytes() const { return m_pictures.totalCost(); }
    qsizetype count() const { return m_pictures.count(); }
    // No drawing is wanted any more: those queued are dropped.
    void stop() { m_stopped = true; }
    // Waits for the drawings in progress (benchmarks and tests).
    void waitForDone() { m_pool.waitForDone(); }

Q_SIGNALS:
    void pictureReady(const QByteArray& key);
    // A kept picture was drawn again, now that the pictures it could not show can be shown:
    // whoever shows it draws it again.
    void pictureRedrawn(const QByteArray& key);

private:
    struct Drawing {
        std::stop_source stop;
        QSet<const QObject*> askers;
        // Asked without an asker: wanted until drawn.
        bool wantedToTheEnd = false;
        // Drawn again in place of a kept one: its views are told.
        bool again = false;
    };

    // Those who asked for `asker`'s drawing no longer include it.
    void letGo(const QObject* asker);
    // Draws the picture on a worker and keeps it once drawn.
    QHash<Key, Drawing>::iterator startDrawing(const Key& key, const Request& request);
    // The kept picture of `key` drew a picture that could not be shown for a reason that may
    // pass: it is drawn again when pictures can be shown again.
    void keepToDrawAgain(const Key& key, const Request& request);
    void drawPassingAgain();
    void drawOnePassingAgain();
    struct Asking {
        Key key;
        QMetaObject::Connection ended;
    };
    QCache<Key, QImage> m_pictures;
    QHash<Key, Drawing> m_drawing;
    // The drawing each asker waits for.
    QHash<const QObject*, Asking> m_askers;
    // The kept pictures to draw again once pictures can be shown, with what draws them.
    QHash<Key, Request> m_passing;
    QTimer m_tryAgain;
    std::atomic<bool> m_stopped = false;
    QThreadPool m_pool;
};

} // namespace ovrin
