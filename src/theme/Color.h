#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

namespace ovrin {

// Conversions for the colour values that views draw with (QColor).
class Color {
public:
    Color() = delete;

    // Colours written as text in view code; never fails. Eight characters give
    // alpha + RGB, six RGB, three a short RGB form; any other length gives black.
    static QColor fromHex(const QString& text);

    // Relative luminance (WCAG); 0.5 for a colour that cannot be taken apart.
    static double luminance(const QColor& color);
    // The WCAG contrast ratio of two colours, from 1 (alike) to 21 (black on white).
    static double contrastRatio(const QColor& a, const QColor& b);
    // The colour with RGB components: an extended colour as it is (its components may lie
    // outside 0 to 1), any other colour model converted to sRGB.
    static QColor rgbComponents(const QColor& color);

    // What a person calls the colour, from its hue and lightness: "dark blue", "light gray",
    // "orange". A dozen hue names and dark and light say it; it is read out, not shown.
    static QString spokenName(const QColor& color);

    static QColor scarlet();
    static QColor greenYellow();
    static QColor dimGray();

    // A colour as one opaque data value. decode throws json::DecodingError on data
    // that holds no colour.
    static QByteArray encode(const QColor& color);
    static QColor decode(const QByteArray& data);
};

namespace hex {
// Reads an unsigned 64-bit hexadecimal number at the start of the text the way a text
// scanner does: leading white space skipped, an optional "0x", then digits. Nothing
// readable gives 0 (and `digitsRead`, when given, tells it from a read 0); too many digits
// give all bits set.
quint64 scanNumber(const QString& text, bool* digitsRead = nullptr);
} // namespace hex

} // namespace ovrin
