/*
 * Turns usage reports and backend replies into JSON objects and back. One table pairs the event
 * types with their wire texts and is scanned by both lookups, so the two directions agree. The
 * records write and read their fields through shared json helpers, which keep required fields
 * apart from optional ones.
 */
#include "backend/AnalyticsRecords.h"

#include "platform/Json.h"

#include <array>
#include <utility>

namespace ovrin {

namespace {

// The size is written out: a sixth row does not compile until it is raised, but a new enum value
// without a row compiles and then has no text.
constexpr std::array<std::pair<AnalyticsEventType, const char*>, 5> eventTexts{{
    {AnalyticsEventType::editorOpened, "editor_opened"},
    {AnalyticsEventType::editorClosed, "editor_closed"},
    {AnalyticsEventType::presentationCreated, "presentation_created"},
    {AnalyticsEventType::playPressed, "play_pressed"},
    {AnalyticsEventType::exportCompleted, "export_completed"},
}};

} // namespace

QString analyticsEventTypeText(AnalyticsEventType type)
{
    for (const auto& [candidate, text] : eventTexts) {
        if (candidate == type)
            return QLatin1String(text);
    }
    // Reached only by a value without a row; a report of it would carry an empty "eventType".
    return {};
}

std::optional<AnalyticsEventType> analyticsEventTypeFromText(const QString& text)
{
    // "play_pressed" stops at the fourth row and gives playPressed; "Play_pressed" passes all five
    // and gives none.
    for (const auto& [type, candidate] : eventTexts) {
        if (text == QLatin1String(candidate))
            return type;
    }
    return std::nullopt;
}

QJsonObject AnalyticsTrackRequest::toJson() const
{
    QJsonObject object{{QStringLiteral("eventType"), analyticsEventTypeText(eventType)}};
    const auto text = [](const QString& value) { return QJsonValue(value); };
    // A closing report with only a session id comes out with two keys, "eventType" and
    // "sessionId".
    json::setOptional(object, QStringLiteral("presentationId"), presentationId, text);
    json::setOptional(object, QStringLiteral("sessionId"), sessionId, text);
    return object;
}

QJsonObject AnalyticsTrackResponse::toJson() const
{
    QJsonObject object{{QStringLiteral("success"), success}};
    const auto text = [](const QString& value) { return QJsonValue(value); };
    json::setOptional(object, QStringLiteral("sessionId"), sessionId, text);
    json::setOptional(object, QStringLiteral("message"), message, text);
    return object;
}

AnalyticsTrackResponse AnalyticsTrackResponse::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("track reply"));
    AnalyticsTrackResponse reply;
    reply.success = json::requiredBool(object, QStringLiteral("success"));
    reply.sessionId = json::optionalString(object, QStringLiteral("sessionId"));
    reply.message = json::optionalString(object, QStringLiteral("message"));
    return reply;
}

QJsonObject AnalyticsStatsResponse::toJson() const
{
    // These are the keys fromJson reads, so a rename has to be made in both.
    return QJsonObject{
        {QStringLiteral("tokensIn"), tokensIn},
        {QStringLiteral("tokensOut"), tokensOut},
        {QStringLiteral("weeklyLimitReached"), weeklyLimitReached},
    };
}

AnalyticsStatsResponse AnalyticsStatsResponse::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("stats reply"));
    AnalyticsStatsResponse stats;
    stats.tokensIn = json::requiredInt(object, QStringLiteral("tokensIn"));
    stats.tokensOut = json::requiredInt(object, QStringLiteral("tokensOut"));
    stats.weeklyLimitReached = json::requiredBool(object, QStringLiteral("weeklyLimitReached"));
    return stats;
}

} // namespace ovrin
