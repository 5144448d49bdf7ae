#pragma once

#include <QFont>

namespace ovrin {

// The application's interface font: the shipped Inter at a pixel size and weight, with
// JetBrains Mono as its monospaced design and Nunito as its rounded one.
class SystemFont {
public:
    enum class Design { standard, monospaced, rounded };
    enum class Style { largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote, caption };

    // `size` in device-independent pixels, `weight` 100 to 900.
    static QFont font(double size, int weight = QFont::Normal, Design design = Design::standard);
    static QFont font(Style style);

    static double size(Style style);
    static int weight(Style style);
};

} // namespace ovrin
