/*
 * Keeps one loader behind a shared instance; load() runs it anew on each call and caches nothing
 * here.
 */
#include "sheets/CustomThemeSource.h"

#include "platform/SharedInstance.h"

namespace ovrin {

CustomThemeSource& CustomThemeSource::shared()
{
    return SharedInstance<CustomThemeSource>::get([] { return new CustomThemeSource; });
}

QList<CustomThemeSource::Entry> CustomThemeSource::load() const { return m_loader ? m_loader() : QList<Entry>{}; }

} // namespace ovrin
