#include "render/DecodedPictureCache.h"

#include "pictures/ImageDecoder.h"
#include "pictures/PictureDecoders.h"
#include "platform/OpenFilesLimit.h"
#include "platform/SharedInstance.h"

#include <QCoreApplication>
#include <QPromise>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>

namespace ovrin {

namespace {

int steppedSide(int pixels)
{
    int step = 16;
    while (step < pixels) {
        // 16, 24, 32, 48, 64, 96 ...: at most half again what is shown.
        const int between = step + step / 2;
        if (between >= pixels)
            return between;
        if (step > (1 << 29))
            return pixels;
        step *= 2;
    }
    return step;
}

// The room in MiB that decodes take at once: what one decode may hold at its most.
const int roomMiB = int(ImageDecoder::maximumDecodingBytes() >> 20);

// What decoding the picture at `decodedSize` holds at its most, in MiB, as its decoder tells from
// its header: a photo shown small takes little, a progressive JPEG its coefficients whole.
int roomForPicture(const QString& path, const SlideImageSource::DecodedSize& decodedSize)
{
    const std::optional<QSize> own = SlideImageSource::ownSize(path);
    if (!own || !path.startsWith(u'/'))
        return 1;
    const QSize size = decodedSize ? decodedSize(*own).boundedTo(*own) : *own;
    return DecodedPictureCache::roomFor(ImageDecoder::decodingBytesOfFile(path, size).value_or(0));
}

// What the decodes hold at once while they read and scale, in MiB: a reader holds a large picture
// whole before it scales it down, so two of the largest never decode side by side, whichever of
// the screen or the PDF export asks. Each decode's decoder is held to what it took. The screen's
// go first: one that gives way (work of Ovrin's own) takes none while one of the screen's waits,
// so that a stream of small ones never keeps a large one of the screen's waiting.
class Room {
public:
    static Room& shared()
    {
        static Room room;
        return room;
    }

    // Takes `mib` once free, unless `unwanted` (asked now and then) or `stop` comes first.
    bool take(int mib, bool givesWay, const std::function<bool()>& unwanted, std::stop_token stop)
    {
        std::unique_lock lock(m_mutex);
        if (!givesWay)
            ++m_waitingFirst;
        const auto waited = qScopeGuard([&] {
            // Those that give way may go now.
            if (!givesWay && --m_waitingFirst == 0)
                m_freed.notify_all();
        });
        const auto fits = [&] { return m_free >= mib && (givesWay ? m_waitingFirst == 0 : true); };
        while (!fits()) {
            if (unwanted())
                return false;
            m_freed.wait_for(lock, stop, std::chrono::milliseconds(50), fits);
        }
        m_free -= mib;
        return true;
    }

    void give(int mib)
    {
        std::lock_guard lock(m_mutex);
        m_free += mib;
        m_freed.notify_all();
    }

