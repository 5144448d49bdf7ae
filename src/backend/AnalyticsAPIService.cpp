/*
 * Maps each usage call to one APIClient request with the token as bearer token; the client's
 * APIError passes through to the caller, and nothing is retried or kept here.
 */
#include "backend/AnalyticsAPIService.h"

#include "backend/APIClient.h"

namespace ovrin {

QCoro::Task<AnalyticsStatsResponse> AnalyticsAPIService::fetchStats(QString token)
{
    co_return co_await m_client.request<AnalyticsStatsResponse>(QStringLiteral("GET"), QStringLiteral("/stats"), token);
}

QCoro::Task<AnalyticsTrackResponse> AnalyticsAPIService::track(AnalyticsTrackRequest request, QString token)
{
    co_return co_await m_client.request<AnalyticsTrackResponse>(QStringLiteral("POST"),
                                                                QStringLiteral("/analytics/track"), request, token);
}

} // namespace ovrin
