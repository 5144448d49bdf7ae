/*
 * Keeps one draft text per presentation in a defaults store, under a prefix joined to the
 * presentation id. Writes go only to the current key; the older key is read as a fallback and
 * removed on clear.
 */
#include "director/ArcDraftStorageService.h"

#include "platform/Defaults.h"
#include "platform/Json.h"
#include "platform/SharedInstance.h"

namespace ovrin {

namespace {

QString currentKey(const QUuid& presentationId)
{
    return ArcDraftStorageService::keyPrefix + json::uuidText(presentationId);
}

QString olderKey(const QUuid& presentationId)
{
    return ArcDraftStorageService::olderKeyPrefix + json::uuidText(presentationId);
}

} // namespace

ArcDraftStorageService::ArcDraftStorageService(Defaults* defaults)
    : m_defaults(defaults)
{
}

ArcDraftStorageService& ArcDraftStorageService::shared()
{
    return SharedInstance<ArcDraftStorageService>::get([] { return new ArcDraftStorageService(); });
}

Defaults& ArcDraftStorageService::defaults() const
{
    return m_defaults ? *m_defaults : Defaults::shared();
}

void ArcDraftStorageService::save(const QString& text, const QUuid& presentationId)
{
    defaults().setString(currentKey(presentationId), text);
}

std::optional<QString> ArcDraftStorageService::load(const QUuid& presentationId)
{
    Defaults& store = defaults();
    // The test is for presence, not content, so an empty text returned here still hides the older
    // one.
    if (std::optional<QString> text = store.stringValue(currentKey(presentationId)))
        return text;
    std::optional<QString> older = store.stringValue(olderKey(presentationId));
    if (older)
        store.setString(currentKey(presentationId), *older);
    return older;
}

void ArcDraftStorageService::clear(const QUuid& presentationId)
{
    Defaults& store = defaults();
    store.remove(currentKey(presentationId));
    // Both keys must go: with the older one left, the next load would copy it back and revive the
    // draft.
    store.remove(olderKey(presentationId));
}

} // namespace ovrin
