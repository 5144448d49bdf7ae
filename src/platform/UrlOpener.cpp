#include "platform/UrlOpener.h"

#include <QDesktopServices>

#include <utility>

namespace ovrin {

namespace {

std::function<bool(const QUrl&)>& handler()
{
    static std::function<bool(const QUrl&)> installed;
    return installed;
}

} // namespace

bool UrlOpener::open(const QUrl& url)
{
    if (url.isEmpty() || !url.isValid())
        return false;
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

void UrlOpener::setHandlerForTesting(std::function<bool(const QUrl&)> installed) { handler() = std::move(installed); }

} // namespace ovrin
