/*
 * Converts a stored colour to and from QColor, hexadecimal text and JSON. Both text readers strip
 * the text, scan it as one number and split that into three bytes; they differ in how strict they
 * are about the input. Colours read from JSON and colours about to be drawn are held to the
 * model's range.
 */
#include "theme/RGBColor.h"

#include "model/ModelRanges.h"
#include "platform/Json.h"
#include "theme/Color.h"

#include <cmath>

namespace ovrin {

std::optional<RGBColor> RGBColor::fromColor(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor rgb = Color::rgbComponents(color);
    return RGBColor{rgb.redF(), rgb.greenF(), rgb.blueF()};
}

QColor RGBColor::color() const
{
    // Drawn within sRGB whatever made it: Qt takes components past 0 to 1 for an extended colour,
    // which a PDF writes as numbers no reader takes.
    RGBColor drawn = *this;
    // Holds the copy, so the stored components stay as they were.
    ModelRanges::hold(drawn);
    return QColor::fromRgbF(float(drawn.red), float(drawn.green), float(drawn.blue), 1.0f);
}

namespace {

int componentByte(double component)
{
    // Truncation towards zero; components outside 0 to 1 (or not finite) are clamped.
    const double scaled = component * 255.0;
    // Must come before the cast, as converting a NaN or a huge double to int is undefined.
    // Infinity gives 0 here, not 255. An ordinary 0.5 scales to 127.5 and ends as 127.
    if (!std::isfinite(scaled) || scaled <= 0)
        return 0;
    if (scaled >= 255)
        return 255;
    return int(scaled);
}

} // namespace

QString RGBColor::hexString() const
{
    return QStringLiteral("#%1%2%3")
        .arg(componentByte(red), 2, 16, QLatin1Char('0'))
        .arg(componentByte(green), 2, 16, QLatin1Char('0'))
        .arg(componentByte(blue), 2, 16, QLatin1Char('0'))
        .toUpper();
}

namespace {

QString withoutHashes(const QString& text)
{
    QString cleaned = text.trimmed();
    cleaned.remove(u'#');
    return cleaned;
}

RGBColor fromNumber(quint64 value)
{
    // The masks drop bits above the lowest 24. FF8000 gives red 1, green 128/255 and blue 0.
    return RGBColor{double((value >> 16) & 0xff) / 255.0, double((value >> 8) & 0xff) / 255.0,
                    double(value & 0xff) / 255.0};
}

} // namespace

RGBColor RGBColor::fromHex(const QString& text)
{
    return fromNumber(hex::scanNumber(withoutHashes(text)));
}

std::optional<RGBColor> RGBColor::fromColorText(const QString& text)
{
    const QString cleaned = withoutHashes(text);
    // Counted after the clean-up, so "#0A84FF" passes while the short form "#FFF" has three
    // characters and is refused.
    if (cleaned.size() != 6)
        return std::nullopt;
    bool digitsRead = false;
    const quint64 value = hex::scanNumber(cleaned, &digitsRead);
    // Tells a zero that was read from nothing read: "000000" is black, text without digits is no
    // colour.
    if (!digitsRead)
        return std::nullopt;
    return fromNumber(value);
}

QJsonObject RGBColor::toJson() const
{
    return QJsonObject{{QStringLiteral("red"), red}, {QStringLiteral("green"), green}, {QStringLiteral("blue"), blue}};
}

RGBColor RGBColor::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("RGBColor"));
    RGBColor color{json::requiredDouble(object, QStringLiteral("red")), json::requiredDouble(object, QStringLiteral("green")),
                   json::requiredDouble(object, QStringLiteral("blue"))};
    ModelRanges::hold(color);
    return color;
}

} // namespace ovrin
