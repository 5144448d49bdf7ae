#pragma once

#include "model/BlockType.h"
#include "theme/TableStyle.h"
#include "theme/TextStyle.h"
#include "theme/Theme.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace ovrin {

// The thirteen built-in looks. Each is written down once, compactly, and turned into a
// complete Theme on demand; equal cases always give equal themes, which is how the theme
// picker recognises the current one. Stored as its display name.
class PredefinedThemes {
public:
    enum Value : quint8 {
        canvas, paris, lisbon, rome, berlin, tokyo, shanghai, sanFrancisco, rio, zurich,
        istanbul, cairo, copenhagen
    };

    constexpr PredefinedThemes(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<PredefinedThemes> allCases();
    // The display name, which is also the identity and the stored text.
    QString rawValue() const;
    QString id() const { return rawValue(); }
    // Exact, case-sensitive match of a display name.
    static std::optional<PredefinedThemes> fromRawValue(const QString& text);

    // Exactly h1, h2, h3, body and quote.
    QMap<BlockType, TextStyle> textStyles() const;
    TableStyle tableStyle() const;
    Theme theme() const;

    QJsonValue toJson() const { return rawValue(); }
    static PredefinedThemes fromJson(const QJsonValue& value);

    friend constexpr bool operator==(PredefinedThemes, PredefinedThemes) = default;
    friend size_t qHash(PredefinedThemes theme, size_t seed = 0) { return ::qHash(theme.rawValue(), seed); }

private:
    Value m_value;
};

} // namespace ovrin
