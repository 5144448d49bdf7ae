/*
 * Builds links on a configured https origin, which is read again at each call.
 */
#include "platform/MakerLinks.h"

#include "platform/Defaults.h"

namespace ovrin::MakerLinks {

QUrl websiteOrigin()
{
    QString configured = qEnvironmentVariable("OVRIN_WEBSITE_URL").trimmed();
    // A variable holding only spaces is empty once trimmed, so the setting is used instead.
    if (configured.isEmpty())
        configured = Defaults::shared().stringValue(websiteSettingKey).value_or(QString()).trimmed();
    const QUrl url(configured, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare("https", Qt::CaseInsensitive) != 0 || url.host().isEmpty()
        || !url.userInfo().isEmpty())
        return {};
    QUrl origin;
    origin.setScheme("https");
    origin.setHost(url.host());
    // Without an explicit port, port() gives -1, and setting -1 leaves the origin without one.
    origin.setPort(url.port());
    return origin;
}

QUrl page(const QString& path)
{
    QUrl url = websiteOrigin();
    if (url.isEmpty())
        return {};
    url.setPath(path.startsWith('/') ? path : '/' + path);
    return url;
}

} // namespace ovrin::MakerLinks
