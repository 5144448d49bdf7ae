#include "render/SlidePictureCache.h"

#include "model/StoredContent.h"
#include "pictures/DecoderAvailability.h"
#include "platform/OpenFilesLimit.h"
#include "render/DecodedPictureCache.h"
#include "render/SlideRenderView.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QJsonDocument>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace ovrin {

namespace {

// The pictures of image blocks as the thumbnails see them, through the shared cache of decoded
// pictures at the size they are drawn: on the thumbnails' workers decoded when not kept yet;
// elsewhere (`wait` false) only what is kept, else the quiet fill of a picture being decoded.
class ThumbnailImages : public SlideImageSource {
public:
    ThumbnailImages(bool wait, std::stop_token stop) : m_wait(wait), m_stop(std::move(stop)) {}

    Picture picture(const QString& imagePath, const QSize& pixels) const override
    {
        if (imagePath.isEmpty())
            return {};
        DecodedPictureCache& cache = DecodedPictureCache::shared();
        Picture picture = m_wait && !m_stop.stop_requested()
            ? cache.decodedNow(imagePath, pixels, m_stop)
            : cache.kept(DecodedPictureCache::keyFor(imagePath, pixels)).value_or(Picture::stillDecoding());
        m_drewPassing = m_drewPassing || picture.passing;
        return picture;
    }

    // Whether a picture was drawn whose reason for not showing may pass.
    bool drewPassing() const { return m_drewPassing; }

private:
    bool m_wait;
    std::stop_token m_stop;
    mutable bool m_drewPassing = false;
};

// The most drawings kept to be drawn again once pictures can be shown: past it, those no longer
// kept are let go of.
constexpr qsizetype kMostPassing = 1024;
// How long after a drawing that could not show its pictures one is drawn again, while nothing
// else tells that pictures can be shown.
constexpr std::chrono::seconds kPassingTriedAgain(5);

} // namespace

SlidePictureCache::SlidePictureCache(qsizetype budgetBytes, QObject* parent)
    : QObject(parent)
{
    m_pictures.setMaxCost(budgetBytes);
    // Leave cores to the GUI thread, and at most two drawings at once: a thumbnail list
    // scrolled fast asks for many pictures, and each may decode a large photo.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 2));
    keepThreads(m_pool);
    connect(&DecoderAvailability::shared(), &DecoderAvailability::availableAgain, this,
            &SlidePictureCache::drawPassingAgain);
    // Nothing else may ask for a picture meanwhile: one of them is drawn again after a while,
    // which asks a decoder again.
    m_tryAgain.setSingleShot(true);
    m_tryAgain.setInterval(kPassingTriedAgain);
    connect(&m_tryAgain, &QTimer::timeout, this, &SlidePictureCache::drawOnePassingAgain);
}

SlidePictureCache::~SlidePictureCache()
{
    // A drawing still running posts to this object; wait for it before going.
    stop();
    m_pool.waitForDone();
}

SlidePictureCache& SlidePictureCache::shared()
{
    return SharedInstance<SlidePictureCache>::get([] {
        static SlidePictureCache* const made = new SlidePictureCache;
        // Nobody sees a thumbnail drawn once the event loop has ended.
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { made->stop(); });
        // Drawings use the application's fonts: the workers finish before the application goes.
        qAddPostRoutine([] { made->waitForDone(); });
        return made;
    });
}

bool SlidePictureCache::endAtQuit(QDeadlineTimer deadline)
{
    SlidePictureCache& drawings = shared();
    DecodedPictureCache& decodes = DecodedPictureCache::shared();
    drawings.stop();
    decodes.stop();
    const int left = deadline.isForever()
        ? -1
        : int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
    return drawings.m_pool.waitForDone(left) && decodes.waitForDone(deadline);
}

