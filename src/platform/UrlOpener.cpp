/*
 * Hands an address to xdg-open and reports whether a program took it. A maker page is first
 * resolved from its path, then goes through openOrTell, which calls open and, when that gives
 * false, offers the address for copying. An installed handler stands in for the process in all of
 * these.
 */
#include "platform/UrlOpener.h"

#include "platform/MakerLinks.h"
#include "platform/OpenFilesLimit.h"

#include <QClipboard>
#include <QWidget>
#include <QFuture>
#include <QGuiApplication>
#include <QProcess>
#include <QPromise>

#include <qcorofuture.h>

#include <memory>
#include <utility>

namespace ovrin {

namespace {

std::function<bool(const QUrl&)>& handler()
{
    static std::function<bool(const QUrl&)> installed;
    return installed;
}

} // namespace

QCoro::Task<bool> UrlOpener::open(QUrl url)
{
    if (url.isEmpty() || !url.isValid())
        co_return false;
    if (handler())
        co_return handler()(url);
    // Run as a process of our own rather than through QDesktopServices, which only tells that
    // the opener started: its exit status tells whether a program took the address.
    // It has no parent: one still running when the application ends is left to run, as a
    // detached one would be, instead of being killed with a warning.
    auto* opener = new QProcess;
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    startWithGivenFilesLimit(*opener);
    // Shared because both slots below hold a copy of `give`, and a QPromise can only be moved.
    auto answer = std::make_shared<QPromise<bool>>();
    QFuture<bool> answered = answer->future();
    answer->start();
    // Must run once for each opener. deleteLater, since it is called from within one of the
    // opener's own signals.
    auto give = [answer, opener](bool opened) {
        answer->addResult(opened);
        answer->finish();
        opener->deleteLater();
    };
    QObject::connect(opener, &QProcess::finished, opener, [give](int code, QProcess::ExitStatus status) {
        give(status == QProcess::NormalExit && code == 0);
    });
    // Only a failed start is answered here, as finished never follows it. A crash emits both
    // signals and is answered by finished; answering it here too would finish the promise twice.
    QObject::connect(opener, &QProcess::errorOccurred, opener, [give](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            give(false);
    });
    opener->start(QStringLiteral("xdg-open"), {QString::fromUtf8(url.toEncoded())});
    co_return co_await answered;
}

QString UrlOpener::shownAddress(const QUrl& url)
{
    // Only the recipient is shown: "mailto:name?subject=Hi" gives "name".
    if (url.scheme() == QLatin1String("mailto"))
        return url.path();
    return url.toString();
}

QCoro::Task<void> UrlOpener::openOrTell(QUrl url, QWidget* about, Alert failure)
{
    failure.window = about;
    if (url.isEmpty())
        co_return;
    auto opening = open(url);
    if (co_await std::move(opening))
        co_return;
    const QString address = shownAddress(url);
    // A caller's own message keeps its style and wording; the details and buttons below are set
    // either way.
    if (failure.message.isEmpty()) {
        failure.style = Alert::Style::warning;
        failure.message = QStringLiteral("The address couldn't be opened.");
        failure.informativeText =
            QStringLiteral("No program on this computer opens it. Copy the address (in the details) to open it elsewhere.");
    }
    failure.detailedText = address;
    // The answer is an index into this list, so the test for 0 below depends on Copy Address
    // staying first.
    failure.buttons = {QStringLiteral("Copy Address"), QStringLiteral("OK")};
    failure.cancelButton = 1;
    auto asking = Prompter::shared().ask(failure);
    if (co_await std::move(asking) == 0)
        QGuiApplication::clipboard()->setText(address);
}

QCoro::Task<void> UrlOpener::openMakerPage(QString path, QWidget* about)
{
    const QPointer<QWidget> window(about);
    const QUrl page = MakerLinks::page(path);
    if (!page.isEmpty()) {
        auto opening = openOrTell(page, window);
        co_await std::move(opening);
        co_return;
    }
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.message = QStringLiteral("This page isn't available.");
    alert.informativeText = QStringLiteral("This copy of Ovrin has no web site to open it from.");
    alert.window = window;
    auto asking = Prompter::shared().ask(alert);
    co_await std::move(asking);
}

// An empty function brings xdg-open back, as open tests the handler before calling it.
void UrlOpener::setHandlerForTesting(std::function<bool(const QUrl&)> installed) { handler() = std::move(installed); }

} // namespace ovrin
