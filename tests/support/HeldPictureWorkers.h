#pragma once

#include "render/DecodedPictureCache.h"
#include "render/SlideImageSource.h"

#include <QImage>
#include <QMutex>
#include <QTest>
#include <QWaitCondition>

namespace ovrin::test {

// Holds every worker of the shared cache of decoded pictures on a decode of its own, so that a
// decode asked for meanwhile waits in the queue, until release() (or the end of this object).
// Named pictures resolve to nothing while it lives, but its own.
class HeldPictureWorkers {
public:
    HeldPictureWorkers()
    {
        SlideImageSource::setNamedImages([this](const QString& name) -> std::optional<QImage> {
            if (!name.startsWith(QStringLiteral("held-")))
                return std::nullopt;
            QMutexLocker lock(&m_mutex);
            ++m_entered;
            m_changed.wakeAll();
            while (m_holding)
                m_changed.wait(&m_mutex);
            QImage small(4, 4, QImage::Format_RGB32);
            small.fill(Qt::gray);
            return small;
        });
        DecodedPictureCache& cache = DecodedPictureCache::shared();
        // Each held decode asks for its name twice (its size, then its picture): the first is
        // where it is held.
        for (int i = 0; i < cache.workerCount(); ++i) {
            const QString name = QStringLiteral("held-%1").arg(i);
            (void)cache.decoded(DecodedPictureCache::keyFor(name, QSize(8, 8)), name, QSize(8, 8));
        }
        m_held = QTest::qWaitFor([&] {
            QMutexLocker lock(&m_mutex);
            return m_entered >= cache.workerCount();
        }, 10000);
    }
    ~HeldPictureWorkers()
    {
        release();
        (void)QTest::qWaitFor([] { return DecodedPictureCache::shared().isIdle(); }, 10000);
        SlideImageSource::setNamedImages({});
    }
    HeldPictureWorkers(const HeldPictureWorkers&) = delete;
    HeldPictureWorkers& operator=(const HeldPictureWorkers&) = delete;

    // Whether every worker was held.
    bool holds() const { return m_held; }
    void release()
    {
        QMutexLocker lock(&m_mutex);
        m_holding = false;
        m_changed.wakeAll();
    }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    int m_entered = 0;
    bool m_holding = true;
    bool m_held = false;
};

} // namespace ovrin::test
