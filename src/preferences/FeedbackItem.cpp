/*
 * Holds the built-in feedback board and the tables that give each status its text and its symbol
 * name.
 */
#include "preferences/FeedbackItem.h"

#include <iterator>

namespace ovrin {

namespace {

// Both tables are indexed by FeedbackStatus::Value and must keep its order: inProgress is 1,
// giving "In Progress" and the half-filled circle.
const char* const rawValues[] = {"Planned", "In Progress", "Shipped"};
const char* const symbols[] = {"circle", "circle.bottomhalf.filled", "circle.fill"};

} // namespace

std::optional<FeedbackStatus> FeedbackStatus::fromRawValue(const QString& raw)
{
    for (std::size_t i = 0; i < std::size(rawValues); ++i) {
        // The comparison is exact, case included: "Shipped" matches at index 2, while "shipped"
        // falls through to nullopt.
        if (raw == QLatin1String(rawValues[i]))
            return FeedbackStatus(Value(i));
    }
    return std::nullopt;
}

QString FeedbackStatus::rawValue() const
{
    return QString::fromLatin1(rawValues[m_value]);
}

QString FeedbackStatus::symbolName() const
{
    return QString::fromLatin1(symbols[m_value]);
}

// The order here is the order within each list. Id 3 occurs twice, once as a feature and once as a
// bug, so an id alone does not identify an item.
QList<FeedbackItem> FeedbackItem::board()
{
    const QString team = QStringLiteral("Ovrin Team");
    return {
        {1, QStringLiteral("Add Table Blocks"), team, QStringLiteral("Make it possible to create and edit text tables in slides."),
         FeedbackStatus::shipped, FeedbackType::features},
        {2, QStringLiteral("Add Chart Blocks"), team, QStringLiteral("Make it possible to create and edit charts in slides."),
         FeedbackStatus::planned, FeedbackType::features},
        {3, QStringLiteral("Drop Materials"), team, QStringLiteral("Import your files, decks and documents when making an arc"),
         FeedbackStatus::inProgress, FeedbackType::features},
        {3, QStringLiteral("Idea Dump failing"), team, QStringLiteral("Server refusing connection seemingly random"),
         FeedbackStatus::planned, FeedbackType::bugs},
    };
}

} // namespace ovrin
