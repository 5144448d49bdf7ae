#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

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

QString UrlOpener::shownAddress(const QUrl& url)
{
    if (url.scheme() == QLatin1String("mailto"))
        return url.path();
    return url.toString();
}

QCoro::Task<void> UrlOpener::openOrTell(QUrl url, Alert failure)
{
    if (url.isEmpty() || open(url))
        co_return;
    const QString address = shownAddress(url);
    if (failure.message.isEmpty()) {
        failure.style = Alert::Style::warning;
        failure.message = QStringLiteral("The address couldn't be opened.");
        failure.informativeText = QStringLiteral("No program on this computer opens it. Copy the address to open it elsewhere:");
    }
    failure.informativeText += QStringLiteral("\n\n") + address;
    failure.buttons = {QStringLiteral("Copy Address"), QStringLiteral("OK")};
    failure.selectableText = true;
    auto asking = Prompter::shared().ask(failure);
    if (co_await std::move(asking) == 0)
        QGuiApplication::clipboard()->setText(address);
}

void UrlOpener::setHandlerForTesting(std::function<bool(const QUrl&)> installed) { handler() = std::move(installed); }

} // namespace ovrin
