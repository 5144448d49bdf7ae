/*
 * Reads and writes the one-key object that marks a case, with its payload nested under "_0";
 * readers find the key with caseKey first, then pass it to payload.
 */
#include "director/ActionCoding.h"

namespace ovrin::actioncoding {

QString caseKey(const QJsonObject& object, const QStringList& caseNames)
{
    QString found;
    int count = 0;
    for (const QString& name : caseNames) {
        if (object.contains(name)) {
            found = name;
            ++count;
        }
    }
    // An object holding both "applied" and "failed" gives count 2 and throws, so found is never an
    // arbitrary pick.
    if (count != 1)
        throw json::DecodingError(QStringLiteral("Invalid number of keys found, expected one."));
    return found;
}

QJsonObject withPayload(const QString& caseName, const QJsonValue& payload)
{
    return QJsonObject{{caseName, QJsonObject{{QStringLiteral("_0"), payload}}}};
}

QJsonValue payload(const QJsonObject& object, const QString& caseName)
{
    return json::required(json::requiredObject(object, caseName), QStringLiteral("_0"));
}

} // namespace ovrin::actioncoding
