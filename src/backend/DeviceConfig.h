#pragma once

#include <QJsonObject>
#include <QString>

namespace ovrin {

// The machine a sign-in comes from, sent with every verification.
struct DeviceConfig {
    // The backend keys on these two values, so they stay as the service knows them.
    QString platform = QStringLiteral("macOS");
    QString formFactor = QStringLiteral("desktop");
    QString osVersion;
    QString appVersion;

    // This machine now: the running system's display version text and the application's
    // version ("1.0" when the application has none).
    static DeviceConfig current();

    QJsonObject toJson() const;
};

} // namespace ovrin
