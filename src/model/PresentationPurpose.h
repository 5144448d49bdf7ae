#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// What a talk should achieve. Stored as its text value, which is also its label.
class PresentationPurpose {
public:
    enum Value : quint8 { motivate, educate, train, sell, raiseMoney, persuade, entertain, report, pitchIdea, recruit, update_Status, other };

    constexpr PresentationPurpose() = default;
    constexpr PresentationPurpose(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<PresentationPurpose> allCases();
    // Exact, case-sensitive match of a text value.
    static std::optional<PresentationPurpose> fromText(const QString& text);
    QString text() const;

    QJsonValue toJson() const { return text(); }
    static PresentationPurpose fromJson(const QJsonValue& value);

    friend constexpr bool operator==(PresentationPurpose, PresentationPurpose) = default;
    friend constexpr auto operator<=>(PresentationPurpose, PresentationPurpose) = default;
    friend size_t qHash(PresentationPurpose v, size_t seed = 0) noexcept { return ::qHash(int(v.m_value), seed); }

private:
    Value m_value = motivate;
};

} // namespace ovrin
