/*
 * Turns colours into numbers, words and bytes, and reads them back from text and bytes. Text goes
 * through trimming and hex::scanNumber, and its visible length then decides how the bits are split
 * into channels. The brightness functions and the spoken name first bring a colour to RGB through
 * rgbComponents, so other colour models are measured alike. Unreadable text still gives a colour,
 * whereas decode throws on data it cannot read. encode and decode form a pair and must keep using
 * the same stream version.
 */
#include "theme/Color.h"

#include "platform/Json.h"

#include <QDataStream>
#include <QIODevice>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovrin {

namespace hex {

namespace {
// Gives -1 for a character that is no hex digit, which is how scanNumber finds the end of the
// number. Only ASCII digits match; digits of other scripts do not.
int digitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}
} // namespace

quint64 scanNumber(const QString& text, bool* digitsRead)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    // The prefix is skipped only if a hex digit follows it. In "0xg" the "0" is therefore read as
    // the number itself and reading stops at the "x".
    if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')
        && digitValue(text[i + 2]) >= 0)
        i += 2;
    quint64 value = 0;
    bool overflow = false;
    const qsizetype firstDigit = i;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i]);
        if (digit < 0)
            break;
        // Tested before the shift: a value with any of its top four bits set would lose them.
        // Leading zeros do no harm, so the test is on the value, not on the count of digits.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            overflow = true;
        value = (value << 4) | quint64(digit);
    }
    if (digitsRead)
        *digitsRead = i > firstDigit;
    return overflow ? std::numeric_limits<quint64>::max() : value;
}

} // namespace hex

