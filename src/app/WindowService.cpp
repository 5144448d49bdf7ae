/*
 * Holds the installed service as a plain pointer it does not own, and runs a button's sign-out as
 * a coroutine on that service.
 */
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
    // Disabled, the button hands the keys on; they come back with it.
    const bool hadTheKeys = button->hasFocus();
    button->setEnabled(false);
    // The button can be destroyed while the sign-out is awaited; the guard then reads null and the
    // restore is skipped.
    QPointer<QAbstractButton> guarded(button);
    ErrorBoundary::spawn(button, QStringLiteral("Sign out"), [guarded, hadTheKeys]() -> QCoro::Task<> {
        // Stays false when no service is installed, so the button is enabled again just as after a
        // Cancel.
        bool goingOn = false;
        if (WindowService* service = shared()) {
            auto signingOut = service->logOut();
            goingOn = co_await std::move(signingOut);
        }
        if (guarded && !goingOn) {
            guarded->setEnabled(true);
            if (hadTheKeys)
                guarded->setFocus(Qt::OtherFocusReason);
        }
    });
}

} // namespace ovrin
