#pragma once

#include <QColor>
#include <QList>

namespace ovrin {

// The colour pairs of the library's category badges, top colour first.
enum class PaletteGradients { gold, red, purple };

QList<QColor> colorsOf(PaletteGradients gradient);

} // namespace ovrin
