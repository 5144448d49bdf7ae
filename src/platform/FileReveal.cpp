#include "platform/FileReveal.h"

#include "platform/FileAccess.h"
#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <qcorodbuspendingcall.h>

namespace ovrin::FileReveal {

QCoro::Task<> reveal(QString path)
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
            co_return;
        logLine(QStringLiteral("[FileReveal] ShowItems failed: ") + pending.error().message());
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(FileAccess::resolvedPath(path).value_or(path)).path()));
}

} // namespace ovrin::FileReveal