namespace {

// Marks count as part of the text, so a combining accent at the end is not cut off its letter.
bool isLetterOrDigit(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// Drops every character that is neither a letter nor a digit from both ends.
QString trimToLettersAndDigits(const QString& text)
{
    // Whole code points, so that a character outside the basic plane is tested as one and not as
    // two surrogates.
    const QList<uint> codePoints = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = codePoints.size();
    while (begin < end && !isLetterOrDigit(codePoints[begin]))
        ++begin;
    // Stopping at begin makes text without any letter or digit come out empty instead of giving a
    // negative length.
    while (end > begin && !isLetterOrDigit(codePoints[end - 1]))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + begin, end - begin);
}

// Characters as a reader sees them (grapheme clusters), not UTF-16 units.
qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// Undoes the sRGB transfer curve, as the weights in luminance apply to linear light: 0.5 becomes
// about 0.214. Negative components of an extended colour take the straight branch, which keeps
// std::pow from a negative base and a NaN result.
double linearised(double component)
{
    return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

} // namespace

QColor Color::fromHex(const QString& text)
{
    const QString trimmed = trimToLettersAndDigits(text);
    const quint64 value = hex::scanNumber(trimmed);
    quint64 a = 255, r = 0, g = 0, b = 0;
    // The length, not the value, selects the layout, since leading zeros vanish in the number:
    // "#0000ff" and "00f" are both blue, but scan as 0xff and 0xf.
    switch (characterCount(trimmed)) {
    case 8:
        a = (value >> 24) & 0xff;
        r = (value >> 16) & 0xff;
        g = (value >> 8) & 0xff;
        b = value & 0xff;
        break;
    case 6:
        r = (value >> 16) & 0xff;
        g = (value >> 8) & 0xff;
        b = value & 0xff;
        break;
    case 3:
        // Multiplying by 17 doubles a hex digit, so 0xf becomes 0xff and 0x8 becomes 0x88. "f80"
        // gives 255, 136, 0, the same as "ff8800".
        r = ((value >> 8) & 0xf) * 17;
        g = ((value >> 4) & 0xf) * 17;
        b = (value & 0xf) * 17;
        break;
    default:
        break;
    }
    return QColor::fromRgbF(float(r / 255.0), float(g / 255.0), float(b / 255.0), float(a / 255.0));
}

double Color::luminance(const QColor& color)
{
    if (!color.isValid())
        return 0.5;
    const QColor rgb = rgbComponents(color);
    return 0.2126 * linearised(rgb.redF()) + 0.7152 * linearised(rgb.greenF()) + 0.0722 * linearised(rgb.blueF());
}

double Color::contrastRatio(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21. Taking
    // the larger luminance on top makes the order of the arguments irrelevant.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor Color::rgbComponents(const QColor& color)
{
    // Colours compare equal only within one colour model, so this holds for an extended
    // colour alone.
    if (color.toExtendedRgb() == color)
        return color;
    return color.toRgb();
}

QString Color::spokenName(const QColor& color)
{
    const QColor hsl = rgbComponents(color).toHsl();
    const double lightness = std::clamp(hsl.lightnessF(), 0.0f, 1.0f);
    const double saturation = std::clamp(hsl.hslSaturationF(), 0.0f, 1.0f);
    // Qt gives -1 as the hue of a colour without one, which the test below sends to the greys
    // before the hue table is searched.
    const int hue = hsl.hslHue();
    // Hardly any colour in it: a grey, named by its lightness alone.
    if (hue < 0 || saturation < 0.15 || lightness < 0.06 || lightness > 0.96) {
        if (lightness < 0.12)
            return QStringLiteral("black");
        if (lightness > 0.92)
            return QStringLiteral("white");
        if (lightness < 0.35)
            return QStringLiteral("dark gray");
        return lightness > 0.7 ? QStringLiteral("light gray") : QStringLiteral("gray");
    }
    // Where each hue name ends, going round the colour wheel from red.
    struct Hue {
        int below;
        const char* name;
    };
    // Red appears twice because it lies on both sides of 0 degrees. Hues end at 359, so the last
    // limit of 361 catches the rest and the search below cannot run off the table. A hue of 30
    // fails 15 and passes 45, giving orange; 340 gives the second red.
    static constexpr Hue hues[] = {{15, "red"},   {45, "orange"}, {70, "yellow"}, {160, "green"}, {195, "cyan"},
                                   {255, "blue"}, {290, "purple"}, {335, "pink"}, {361, "red"}};
    QString name = QString::fromLatin1(std::find_if(std::begin(hues), std::end(hues), [hue](const Hue& h) {
                                           return hue < h.below;
                                       })->name);
    // A dark orange is what people call brown.
    if (name == QLatin1String("orange") && lightness < 0.35)
        return QStringLiteral("brown");
    // Runs after the brown test, so "dark orange" is never returned. Blue at lightness 0.25 is
    // "dark blue", at 0.5 plain "blue" and at 0.8 "light blue".
    if (lightness < 0.3)
        return QStringLiteral("dark ") + name;
    if (lightness > 0.75)
        return QStringLiteral("light ") + name;
    return name;
}

QColor Color::scarlet()
{
    // Built on the first call and copied from then on.
    static const QColor color = QColor::fromRgbF(252 / 255.0f, 25 / 255.0f, 0.0f, 1.0f);
    return color;
}

QColor Color::greenYellow()
{
    static const QColor color = QColor::fromRgbF(173 / 255.0f, 1.0f, 47 / 255.0f, 1.0f);
    return color;
}

QColor Color::dimGray()
{
    static const QColor color = QColor::fromRgbF(105 / 255.0f, 105 / 255.0f, 105 / 255.0f, 1.0f);
    return color;
}

QByteArray Color::encode(const QColor& color)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // Fixes the byte layout, so that data written under one Qt version can be read under another.
    // Changing it here without changing decode would break reading.
    stream.setVersion(QDataStream::Qt_6_4);
    stream << color;
    return data;
}

QColor Color::decode(const QByteArray& data)
{
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_6_4);
    QColor color;
    stream >> color;
    // A short read shows in the status; leftover bytes show only in atEnd, so both are needed to
    // reject data that merely begins like a colour.
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        throw json::DecodingError(QStringLiteral("The data couldn't be read because it isn't a colour."));
    // An archive that holds no colour gives the clear colour.
    return color.isValid() ? color : QColor(Qt::transparent);
}

} // namespace ovrin
