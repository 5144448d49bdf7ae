#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Records of the statistics and analytics endpoints, with camelCase field names; the backend
// client converts the keys to and from snake_case. Replies can also be written (the stand-in
// backend answers with them).
namespace ovrin {

// The usage events the backend records.
enum class AnalyticsEventType { editorOpened, editorClosed, presentationCreated, playPressed, exportCompleted };

// "editor_opened", "editor_closed", "presentation_created", "play_pressed", "export_completed".
QString analyticsEventTypeText(AnalyticsEventType type);
// Exactly one of the five texts, letter case included; none for anything else.
std::optional<AnalyticsEventType> analyticsEventTypeFromText(const QString& text);

// One report for "/analytics/track". Absent ids are left out, never sent as null.
struct AnalyticsTrackRequest {
    AnalyticsEventType eventType = AnalyticsEventType::editorOpened;
    std::optional<QString> presentationId;
    std::optional<QString> sessionId;

    friend bool operator==(const AnalyticsTrackRequest&, const AnalyticsTrackRequest&) = default;
    QJsonObject toJson() const;
};

struct AnalyticsTrackResponse {
    bool success = false;
    // Given for an editor opening; the closing report carries it back.
    std::optional<QString> sessionId;
    std::optional<QString> message;

    friend bool operator==(const AnalyticsTrackResponse&, const AnalyticsTrackResponse&) = default;
    QJsonObject toJson() const;
    static AnalyticsTrackResponse fromJson(const QJsonValue& value);
};

// The account's token usage, as "/stats" reports it.
struct AnalyticsStatsResponse {
    qint64 tokensIn = 0;
    qint64 tokensOut = 0;
    bool weeklyLimitReached = false;

    friend bool operator==(const AnalyticsStatsResponse&, const AnalyticsStatsResponse&) = default;
    QJsonObject toJson() const;
    static AnalyticsStatsResponse fromJson(const QJsonValue& value);
};

} // namespace ovrin
