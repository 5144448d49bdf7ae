#include "app/WindowService.h"

#include "platform/ErrorBoundary.h"

#include <QAbstractButton>
#include <QPointer>

#include <utility>

namespace ovrin {

namespace {
WindowService* installed = nullptr;
} // namespace

WindowService* WindowService::shared()
{
    return installed;
}

WindowService* WindowService::setShared(WindowService* service)
{
    return std::exchange(installed, service);
}

QCoro::Task<bool> WindowService::logOut()
{
    co_return false;
}

void WindowService::logOutFrom(QAbstractButton* button)
{
    button->setEnabled(false);
    QPointer<QAbstractButton> guarded(button);
    ErrorBoundary::spawn(button, QStringLiteral("Sign out"), [guarded]() -> QCoro::Task<> {
        bool goingOn = false;
        if (WindowService* service = shared()) {
            auto signingOut = service->logOut();
            goingOn = co_await std::move(signingOut);
        }
        if (guarded && !goingOn)
            guarded->setEnabled(true);
    });
}

} // namespace ovrin
