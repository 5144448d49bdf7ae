#include "render/DecodedPictureCache.h"

#include "document/ImageDecoder.h"
#include "platform/SharedInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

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

// What decoding the picture to fit `bound` holds at its most, in MiB, as its decoder tells from
// its header: a photo shown small takes little, a progressive JPEG its coefficients whole.
int roomFor(const QString& path, const QSize& bound)
{
    const std::optional<QSize> own = SlideImageSource::ownSize(path);
    if (!own || !path.startsWith(u'/'))
        return 1;
    const SlideImageSource::DecodedSize fitting = SlideImageSource::fittingIn(bound);
    const QSize size = fitting ? fitting(*own).boundedTo(*own) : *own;
    const qint64 bytes = ImageDecoder::decodingBytesOfFile(path, size).value_or(0);
    return int(std::clamp<qint64>(bytes >> 20, 1, roomMiB));
}

} // namespace

DecodedPictureCache::DecodedPictureCache(qsizetype budgetBytes) : m_budget(budgetBytes), m_room(roomMiB)
{
    m_kept.setMaxCost(budgetBytes);
    // Two at once: each may hold a large picture whole while a reader scales it down, and the
    // GUI thread keeps its cores.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 2));
}

DecodedPictureCache::~DecodedPictureCache() { m_pool.waitForDone(); }

DecodedPictureCache& DecodedPictureCache::shared()
{
    return SharedInstance<DecodedPictureCache>::get([] {
        static DecodedPictureCache* const made = new DecodedPictureCache;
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
    QString key = path + u'|' + QString::number(size.width()) + u'x' + QString::number(size.height());
    // A file of the images folder is told by its state too: what is decoded of it holds only
    // while the file is the same.
    if (path.startsWith(u'/')) {
        const QFileInfo file(path);
        key += u'|' + QString::number(file.size()) + u'|' + QString::number(file.lastModified().toMSecsSinceEpoch());
    }
    return key;
}

std::optional<DecodedPictureCache::Picture> DecodedPictureCache::kept(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    if (const Picture* picture = m_kept.object(key))
        return *picture;
    return std::nullopt;
}

QFuture<DecodedPictureCache::Picture> DecodedPictureCache::decoded(const QString& key, const QString& path,
                                                                   const QSize& pixels)
{
    QMutexLocker lock(&m_mutex);
    if (const Picture* picture = m_kept.object(key))
        return QtFuture::makeReadyFuture(*picture);
    if (const auto found = m_decoding.constFind(key); found != m_decoding.constEnd())
        return *found;
    const QSize bound = stepped(pixels);
    // The decode takes the lock to keep what it decoded: it waits until its future is listed.
    QFuture<Picture> future = QtConcurrent::run(&m_pool, [this, key, path, bound] {
        const int room = roomFor(path, bound);
        m_room.acquire(room);
        const auto release = qScopeGuard([this, room] { m_room.release(room); });
        Picture picture = SlideImageSource::load(path, SlideImageSource::fittingIn(bound));
        QMutexLocker done(&m_mutex);
        m_decoding.remove(key);
        // A picture larger than the whole budget is handed to those who asked and not kept.
        const qsizetype cost = std::max<qsizetype>(1, picture.image.sizeInBytes());
        if (cost <= m_kept.maxCost())
            m_kept.insert(key, new Picture(picture), cost);
        return picture;
    });
    m_decoding.insert(key, future);
    return future;
}

DecodedPictureCache::Picture DecodedPictureCache::decodedNow(const QString& path, const QSize& pixels)
{
    return decoded(keyFor(path, pixels), path, pixels).result();
}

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
    // A decode leaves the list before its future reports its end: the pool says when it has.
    return m_decoding.isEmpty() && m_pool.activeThreadCount() == 0;
}

} // namespace ovrin
