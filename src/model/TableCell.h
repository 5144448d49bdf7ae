/*
 * A value type holding one cell's text, compared by canonical Unicode equivalence so differently
 * composed accents can match.
 */
#pragma once

#include "platform/Text.h"

#include <QJsonObject>
#include <QString>

namespace ovrin {

struct TableCell {
    QString content;

    QJsonObject toJson() const;
    static TableCell fromJson(const QJsonValue& value);

    friend bool operator==(const TableCell& a, const TableCell& b) { return text::canonicallyEqual(a.content, b.content); }
};

} // namespace ovrin
