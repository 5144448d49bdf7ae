#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// Which list of the feedback board an item belongs to.
enum class FeedbackType { bugs = 0, features = 1 };

// The progress of a board item; its raw value is also its label.
class FeedbackStatus {
public:
    enum Value : quint8 { planned, inProgress, shipped };

    constexpr FeedbackStatus(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    // Exactly "Planned", "In Progress" or "Shipped".
    static std::optional<FeedbackStatus> fromRawValue(const QString& raw);
    QString rawValue() const;
    QString symbolName() const;

    friend constexpr bool operator==(FeedbackStatus, FeedbackStatus) = default;

private:
    Value m_value;
};

// One item of the feedback board. Ids are unique within a type only.
struct FeedbackItem {
    int id = 0;
    QString title;
    QString author;
    QString description;
    FeedbackStatus status = FeedbackStatus::planned;
    FeedbackType type = FeedbackType::features;

    friend bool operator==(const FeedbackItem&, const FeedbackItem&) = default;

    // The board, part of the program: nothing of it is fetched or stored.
    static QList<FeedbackItem> board();
};

} // namespace ovrin
