/*
 * Answers a check for updates with an alert that names the running version and points to the
 * package manager. The shared instance is made on first use and is kept until the process ends.
 */
#include "platform/Updater.h"

#include "platform/ErrorBoundary.h"
#include "platform/Prompter.h"

#include <QCoreApplication>

namespace ovrin {

Updater::Updater(QObject* parent)
    : QObject(parent)
{
}

Updater& Updater::shared()
{
    return SharedInstance<Updater>::get([] { return new Updater; });
}

void Updater::checkForUpdates()
{
    // The lambda captures nothing, so the coroutine needs nothing from the closure after it
    // suspends for the answer.
    ErrorBoundary::spawn(this, QStringLiteral("Check for Updates"), []() -> QCoro::Task<> {
        Alert alert;
        alert.message = QStringLiteral("You are running %1 %2.")
                            .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
        alert.informativeText =
            QStringLiteral("Updates come with your system's packages: update %1 through your package manager.")
                .arg(QCoreApplication::applicationName());
        alert.buttons = {QStringLiteral("OK")};
        auto answer = Prompter::shared().ask(alert);
        co_await std::move(answer);
    });
}

void Updater::setCanCheckForUpdates(bool canCheck)
{
    if (m_canCheckForUpdates == canCheck)
        return;
    // Stored before the signal, so a slot that calls canCheckForUpdates() already reads the new
    // value.
    m_canCheckForUpdates = canCheck;
    Q_EMIT canCheckForUpdatesChanged(canCheck);
}

} // namespace ovrin
