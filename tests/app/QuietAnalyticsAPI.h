#pragma once

#include "backend/AnalyticsAPIService.h"

namespace ovrin::test {

// Answers every report with a session, so editors open and close without a backend.
class QuietAnalyticsAPI : public AnalyticsAPIServiceProtocol {
public:
    QCoro::Task<AnalyticsStatsResponse> fetchStats(QString) override { co_return AnalyticsStatsResponse{}; }
    QCoro::Task<AnalyticsTrackResponse> track(AnalyticsTrackRequest, QString) override
    {
        co_return AnalyticsTrackResponse{true, QStringLiteral("session"), std::nullopt};
    }
};

} // namespace ovrin::test
