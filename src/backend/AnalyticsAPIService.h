#pragma once

#include "backend/AnalyticsRecords.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace ovrin {

class APIClient;

// The two usage endpoints as the analytics tracker needs them; a test double can stand in.
// Both fail with the backend client's APIError.
class AnalyticsAPIServiceProtocol {
public:
    virtual ~AnalyticsAPIServiceProtocol() = default;

    virtual QCoro::Task<AnalyticsStatsResponse> fetchStats(QString token) = 0;
    virtual QCoro::Task<AnalyticsTrackResponse> track(AnalyticsTrackRequest request, QString token) = 0;
};

// "/stats" and "/analytics/track" through the backend client. Lives on the GUI thread.
class AnalyticsAPIService : public AnalyticsAPIServiceProtocol {
public:
    explicit AnalyticsAPIService(APIClient& client) : m_client(client) {}

    // "GET" "/stats".
    QCoro::Task<AnalyticsStatsResponse> fetchStats(QString token) override;
    // "POST" "/analytics/track" with the report as body.
    QCoro::Task<AnalyticsTrackResponse> track(AnalyticsTrackRequest request, QString token) override;

private:
    APIClient& m_client;
};

} // namespace ovrin
