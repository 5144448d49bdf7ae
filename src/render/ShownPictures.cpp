#include "render/ShownPictures.h"

#include "platform/ErrorBoundary.h"
#include "render/DecodedPictureCache.h"

#include <QPointer>

#include <qcorofuture.h>

namespace ovrin {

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
    m_shown.insert(key, {imagePath, Picture::stillDecoding(), true, true});
    auto* self = const_cast<ShownPictures*>(this);
    ErrorBoundary::spawn(self, QStringLiteral("ShownPictures"),
                         [self, key, decoding = cache.decoded(key, imagePath, pixels)] { return self->arrive(key, decoding); });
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

QCoro::Task<> ShownPictures::arrive(QString key, QFuture<Picture> decoding)
{
    const QPointer<ShownPictures> self(this);
    Picture picture = co_await decoding;
    // A decode ended as unwanted: the one asked for since, if any, lands by itself.
    if (!self || picture.kind == Picture::Kind::pending)
        co_return;
    const auto found = m_shown.find(key);
    // Let go of meanwhile, or asked for again later: either way no longer waited for here.
    if (found == m_shown.end() || found->picture.kind != Picture::Kind::pending)
        co_return;
    found->awaited = false;
    found->picture = std::move(picture);
    Q_EMIT pictureArrived();
}

ShownPictures::~ShownPictures() { clear(); }

void ShownPictures::letGo(const QString& key, const Shown& shown)
{
    if (shown.awaited)
        DecodedPictureCache::shared().letGo(key);
}

void ShownPictures::clear()
{
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it)
        letGo(it.key(), *it);
    m_shown.clear();
}

void ShownPictures::keepOnlyAsked()
{
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (!it->asked) {
            letGo(it.key(), *it);
            it = m_shown.erase(it);
        } else {
            it->asked = false;
            ++it;
        }
    }
}

} // namespace ovrin
