/*
 * Keeps the last reminder status and updates it through the backend service. The network
 * coroutines each take a token first and stop without one, await their request, and log a failure
 * instead of passing it on. After an await they check a QPointer before touching members, as the
 * manager may have been destroyed meanwhile. Scheduling fetches the status again, while dismissing
 * edits the stored copy. The first-document flag is kept in Defaults, not in the object.
 */
#include "backend/RemindersManager.h"

#include "backend/APIClient.h"
#include "backend/APIError.h"
#include "backend/AuthManager.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"

#include <QPointer>

namespace ovrin {

RemindersManager::RemindersManager(APIClient& client, TokenSource token, QObject* parent)
    : QObject(parent)
    , m_api(client)
    , m_token(std::move(token))
{
}

RemindersManager& RemindersManager::shared()
{
    return SharedInstance<RemindersManager>::get([] { return makeShared().release(); });
}

std::unique_ptr<RemindersManager> RemindersManager::makeShared()
{
    // The lambda asks for the token at each call, so a sign-in or sign-out after construction
    // counts from the next request on.
    return std::make_unique<RemindersManager>(APIClient::shared(),
                                              [] { return AuthManager::shared().authState().bearerToken(); });
}

void RemindersManager::setStatusResponse(std::optional<ReminderStatusResponse> status)
{
    m_statusResponse = std::move(status);
    Q_EMIT statusResponseChanged();
}

std::optional<bool> RemindersManager::shouldShowBanner() const
{
    // The flag is tested first: with showBanner true but no document opened, the answer is false,
    // not none.
    if (!Defaults::shared().boolValue(openedFirstDocumentKey))
        return false;
    if (!m_statusResponse || !m_statusResponse->showBanner)
        return std::nullopt;
    return true;
}

bool RemindersManager::needsReminder() const
{
    // An unknown status counts as no reminder, so this is true before the first fetch and after
    // reset().
    return !m_statusResponse || !m_statusResponse->hasReminder;
}

std::optional<QString> RemindersManager::tokenOrLog() const
{
    // Calling an empty std::function would throw, so a manager without a token source is treated
    // as not signed in.
    std::optional<QString> token = m_token ? m_token() : std::nullopt;
    if (!token)
        qCDebug(logBackend).noquote() << QStringLiteral("[RemindersManager] No auth token available");
    return token;
}

QCoro::Task<void> RemindersManager::fetchStatus()
{
    const std::optional<QString> token = tokenOrLog();
    if (!token)
        co_return;
    // A manager let go of while the answer travels hears nothing of it.
    const QPointer<RemindersManager> self(this);
    ReminderStatusResponse status;
    try {
        status = co_await m_api.fetchStatus(*token);
    } catch (const std::exception& failure) {
        if (self)
            qCInfo(logBackend).noquote() << QStringLiteral("[RemindersManager] Failed to fetch status: ") + failureText(failure);
        // The status from an earlier fetch stays in place, and no signal is emitted.
        co_return;
    }
    if (!self)
        co_return;
    setStatusResponse(status);
    const bool hasReminder = m_statusResponse && m_statusResponse->hasReminder;
    qCDebug(logBackend).noquote() << (QStringLiteral("[RemindersManager] Fetched status: hasReminder=%1").arg(hasReminder ? "true" : "false"));
}

QCoro::Task<bool> RemindersManager::scheduleReminder(QString date, QString topic)
{
    const std::optional<QString> token = tokenOrLog();
    if (!token)
        co_return false;
    const QPointer<RemindersManager> self(this);
    try {
        co_await m_api.scheduleReminder(date, topic, *token);
    } catch (const std::exception& failure) {
        if (self)
            qCInfo(logBackend).noquote() << QStringLiteral("[RemindersManager] Failed to schedule reminder: ") + failureText(failure);
        co_return false;
    }
    // Accepted by the backend, but no status is fetched for a manager that is gone.
    if (!self)
        co_return true;
    // The refresh handles its own failure, so the result is true even when the stored status is
    // still the old one.
    co_await fetchStatus();
    if (!self)
        co_return true;
    qCDebug(logBackend).noquote() << QStringLiteral("[RemindersManager] Scheduled reminder for ") + date;
    co_return true;
}

QCoro::Task<void> RemindersManager::dismissBanner()
{
    const std::optional<QString> token = tokenOrLog();
    if (!token)
        co_return;
    const QPointer<RemindersManager> self(this);
    try {
        co_await m_api.dismissBanner(*token);
    } catch (const std::exception& failure) {
        if (self)
            qCInfo(logBackend).noquote() << QStringLiteral("[RemindersManager] Failed to dismiss banner: ") + failureText(failure);
        co_return;
    }
    if (!self)
        co_return;
    if (m_statusResponse) {
        // Edits the status held when the reply arrives, not the one from before the request. Only
        // showBanner changes, so needsReminder() answers as before; going through the setter emits
        // the signal.
        ReminderStatusResponse dismissed = *m_statusResponse;
        dismissed.showBanner = false;
        setStatusResponse(dismissed);
    }
    qCDebug(logBackend).noquote() << QStringLiteral("[RemindersManager] Dismissed banner");
}

void RemindersManager::markFirstDocumentOpened()
{
    Defaults::shared().setBool(openedFirstDocumentKey, true);
    qCDebug(logBackend).noquote() << QStringLiteral("[RemindersManager] Marked first document as opened");
}

void RemindersManager::reset()
{
    setStatusResponse(std::nullopt);
    Defaults::shared().setBool(openedFirstDocumentKey, false);
    qCDebug(logBackend).noquote() << QStringLiteral("[RemindersManager] Reset reminder state");
}

} // namespace ovrin
