#pragma once

#include <QList>

#include <optional>

namespace ovrin {

// Margin presets of a theme, in points. Themes store the plain number; any other number
// is a valid (custom) margin.
class ContentMargins {
public:
    enum Value : quint8 { small, medium, large };

    constexpr ContentMargins(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<ContentMargins> allCases() { return {small, medium, large}; }
    constexpr double rawValue() const
    {
        switch (m_value) {
        case small: return 80;
        case medium: return 110;
        case large: return 130;
        }
        return 0;
    }
    static std::optional<ContentMargins> fromRawValue(double number)
    {
        for (const ContentMargins margins : allCases()) {
            if (margins.rawValue() == number)
                return margins;
        }
        return std::nullopt;
    }

    friend constexpr bool operator==(ContentMargins, ContentMargins) = default;

private:
    Value m_value;
};

} // namespace ovrin
