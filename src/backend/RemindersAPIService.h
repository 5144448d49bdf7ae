#pragma once

#include "backend/APIClient.h"
#include "backend/ReminderRecords.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace ovrin {

// The three reminder endpoints. Failures are the client's APIError, passed on unchanged.
class RemindersAPIService {
public:
    explicit RemindersAPIService(APIClient& client) : m_client(client) {}

    // "POST" "/reminders/schedule" with the date and topic as given.
    QCoro::Task<ReminderMessageResponse> scheduleReminder(QString date, QString topic, QString token);
    // "GET" "/reminders/status".
    QCoro::Task<ReminderStatusResponse> fetchStatus(QString token);
    // "POST" "/reminders/dismiss-banner", no body.
    QCoro::Task<ReminderMessageResponse> dismissBanner(QString token);

private:
    APIClient& m_client;
};

} // namespace ovrin
