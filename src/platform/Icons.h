#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>

namespace ovrin {

// Symbol images by name ("square.and.arrow.up"), drawn from the bundled icon set. One table
// maps every symbol name the application uses to an icon; a ".fill" name takes the filled
// form. An unknown name draws a visible stand-in (a crossed square) instead of nothing.
class Icons {
public:
    // Stroke weight of the drawn symbol: regular, or bold for semibold text and heavier.
    enum class Weight { regular, bold };

    // In the palette's text colour (read when drawn), dimmed when the icon is disabled.
    static QIcon symbol(const QString& name, Weight weight = Weight::regular);
    // In a fixed colour, dimmed when disabled.
    static QIcon symbol(const QString& name, const QColor& colour, Weight weight = Weight::regular);

    // The symbol beside text of a font size (pixels), at the screen's pixel ratio.
    static QPixmap pixmap(const QString& name, double fontSize, const QColor& colour,
                          Weight weight = Weight::regular, double devicePixelRatio = 0);
    // The same as an image (safe on any thread); `pixelSize` is the edge in device pixels.
    static QImage image(const QString& name, int pixelSize, const QColor& colour, Weight weight = Weight::regular);
    // An <img> element for a rich-text line at a font size.
    static QString inlineHtml(const QString& name, double fontSize, const QColor& colour,
                              Weight weight = Weight::regular);

    // The edge of the symbol's square beside text of a font size.
    static int iconSize(double fontSize);
    // The weight that goes with a font weight (100 to 900).
    static Weight weightFor(int fontWeight);

    static bool hasSymbol(const QString& name);
    // The symbol name of an icon made by symbol(), so a style can draw it in a colour of its
    // own (a white label on an accent fill); none for any other icon.
    static std::optional<QString> symbolName(const QIcon& icon);
    // Every symbol name of the table, in its order.
    static QStringList names();
    // Every file a symbol of the table (or the placeholder) may be drawn from, once each:
    // what the build stages and installs.
    static QStringList files();
};

} // namespace ovrin
