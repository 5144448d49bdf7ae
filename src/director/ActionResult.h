#pragma once

#include <QJsonObject>
#include <QString>

namespace ovrin {

// What became of an action group. Stored as {"applied":{}}, {"rejected":{}},
// {"autoDiscarded":{}} or {"failed":{"_0":"<why>"}}.
class ActionResult {
public:
    enum class Kind { applied, rejected, autoDiscarded, failed };

    static ActionResult applied() { return ActionResult(Kind::applied); }
    static ActionResult rejected() { return ActionResult(Kind::rejected); }
    static ActionResult autoDiscarded() { return ActionResult(Kind::autoDiscarded); }
    static ActionResult failed(QString reason) { return ActionResult(Kind::failed, std::move(reason)); }

    Kind kind() const { return m_kind; }
    // Why a failed group failed; empty for the other kinds.
    const QString& reason() const { return m_reason; }

    QJsonObject toJson() const;
    static ActionResult fromJson(const QJsonValue& value);

    friend bool operator==(const ActionResult& a, const ActionResult& b);

private:
    explicit ActionResult(Kind kind, QString reason = QString()) : m_kind(kind), m_reason(std::move(reason)) {}

    Kind m_kind;
    QString m_reason;
};

} // namespace ovrin
