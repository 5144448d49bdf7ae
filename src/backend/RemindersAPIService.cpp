/*
 * Maps each reminder call to one request: a method, a path, a body for scheduling alone, and the
 * caller's token. The template argument names the record that the awaited reply is returned as.
 * The service keeps a reference to the client, which must therefore outlive it and its running
 * calls.
 */
#include "backend/RemindersAPIService.h"

namespace ovrin {

QCoro::Task<ReminderMessageResponse> RemindersAPIService::scheduleReminder(QString date, QString topic, QString token)
{
    // The request is made in a statement of its own: see APIClient::request.
    auto call = m_client.request<ReminderMessageResponse>(QStringLiteral("POST"), QStringLiteral("/reminders/schedule"),
                                                          ScheduleReminderRequest{date, topic}, token);
    co_return co_await std::move(call);
}

QCoro::Task<ReminderStatusResponse> RemindersAPIService::fetchStatus(QString token)
{
    co_return co_await m_client.request<ReminderStatusResponse>(QStringLiteral("GET"),
                                                                QStringLiteral("/reminders/status"), token);
}

QCoro::Task<ReminderMessageResponse> RemindersAPIService::dismissBanner(QString token)
{
    co_return co_await m_client.request<ReminderMessageResponse>(QStringLiteral("POST"),
                                                                 QStringLiteral("/reminders/dismiss-banner"), token);
}

} // namespace ovrin
