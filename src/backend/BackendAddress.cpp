/*
 * Finds the configured backend address and decides which URLs requests may go to. The configured
 * text is only tidied; judging it is left to isAcceptable.
 */
#include "backend/BackendAddress.h"

#include "platform/Defaults.h"

#include <QHostAddress>

namespace ovrin {

QString BackendAddress::configured()
{
    QString text = qEnvironmentVariable(environmentVariable.toLatin1().constData()).trimmed();
    // A variable holding only spaces counts as unset, so the setting is used.
    if (text.isEmpty())
        text = Defaults::shared().stringValue(settingKey).value_or(QString()).trimmed();
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

bool BackendAddress::isLoopbackHost(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Host names are not resolved: text that is no IP address gives a null address and is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool BackendAddress::isAcceptable(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    return scheme == u"http" && isLoopbackHost(url.host());
}

} // namespace ovrin
