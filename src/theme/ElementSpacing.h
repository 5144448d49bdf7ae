#pragma once

#include <QList>

#include <optional>

namespace ovrin {

// Spacing presets between the content blocks of a slide, in points. Themes store the
// plain number; any other number is a valid (custom) spacing.
class ElementSpacing {
public:
    enum Value : quint8 { small, medium, large, extralarge };

    constexpr ElementSpacing(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<ElementSpacing> allCases() { return {small, medium, large, extralarge}; }
    constexpr double rawValue() const
    {
        switch (m_value) {
        case small: return 24;
        case medium: return 36;
        case large: return 48;
        case extralarge: return 60;
        }
        return 0;
    }
    static std::optional<ElementSpacing> fromRawValue(double number)
    {
        for (const ElementSpacing spacing : allCases()) {
            if (spacing.rawValue() == number)
                return spacing;
        }
        return std::nullopt;
    }

    friend constexpr bool operator==(ElementSpacing, ElementSpacing) = default;

private:
    Value m_value;
};

} // namespace ovrin
