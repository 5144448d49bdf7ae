/*
 * Setting an equal URL emits nothing, so a two-way binding settles.
 */
#include "app/DocumentToOpen.h"

namespace ovrin {

void DocumentToOpen::setUrl(std::optional<QUrl> url)
{
    if (url == m_url)
        return;
    m_url = std::move(url);
    Q_EMIT urlChanged();
}

} // namespace ovrin
