#pragma once

#include "render/SlideImageSource.h"

#include <QByteArray>
#include <QCache>
#include <QDeadlineTimer>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <optional>
#include <stop_token>

namespace ovrin {

// The decoded pictures of image blocks, shared by the canvas, the thumbnails and the presenter:
// each decoded on a worker at the size it is shown (rounded up to a step, so that a resize does
// not decode again at every pixel), never at its own size when shown smaller, and kept by file
// and size. The least recently used go once the kept ones exceed a byte budget. A picture is
// decoded once however many ask for it while it is being decoded. Safe on any thread.
//
// Its decodes are for the screen: at the quit they are no longer wanted. stop() ends the waits
// for them at once, and each decode still queued then gives the pending picture without decoding.
class DecodedPictureCache {
public:
    using Picture = SlideImageSource::Picture;

    static constexpr qsizetype defaultBudgetBytes = qsizetype(192) << 20;

    explicit DecodedPictureCache(qsizetype budgetBytes = defaultBudgetBytes);
    // Stops, and waits for the decodes that were running.
    ~DecodedPictureCache();

    // Stopped at the quit (when the event loop ends).
    static DecodedPictureCache& shared();

    // The size a picture shown in `pixels` (device pixels) is decoded to fit: each side rounded up
    // to the next power of two or one and a half times one, 16 at least. Empty: its own size.
    static QSize stepped(const QSize& pixels);
    // What tells decoded pictures apart: the path and the stepped size. Asks the disk nothing: a
    // file of the images folder is written once under a new name and never changes its bytes.
    static QString keyFor(const QString& path, const QSize& pixels);
    // The room in MiB, rounded up, that a decode holding `bytes` at its most takes of the room
    // decodes share: 1 at least, and the whole room for what weighs more (a decoder's answer may
    // be any number).
    static int roomFor(qint64 bytes);

    // The kept picture of `key`, else none.
    std::optional<Picture> kept(const QString& key);

    // One asker's wanting of one decode, given back with letGo(): each asker lets go of its own,
    // never of another's decode of the same picture. 0 wants nothing (the picture was at hand).
    using Ticket = quint64;
    struct Decoding {
        QFuture<Picture> future;
        Ticket ticket = 0;
    };
    // The picture `path` shows fitted into `pixels`, as `key` (keyFor) names it: at once when kept,
    // else the decode in flight for it, else a decode started on the cache's workers. Once
    // stopped, the pending picture. The decode is wanted until each who asked for it lets go. A
    // picture whose reason for not showing may pass (Picture::passing) is not kept.
    Decoding decoded(const QString& key, const QString& path, const QSize& pixels);
    // No longer wanted by the asker of `ticket`: once nobody wants it, its decode ends where it is
    // (its decoder process ended if it is under way) and gives the pending picture, not kept.
    // Nothing once the decode has ended.
    void letGo(Ticket ticket);
    // The same, waited for: for drawings that run on a worker themselves. The pending picture
    // once the cache stops or `stop` is requested, also while it waits: then it lets go at once.
    Picture decodedNow(const QString& path, const QSize& pixels, std::stop_token stop = {});

    // Picture bytes that are no file (the recent files' stored thumbnails) decoded within `bound`
    // on the cache's workers, in turn with its other decodes; none where they do not decode, or
    // once stopped.
    QFuture<std::optional<QImage>> decodedData(const QByteArray& bytes, const QSize& bound);

    // A decode for work of its own (the pages of a PDF), on workers of its own: as many as the
    // decoders an export may run (PictureDecoders::most()), each of its decodes giving way to the
    // screen's for a decoder and for the memory decodes take; not kept.
    struct OwnDecode {
        // The size the picture is decoded at, given its own.
        SlideImageSource::DecodedSize size;
        // Asked once its turn has come: no more, and it gives the pending picture undecoded.
        std::function<bool()> wanted = {};
        // Once requested, it gives the pending picture: at once where it waits, its decoder
        // ended where it decodes.
        std::stop_token stop = {};
        // Run on the worker on the picture decoded, before it is handed over.
        std::function<void(Picture&)> finish = {};
        // Run on the worker once the future has its picture.
        std::function<void()> landed = {};
    };
    // The picture `path` shows, as `decode` asks; the pending picture once stopped.
    QFuture<Picture> decodedFor(const QString& path, OwnDecode decode);

    // No decode is wanted any more: waits end now, and what is queued gives the pending picture.
    void stop();
    bool isStopped() const { return m_stopped; }

    // How many of the screen's decodes wait for the memory their decode takes, in this process.
    static int screenDecodesWaitingForRoom();

    qsizetype budgetBytes() const { return m_budget; }
    // How many decodes for the screen run at once.
    int workerCount() const { return m_pool.maxThreadCount(); }
    qsizetype usedBytes() const;
    qsizetype count() const;
    // Whether no decode is waiting or running.
    bool isIdle() const;
    // Whether the decodes running ended before `deadline`.
    bool waitForDone(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

private:
    // The picture `path` shows at no more than `decodedSize`, decoded on the calling worker once
    // the memory its decode takes is free among all decodes of the process, so that large
    // pictures are never read side by side, and its decoder held to it. None, undecoded, when no
    // longer wanted by then, or once `stop` is requested. One that `givesWay` takes no memory
    // while one of the screen's waits for it.
    std::optional<Picture> loadInTurn(const QString& path, const SlideImageSource::DecodedSize& decodedSize,
                                      const std::function<bool()>& wanted, std::stop_token stop, bool givesWay);

    // What is on screen (the canvas, the show's slide) is decoded before drawings on workers
    // (thumbnails) and work of the cache's own.
    static constexpr int onScreen = 1;
    Decoding decodedAt(const QString& key, const QString& path, const QSize& pixels, int priority);

    // A decode in flight for the screen.
    struct InFlight {
        QFuture<Picture> future;
        std::stop_source stop;
        // The tickets of those who asked for it and have not let go.
        QSet<Ticket> wanting;
    };

    const qsizetype m_budget;
    mutable QMutex m_mutex;
    // Told whenever a decode ends, and when the cache stops.
    QWaitCondition m_ended;
    std::atomic<bool> m_stopped = false;
    QCache<QString, Picture> m_kept;
    QHash<QString, InFlight> m_decoding;
    // The decode each ticket wants, by its key.
    QHash<Ticket, QString> m_tickets;
    Ticket m_lastTicket = 0;
    // Ends every decode at the stop, also those for work of its own.
    std::stop_source m_stopping;
    QThreadPool m_pool;
    // The decodes for work of its own.
    QThreadPool m_ownPool;
};

} // namespace ovrin