    int waitingFirst() const
    {
        std::lock_guard lock(m_mutex);
        return m_waitingFirst;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_freed;
    int m_free = roomMiB;
    // The screen's decodes waiting for room.
    int m_waitingFirst = 0;
};

DecodedPictureCache::Picture stillDecoding() { return SlideImageSource::Picture::stillDecoding(); }

} // namespace

DecodedPictureCache::DecodedPictureCache(qsizetype budgetBytes) : m_budget(budgetBytes)
{
    m_kept.setMaxCost(budgetBytes);
    // Two at once: each may hold a large picture whole while a reader scales it down, and the
    // GUI thread keeps its cores.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 2));
    // Each waits for a decoder: no more than the decoders run at once.
    m_ownPool.setMaxThreadCount(PictureDecoders::shared().most());
    keepThreads(m_pool);
    keepThreads(m_ownPool);
}

DecodedPictureCache::~DecodedPictureCache()
{
    stop();
    m_pool.waitForDone();
    m_ownPool.waitForDone();
}

DecodedPictureCache& DecodedPictureCache::shared()
{
    return SharedInstance<DecodedPictureCache>::get([] {
        static DecodedPictureCache* const made = new DecodedPictureCache;
        // Nobody sees a picture decoded once the event loop has ended.
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { made->stop(); });
        // Named pictures are drawn with the application's resources: the workers finish first.
        qAddPostRoutine([] { made->waitForDone(); });
        return made;
    });
}

QSize DecodedPictureCache::stepped(const QSize& pixels)
{
    if (pixels.isEmpty())
        return {};
    return QSize(steppedSide(pixels.width()), steppedSide(pixels.height()));
}

QString DecodedPictureCache::keyFor(const QString& path, const QSize& pixels)
{
    const QSize size = stepped(pixels);
    return path + u'|' + QString::number(size.width()) + u'x' + QString::number(size.height());
}

std::optional<DecodedPictureCache::Picture> DecodedPictureCache::kept(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    if (const Picture* picture = m_kept.object(key))
        return *picture;
    return std::nullopt;
}

int DecodedPictureCache::roomFor(qint64 bytes)
{
    const qint64 held = std::clamp<qint64>(bytes, 0, qint64(roomMiB) << 20);
    return int(std::max<qint64>((held + (1 << 20) - 1) >> 20, 1));
}

std::optional<DecodedPictureCache::Picture> DecodedPictureCache::loadInTurn(const QString& path,
                                                                           const SlideImageSource::DecodedSize& decodedSize,
                                                                           const std::function<bool()>& wanted,
                                                                           std::stop_token stop, bool givesWay)
{
    const auto unwanted = [&] { return m_stopped || stop.stop_requested() || (wanted && !wanted()); };
    if (unwanted())
        return std::nullopt;
    const ImageDecoder::Cancellation cancellation(stop);
    // Its header is read with no room of its own: its decoder holds no more than its work.
    std::optional<ImageDecoder::Holding> held(std::in_place, 0);
    const int taken = roomForPicture(path, decodedSize);
    // Waits for its room, unless it stops being wanted meanwhile.
    if (!Room::shared().take(taken, givesWay, unwanted, stop))
        return std::nullopt;
    const auto release = qScopeGuard([taken] { Room::shared().give(taken); });
    if (unwanted())
        return std::nullopt;
    held.emplace(qint64(taken) << 20);
    std::optional<Picture> picture = SlideImageSource::load(path, decodedSize);
    // Ended half-way: what it gave says nothing of the picture.
    if (stop.stop_requested())
        return std::nullopt;
    return picture;
}

QFuture<DecodedPictureCache::Picture> DecodedPictureCache::decodedFor(const QString& path, OwnDecode decode)
{
    if (m_stopped)
        return QtFuture::makeReadyFuture(stillDecoding());
    auto promise = std::make_shared<QPromise<Picture>>();
    QFuture<Picture> future = promise->future();
    promise->start();
    m_ownPool.start([this, promise, path, decode = std::move(decode)] {
        const ImageDecoder::GivingWay toTheScreen;
        // Ends at the quit, and where its work is no longer wanted: at a decoder too.
        std::stop_source stopping;
        const auto stopNow = [&stopping] { stopping.request_stop(); };
        const std::stop_callback atQuit(m_stopping.get_token(), stopNow);
        const std::stop_callback unwanted(decode.stop, stopNow);
        std::optional<Picture> picture = loadInTurn(path, decode.size, decode.wanted, stopping.get_token(), true);
        if (picture && decode.finish)
            decode.finish(*picture);
        promise->addResult(picture.value_or(stillDecoding()));
        promise->finish();
        if (decode.landed)
            decode.landed();
    });
    return future;
}

DecodedPictureCache::Decoding DecodedPictureCache::decoded(const QString& key, const QString& path, const QSize& pixels)
{
    return decodedAt(key, path, pixels, onScreen);
}

DecodedPictureCache::Decoding DecodedPictureCache::decodedAt(const QString& key, const QString& path,
                                                             const QSize& pixels, int priority)
{
    QMutexLocker lock(&m_mutex);
    if (const Picture* picture = m_kept.object(key))
        return {QtFuture::makeReadyFuture(*picture)};
    const Ticket ticket = ++m_lastTicket;
    // One let go by everybody is ending: a new asker waits for a decode of its own.
    if (const auto found = m_decoding.find(key); found != m_decoding.end() && !found->stop.stop_requested()) {
        found->wanting.insert(ticket);
        m_tickets.insert(ticket, key);
        return {found->future, ticket};
    }
    if (m_stopped)
        return {QtFuture::makeReadyFuture(stillDecoding())};
    const QSize bound = stepped(pixels);
    // The future ends before those who wait for it are told, so a waiter that wakes finds it ended.
    auto promise = std::make_shared<QPromise<Picture>>();
    QFuture<Picture> future = promise->future();
    promise->start();
    const std::stop_source stop;
    m_decoding.insert(key, InFlight{future, stop, {ticket}});
    m_tickets.insert(ticket, key);
    m_pool.start([this, promise, key, path, bound, stop] {
        // Its stop is requested at the quit too.
        const std::optional<Picture> picture = loadInTurn(path, SlideImageSource::fittingIn(bound), {}, stop.get_token(), false);
        {
            QMutexLocker done(&m_mutex);
            // Its own entry alone: one that ended may have been followed by a new one.
            if (const auto found = m_decoding.constFind(key); found != m_decoding.constEnd() && found->stop == stop) {
                for (const Ticket wanting : found->wanting)
                    m_tickets.remove(wanting);
                m_decoding.erase(found);
            }
            // A picture larger than the whole budget is handed to those who asked and not kept, nor
            // one whose reason for not showing may pass.
            const qsizetype cost = picture ? std::max<qsizetype>(1, picture->image.sizeInBytes()) : 0;
            if (picture && !picture->passing && cost <= m_kept.maxCost())
                m_kept.insert(key, new Picture(*picture), cost);
        }
        promise->addResult(picture.value_or(stillDecoding()));
        promise->finish();
        QMutexLocker told(&m_mutex);
        m_ended.wakeAll();
    }, priority);
    return {future, ticket};
}

void DecodedPictureCache::letGo(Ticket ticket)
{
    QMutexLocker lock(&m_mutex);
    const auto asked = m_tickets.find(ticket);
    if (asked == m_tickets.end())
        return;
    const auto found = m_decoding.find(*asked);
    m_tickets.erase(asked);
    if (found != m_decoding.end() && found->wanting.remove(ticket) && found->wanting.isEmpty())
        found->stop.request_stop();
}

DecodedPictureCache::Picture DecodedPictureCache::decodedNow(const QString& path, const QSize& pixels, std::stop_token stop)
{
    const Decoding decoding = decodedAt(keyFor(path, pixels), path, pixels, 0);
    {
        const std::stop_callback wake(stop, [this] {
            QMutexLocker told(&m_mutex);
            m_ended.wakeAll();
        });
        QMutexLocker lock(&m_mutex);
        while (!decoding.future.isFinished() && !m_stopped && !stop.stop_requested())
            m_ended.wait(&m_mutex);
    }
    letGo(decoding.ticket);
    return decoding.future.isFinished() ? decoding.future.result() : stillDecoding();
}

QFuture<std::optional<QImage>> DecodedPictureCache::decodedData(const QByteArray& bytes, const QSize& bound)
{
    if (m_stopped)
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
    QFuture<std::optional<QImage>> future = promise->future();
    promise->start();
    m_pool.start([this, promise, bytes, bound] {
        std::optional<QImage> image;
        // What bytes cost to decode is not told before reading them: they take all the room.
        if (Room::shared().take(roomMiB, false, [this] { return bool(m_stopped); }, m_stopping.get_token())) {
            const auto release = qScopeGuard([] { Room::shared().give(roomMiB); });
            const ImageDecoder::Cancellation atQuit(m_stopping.get_token());
            const ImageDecoder::Holding held(qint64(roomMiB) << 20);
            if (!m_stopped)
                image = ImageDecoder::decodeWithin(bytes, bound);
        }
        promise->addResult(image);
        promise->finish();
    });
    return future;
}

void DecodedPictureCache::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_stopping.request_stop();
    for (InFlight& decoding : m_decoding)
        decoding.stop.request_stop();
    m_ended.wakeAll();
}

int DecodedPictureCache::screenDecodesWaitingForRoom() { return Room::shared().waitingFirst(); }

qsizetype DecodedPictureCache::usedBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_kept.totalCost();
}

qsizetype DecodedPictureCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_kept.count();
}

bool DecodedPictureCache::isIdle() const
{
    QMutexLocker lock(&m_mutex);
    // A decode leaves the list before its future reports its end: the pools say when it has.
    return m_decoding.isEmpty() && m_pool.activeThreadCount() == 0 && m_ownPool.activeThreadCount() == 0;
}

bool DecodedPictureCache::waitForDone(QDeadlineTimer deadline)
{
    const auto left = [&deadline] {
        return deadline.isForever()
            ? -1
            : int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
    };
    return m_pool.waitForDone(left()) && m_ownPool.waitForDone(left());
}

} // namespace ovrin
