#pragma once

#include "render/SlideImageSource.h"

#include <QCache>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QSemaphore>
#include <QThreadPool>

#include <optional>

namespace ovrin {

// The decoded pictures of image blocks, shared by the canvas, the thumbnails and the presenter:
// each decoded on a worker at the size it is shown (rounded up to a step, so that a resize does
// not decode again at every pixel), never at its own size when shown smaller, and kept by file
// and size. The least recently used go once the kept ones exceed a byte budget. A picture is
// decoded once however many ask for it while it is being decoded. Safe on any thread.
class DecodedPictureCache {
public:
    using Picture = SlideImageSource::Picture;

    static constexpr qsizetype defaultBudgetBytes = qsizetype(192) << 20;

    explicit DecodedPictureCache(qsizetype budgetBytes = defaultBudgetBytes);
    // Waits for the decodes in progress.
    ~DecodedPictureCache();

    static DecodedPictureCache& shared();

    // The size a picture shown in `pixels` (device pixels) is decoded to fit: each side rounded up
    // to the next power of two or one and a half times one, 16 at least. Empty: its own size.
    static QSize stepped(const QSize& pixels);
    // What tells decoded pictures apart: the path, the state of its file and the stepped size.
    static QString keyFor(const QString& path, const QSize& pixels);

    // The kept picture of `key`, else none.
    std::optional<Picture> kept(const QString& key);
    // The picture `path` shows fitted into `pixels`, as `key` (keyFor) names it: at once when kept,
    // else the decode in flight for it, else a decode started on the cache's workers.
    QFuture<Picture> decoded(const QString& key, const QString& path, const QSize& pixels);
    // The same, waited for: for drawings that run on a worker themselves.
    Picture decodedNow(const QString& path, const QSize& pixels);

    qsizetype budgetBytes() const { return m_budget; }
    qsizetype usedBytes() const;
    qsizetype count() const;
    // Whether no decode is waiting or running.
    bool isIdle() const;
    void waitForDone() { m_pool.waitForDone(); }

private:
    const qsizetype m_budget;
    mutable QMutex m_mutex;
    QCache<QString, Picture> m_kept;
    QHash<QString, QFuture<Picture>> m_decoding;
    // What the decodes hold at once while they read and scale, in MiB, as each decode's cost is
    // told from its picture's header: two of the costliest never decode side by side.
    QSemaphore m_room;
    QThreadPool m_pool;
};

} // namespace ovrin
