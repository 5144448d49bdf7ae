/*
 * Stores a group's outcome as an object whose single key names the kind, and reads it back. The
 * name list is indexed by the Kind value when writing and searched for the position when reading,
 * so list and enum must change together.
 */
#include "director/ActionResult.h"

#include "director/ActionCoding.h"
#include "platform/Text.h"

namespace ovrin {

namespace {
// Case names in Kind order.
const QStringList caseNames{QStringLiteral("applied"), QStringLiteral("rejected"), QStringLiteral("autoDiscarded"),
                            QStringLiteral("failed")};
} // namespace

QJsonObject ActionResult::toJson() const
{
    const QString& name = caseNames[qsizetype(m_kind)];
    if (m_kind == Kind::failed)
        return actioncoding::withPayload(name, m_reason);
    return QJsonObject{{name, QJsonObject()}};
}

ActionResult ActionResult::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("ActionResult"));
    const QString key = actioncoding::caseKey(object, caseNames);
    // caseKey returns only names from the list, so indexOf is never -1; "failed" gives 3, which is
    // Kind::failed.
    const auto kind = Kind(caseNames.indexOf(key));
    if (kind == Kind::failed)
        return failed(json::toString(actioncoding::payload(object, key), QStringLiteral("_0")));
    // A case without payload: its object's contents are not read.
    json::requiredObject(object, key);
    return ActionResult(kind);
}

bool operator==(const ActionResult& a, const ActionResult& b)
{
    return a.m_kind == b.m_kind && text::canonicallyEqual(a.m_reason, b.m_reason);
}

} // namespace ovrin
