#include "render/ShownPictures.h"

#include "pictures/DecoderAvailability.h"
#include "platform/ErrorBoundary.h"
#include "render/DecodedPictureCache.h"

#include <QPointer>

#include <qcorofuture.h>

namespace ovrin {

namespace {

// How long a picture whose reason for not showing may pass shows it before it is asked for again.
constexpr std::chrono::seconds kPassingAskedAgain(5);

} // namespace

ShownPictures::ShownPictures(QObject* parent) : QObject(parent)
{
    m_passing.setSingleShot(true);
    m_passing.setInterval(kPassingAskedAgain);
    connect(&m_passing, &QTimer::timeout, this, &ShownPictures::askPassingAgain);
    // At once when a decoder answers again, rather than a while later.
    connect(&DecoderAvailability::shared(), &DecoderAvailability::availableAgain, this, &ShownPictures::askPassingAgain);
}

SlideImageSource::Picture ShownPictures::picture(const QString& imagePath, const QSize& pixels) const
{
    if (imagePath.isEmpty())
        return {};
    DecodedPictureCache& cache = DecodedPictureCache::shared();
    const QString key = DecodedPictureCache::keyFor(imagePath, pixels);
    if (const auto found = m_shown.find(key); found != m_shown.end()) {
        found->asked = true;
        return found->picture.kind == Picture::Kind::pending ? meanwhile(imagePath) : found->picture;
    }
    if (std::optional<Picture> kept = cache.kept(key)) {
        m_shown.insert(key, {imagePath, *kept});
        return *kept;
    }
    const DecodedPictureCache::Decoding decoding = cache.decoded(key, imagePath, pixels);
    m_shown.insert(key, {imagePath, Picture::stillDecoding(), true, decoding.ticket});
    auto* self = const_cast<ShownPictures*>(this);
    ErrorBoundary::spawn(self, QStringLiteral("ShownPictures"), [self, key, decoding] { return self->arrive(key, decoding); });
    return meanwhile(imagePath);
}

SlideImageSource::Picture ShownPictures::meanwhile(const QString& imagePath) const
{
    // Until a new size lands, the picture as it was shown at another size, if it was.
    for (Shown& shown : m_shown) {
        if (shown.path == imagePath && shown.picture.kind == Picture::Kind::image) {
            shown.asked = true;
            return shown.picture;
        }
    }
    return Picture::stillDecoding();
}

QCoro::Task<> ShownPictures::arrive(QString key, DecodedPictureCache::Decoding decoding)
{
    const QPointer<ShownPictures> self(this);
    Picture picture = co_await decoding.future;
    // A decode ended as unwanted: the one asked for since, if any, lands by itself.
    if (!self || picture.kind == Picture::Kind::pending)
        co_return;
    const auto found = m_shown.find(key);
    // Let go of meanwhile, or asked for again later: either way no longer waited for here.
    if (found == m_shown.end() || found->picture.kind != Picture::Kind::pending || found->awaited != decoding.ticket)
        co_return;
    found->awaited = 0;
    found->picture = std::move(picture);
    if (found->picture.passing && !m_passing.isActive())
        m_passing.start();
    Q_EMIT pictureArrived();
}

void ShownPictures::askPassingAgain()
{
    bool forgot = false;
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        forgot = forgot || it->picture.passing;
        it = it->picture.passing ? m_shown.erase(it) : std::next(it);
    }
    if (forgot)
        Q_EMIT pictureArrived();
}

ShownPictures::~ShownPictures() { clear(); }

void ShownPictures::clear()
{
    for (const Shown& shown : std::as_const(m_shown))
        DecodedPictureCache::shared().letGo(shown.awaited);
    m_shown.clear();
}

void ShownPictures::keepOnlyAsked()
{
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (!it->asked) {
            DecodedPictureCache::shared().letGo(it->awaited);
            it = m_shown.erase(it);
        } else {
            it->asked = false;
            ++it;
        }
    }
}

} // namespace ovrin
