/*
 * Reads the system's display name and the application's version anew on each call, and lays them
 * out as JSON beside the platform and form factor, which keep their defaults from the struct.
 */
#include "backend/DeviceConfig.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace ovrin {

DeviceConfig DeviceConfig::current()
{
    DeviceConfig config;
    config.osVersion = QSysInfo::prettyProductName();
    const QString version = QCoreApplication::applicationVersion();
    config.appVersion = version.isEmpty() ? QStringLiteral("1.0") : version;
    return config;
}

QJsonObject DeviceConfig::toJson() const
{
    return QJsonObject{
        {QStringLiteral("platform"), platform},
        {QStringLiteral("formFactor"), formFactor},
        {QStringLiteral("osVersion"), osVersion},
        {QStringLiteral("appVersion"), appVersion},
    };
}

} // namespace ovrin
