#include "platform/FileReveal.h"

#include "platform/FileAccess.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include <qcorodbuspendingcall.h>

namespace ovrin::FileReveal {

QCoro::Task<bool> reveal(QString path)
{
    const QUrl file = QUrl::fromLocalFile(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
        QDBusPendingCall pending = bus.asyncCall(call);
        co_await pending;
        if (!pending.isError())
            co_return true;
        // A desktop without a file manager service: the opener is tried next.
        qCDebug(logPlatform).noquote() << QStringLiteral("[FileReveal] ShowItems failed: ") + pending.error().message();
    }
    // Through the opener that addresses use, which tells by how it ends whether a program took
    // the folder (xdg-open ends in failure on a desktop without a file manager).
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(FileAccess::resolvedPath(path).value_or(path)).path());
    auto opening = UrlOpener::open(folder);
    co_return co_await std::move(opening);
}

QCoro::Task<> revealOrTell(QString path, QPointer<QWidget> about)
{
    auto revealing = reveal(path);
    if (co_await std::move(revealing))
        co_return;
    Alert alert;
    alert.window = about;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("The file couldn't be shown.");
    alert.informativeText = QStringLiteral("No file manager on this computer shows it. Its path is in the details.");
    alert.detailedText = path;
    alert.buttons = {QStringLiteral("Copy Path"), QStringLiteral("OK")};
    alert.cancelButton = 1;
    auto asking = Prompter::shared().ask(alert);
    if (co_await std::move(asking) == 0)
        QGuiApplication::clipboard()->setText(path);
}

} // namespace ovrin::FileReveal