namespace {

// What of a block is drawn: its own record without its id, a table's cut to its shown grid (the
// renderer draws no more of it), beside its kind.
QByteArray drawnRecord(const ContentBlock& block)
{
    const TableBlock* table = block.tableBlock();
    QJsonObject record = table ? table->shownGrid().toJson() : block.toJson();
    record.remove(QStringLiteral("id"));
    record.insert(QStringLiteral("kind"), block.type().text());
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

// Whether a block draws as one whose digest was taken: a block draws all it stores and nothing
// else, so it is what it stores, told without walking its text or cells.
bool drawsAs(const ContentBlock& block, const ContentBlock& digested)
{
    return storesAsBefore(block, digested);
}

// A digest of what the block draws. Typing changes one block of a slide: the digests of the
// others are kept, by block, for the blocks last keyed on this thread.
QByteArray drawnDigest(const ContentBlock& block)
{
    struct Digest {
        ContentBlock block;
        QByteArray digest;
    };
    thread_local QHash<QUuid, Digest> digests;
    const QUuid id = block.id();
    if (const auto known = digests.constFind(id); known != digests.cend() && drawsAs(block, known->block))
        return known->digest;
    // The blocks of many slides: enough for a long presentation's thumbnails, and no more.
    if (digests.size() >= 4096)
        digests.clear();
    const QByteArray digest = QCryptographicHash::hash(drawnRecord(block), QCryptographicHash::Sha1);
    digests.insert(id, {block, digest});
    return digest;
}

} // namespace

SlidePictureCache::Key SlidePictureCache::keyFor(const Request& request)
{
    // Every slide of a presentation has the same theme: its record is hashed once, for the last
    // theme seen on this thread, rather than for every thumbnail.
    thread_local std::optional<std::pair<Theme, QByteArray>> lastTheme;
    if (!lastTheme || !(lastTheme->first == request.theme)) {
        lastTheme.emplace(request.theme, QCryptographicHash::hash(QJsonDocument(request.theme.toJson()).toJson(QJsonDocument::Compact),
                                                                  QCryptographicHash::Sha1));
    }
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The slide's own fields, then what each block draws. No id takes part: a pasted copy of a
    // slide shares its picture.
    Slide fields = request.slide;
    fields.blocks.clear();
    QJsonObject slideRecord = fields.toJson();
    slideRecord.remove(QStringLiteral("id"));
    hash.addData(QJsonDocument(slideRecord).toJson(QJsonDocument::Compact));
    for (const ContentBlock& block : request.slide.blocks)
        hash.addData(drawnDigest(block));
    hash.addData(lastTheme->second);
    Key key = hash.result();
    key += QByteArray::number(request.pixelSize.width()) + 'x' + QByteArray::number(request.pixelSize.height()) + '@'
           + QByteArray::number(request.devicePixelRatio, 'g', 6) + 'r' + QByteArray::number(request.cornerRadius, 'g', 6);
    return key;
}

std::optional<QImage> SlidePictureCache::picture(const Key& key, const Request& request, const QObject* asker)
{
    if (asker && m_askers.contains(asker) && m_askers.value(asker).key != key)
        letGo(asker);
    if (const QImage* kept = m_pictures.object(key))
        return *kept;
    if (request.pixelSize.isEmpty())
        return std::nullopt;
    auto drawing = m_drawing.find(key);
    if (drawing == m_drawing.end())
        drawing = startDrawing(key, request);
    if (!asker) {
        drawing->wantedToTheEnd = true;
    } else if (!m_askers.contains(asker)) {
        drawing->askers.insert(asker);
        m_askers.insert(asker, {key, connect(asker, &QObject::destroyed, this, [this, asker] { letGo(asker); })});
    }
    return std::nullopt;
}

QHash<SlidePictureCache::Key, SlidePictureCache::Drawing>::iterator SlidePictureCache::startDrawing(const Key& key,
                                                                                                  const Request& request)
{
    const auto drawing = m_drawing.insert(key, Drawing{});
    QPointer<SlidePictureCache> self(this);
    // The pool's tasks end before the cache goes (its destructor waits), so they may use it.
    m_pool.start([this, self, key, request, stop = drawing->stop] {
        // Dropped at the quit; the pool's tasks end before the cache goes, so `this` holds.
        if (m_stopped || stop.stop_requested())
            return;
        bool passing = false;
        QImage image = render(request, true, stop.get_token(), &passing);
        QMetaObject::invokeMethod(
            self.data(),
            [self, key, request, stop, passing, image = std::move(image)]() mutable {
                if (!self)
                    return;
                // Let go of by all who asked, it is drawn again when asked again.
                const auto drawn = self->m_drawing.find(key);
                if (stop.stop_requested() || drawn == self->m_drawing.end() || drawn->stop != stop)
                    return;
                for (const QObject* asker : std::as_const(drawn->askers))
                    disconnect(self->m_askers.take(asker).ended);
                const bool again = drawn->again;
                self->m_drawing.erase(drawn);
                const qsizetype cost = image.sizeInBytes();
                // A picture larger than the whole budget is not kept; it is drawn again when asked.
                const bool kept = cost <= self->m_pictures.maxCost();
                if (kept)
                    self->m_pictures.insert(key, new QImage(std::move(image)), cost);
                self->m_passing.remove(key);
                if (kept && passing)
                    self->keepToDrawAgain(key, request);
                Q_EMIT self->pictureReady(key);
                if (again)
                    Q_EMIT self->pictureRedrawn(key);
            },
            Qt::QueuedConnection);
    });
    return drawing;
}

void SlidePictureCache::keepToDrawAgain(const Key& key, const Request& request)
{
    if (m_passing.size() >= kMostPassing) {
        for (auto it = m_passing.begin(); it != m_passing.end();)
            it = m_pictures.contains(it.key()) ? std::next(it) : m_passing.erase(it);
    }
    if (m_passing.size() < kMostPassing)
        m_passing.insert(key, request);
    if (!m_tryAgain.isActive())
        m_tryAgain.start();
}

void SlidePictureCache::drawOnePassingAgain()
{
    if (m_stopped)
        return;
    for (auto it = m_passing.begin(); it != m_passing.end();) {
        if (!m_pictures.contains(it.key())) {
            it = m_passing.erase(it);
            continue;
        }
        if (m_drawing.contains(it.key())) {
            ++it;
            continue;
        }
        // Kept to draw again by its drawing, should it still not show its pictures.
        const auto drawing = startDrawing(it.key(), it.value());
        drawing->wantedToTheEnd = true;
        drawing->again = true;
        m_passing.erase(it);
        return;
    }
}

void SlidePictureCache::drawPassingAgain()
{
    if (m_stopped)
        return;
    // Those kept are drawn again, and shown as they were until then: the views are told when
    // each lands. Those let go of meanwhile are drawn when asked.
    m_tryAgain.stop();
    const QHash<Key, Request> passing = std::exchange(m_passing, {});
    for (auto it = passing.begin(); it != passing.end(); ++it) {
        if (!m_pictures.contains(it.key()))
            continue;
        auto drawing = m_drawing.find(it.key());
        if (drawing == m_drawing.end()) {
            drawing = startDrawing(it.key(), it.value());
            drawing->wantedToTheEnd = true;
        }
        drawing->again = true;
    }
}

void SlidePictureCache::letGo(const QObject* asker)
{
    const auto asking = m_askers.find(asker);
    if (asking == m_askers.end())
        return;
    disconnect(asking->ended);
    const auto drawing = m_drawing.find(asking->key);
    m_askers.erase(asking);
    if (drawing == m_drawing.end() || !drawing->askers.remove(asker) || !drawing->askers.isEmpty() || drawing->wantedToTheEnd)
        return;
    drawing->stop.request_stop();
    m_drawing.erase(drawing);
}

QImage SlidePictureCache::render(const Request& request, bool decodePictures, std::stop_token stop, bool* drewPassing)
{
    const QRectF frame(QPointF(), QSizeF(request.pixelSize) / request.devicePixelRatio);
    QImage slide(request.pixelSize, QImage::Format_ARGB32_Premultiplied);
    slide.setDevicePixelRatio(request.devicePixelRatio);
    slide.fill(Qt::transparent);
    {
        QPainter painter(&slide);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const ThumbnailImages images(decodePictures, stop);
        SlideRenderView::paint(painter, frame, request.slide, request.theme, images);
        if (drewPassing)
            *drewPassing = images.drewPassing();
    }
    if (request.cornerRadius <= 0)
        return slide;
    // Rounded by filling the shape with the drawing: smoother edges than a clip.
    QImage rounded(request.pixelSize, QImage::Format_ARGB32_Premultiplied);
    rounded.setDevicePixelRatio(request.devicePixelRatio);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(slide);
    painter.drawRoundedRect(frame, request.cornerRadius, request.cornerRadius);
    return rounded;
}

} // namespace ovrin
