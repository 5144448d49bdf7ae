/*
 * Reads and writes a table cell as a JSON object whose one entry, the content string, is required.
 */
#include "model/TableCell.h"

#include "platform/Json.h"

namespace ovrin {

QJsonObject TableCell::toJson() const
{
    return QJsonObject{{QStringLiteral("content"), content}};
}

TableCell TableCell::fromJson(const QJsonValue& value)
{
    return TableCell{json::requiredString(json::toObject(value, QStringLiteral("TableCell")), QStringLiteral("content"))};
}

} // namespace ovrin
