/*
 * Pins down how JSON keys and dates are translated between the program's form and the backend's.
 * Key rules are checked on single strings first, then through nested JSON in both directions;
 * dates are checked for reading, writing and refusal.
 */
#include "backend/BackendCoding.h"

#include "platform/Json.h"

#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace ovrin;

TEST(BackendCoding, KeysToSnakeCase)
{
    // A run of capitals counts as one word whose last capital starts the next: myURLProperty
    // splits as my, URL, Property.
    const QList<QPair<QString, QString>> cases{
        {"hasReminder", "has_reminder"}, {"daysUntil", "days_until"}, {"email", "email"},
        {"deviceConfig", "device_config"}, {"userID", "user_id"}, {"myURLProperty", "my_url_property"},
        {"tokensIn", "tokens_in"}, {"weeklyLimitReached", "weekly_limit_reached"}, {"", ""},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(backend::snakeCaseKey(key), expected) << key.toStdString();
}

TEST(BackendCoding, KeysFromSnakeCase)
{
    // The first word keeps its case and later ones are capitalised, so SESSION_ID gives SESSIONId.
    // Outer underscores survive, while doubled inner ones collapse.
    const QList<QPair<QString, QString>> cases{
        {"has_reminder", "hasReminder"}, {"hasReminder", "hasReminder"}, {"weekly_limit_reached", "weeklyLimitReached"},
        {"_private_key_", "_privateKey_"}, {"create_date", "createDate"}, {"SESSION_ID", "SESSIONId"},
        {"a__b", "aB"}, {"__", "__"}, {"plain", "plain"},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(backend::camelCaseKey(key), expected) << key.toStdString();
}

TEST(BackendCoding, KeyConversionReachesNestedObjectsButNotValues)
{
    // The value editor_opened has an underscore so that a conversion touching values would show.
    const QJsonObject written{
        {"deviceConfig", QJsonObject{{"formFactor", "desktop"}}},
        {"eventType", "editor_opened"},
        {"list", QJsonArray{QJsonObject{{"sessionId", "x"}}}},
    };
    const QJsonObject wire = backend::convertKeysToSnakeCase(written).toObject();
    EXPECT_EQ(wire, (QJsonObject{{"device_config", QJsonObject{{"form_factor", "desktop"}}},
                                 {"event_type", "editor_opened"},
                                 {"list", QJsonArray{QJsonObject{{"session_id", "x"}}}}}));
    // The round trip holds because no key has an acronym; userID would return as userId.
    EXPECT_EQ(backend::convertKeysFromSnakeCase(wire).toObject(), written);
}

TEST(BackendCoding, DatesWithAndWithoutFractionalSeconds)
{
    const QDateTime expected(QDate(2025, 3, 14), QTime(9, 26, 53), QTimeZone::utc());
    EXPECT_EQ(backend::readDate(QJsonValue("2025-03-14T09:26:53Z"), "d"), expected);
    EXPECT_EQ(backend::readDate(QJsonValue("2025-03-14T09:26:53.250Z"), "d"), expected.addMSecs(250));
    EXPECT_EQ(backend::readDate(QJsonValue("2025-03-14T11:26:53+02:00"), "d"), expected);
    // The fraction is cut, not rounded: 53.700 seconds stays 53.
    EXPECT_EQ(backend::dateText(expected.addMSecs(700)), "2025-03-14T09:26:53Z");

    // In turn: no time, another layout, no zone, and a point without digits.
    for (const char* bad : {"2025-03-14", "14.03.2025 09:26", "2025-03-14T09:26:53", "2025-03-14T09:26:53.Z"}) {
        try {
            backend::readDate(QJsonValue(bad), "d");
            ADD_FAILURE() << bad;
        } catch (const json::DecodingError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Cannot decode date: ") + bad);
        }
    }
    EXPECT_THROW(backend::readDate(QJsonValue(1700000000), "d"), json::DecodingError);
}
