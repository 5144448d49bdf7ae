#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace ovrin {

// The one colour value that is stored: opaque sRGB, components 0 to 1. A colour read is held to
// that range (ModelRanges), and one made otherwise is drawn within it.
struct RGBColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    // The stored form of a colour picked in the interface; none when it has no sRGB form.
    static std::optional<RGBColor> fromColor(const QColor& color);
    // The colour drawn for it: sRGB with opacity 1.
    QColor color() const;

    // "#" and six upper-case hexadecimal digits; each component truncated, not rounded.
    QString hexString() const;
    // Never fails: unreadable text gives black. Only the lowest 24 bits count.
    static RGBColor fromHex(const QString& text);
    // A colour text from outside: trimmed, every "#" dropped, then exactly six characters
    // from which at least one hexadecimal digit reads; none otherwise.
    static std::optional<RGBColor> fromColorText(const QString& text);

    QJsonObject toJson() const;
    static RGBColor fromJson(const QJsonValue& value);

    // Exact component equality (a NaN never equals anything).
    friend bool operator==(const RGBColor&, const RGBColor&) = default;
};

} // namespace ovrin
