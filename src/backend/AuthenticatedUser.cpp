/*
 * Writes the account to compact JSON and reads it back, with the creation time as a number of
 * seconds from a fixed UTC date. Both directions share that date, so changing it would shift every
 * record already stored.
 */
#include "backend/AuthenticatedUser.h"

#include "platform/Json.h"

#include <QJsonObject>
#include <QTimeZone>

namespace ovrin {

namespace {

// The reference date of the stored form.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

} // namespace

QByteArray AuthenticatedUser::toStoredJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("email"), email);
    object.insert(QStringLiteral("name"), name);
    // Dividing by 1000.0 keeps the milliseconds: 1500 ms after the reference date is stored as
    // 1.5.
    object.insert(QStringLiteral("createdAt"), double(referenceDate().msecsTo(createdAt)) / 1000.0);
    return json::compact(object);
}

std::optional<AuthenticatedUser> AuthenticatedUser::fromStoredJson(const QByteArray& bytes)
{
    try {
        const QJsonObject object = json::toObject(json::parse(bytes), QStringLiteral("user"));
        AuthenticatedUser user;
        user.id = json::requiredString(object, QStringLiteral("id"));
        user.email = json::requiredString(object, QStringLiteral("email"));
        user.name = json::requiredString(object, QStringLiteral("name"));
        const double seconds = json::requiredDouble(object, QStringLiteral("createdAt"));
        // Rounds instead of truncating, because a decimal fraction may come back slightly below
        // its value and would lose a millisecond.
        user.createdAt = referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
        return user;
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace ovrin
