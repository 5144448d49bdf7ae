#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace ovrin {

// The signed-in account as the application keeps it (in the Secret Service and, for display,
// in the defaults). Stored as compact JSON with the field names as keys and `createdAt` as
// seconds since 2001-01-01 00:00:00 UTC.
struct AuthenticatedUser {
    QString id;
    QString email;
    QString name;
    QDateTime createdAt;

    friend bool operator==(const AuthenticatedUser& a, const AuthenticatedUser& b)
    {
        return a.id == b.id && a.email == b.email && a.name == b.name && a.createdAt == b.createdAt;
    }

    QByteArray toStoredJson() const;
    // None when the bytes are not JSON of this shape (all four keys required, others ignored).
    static std::optional<AuthenticatedUser> fromStoredJson(const QByteArray& bytes);
};

} // namespace ovrin
