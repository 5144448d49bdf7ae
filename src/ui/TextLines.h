#pragma once

#include <QFont>
#include <QStringList>

namespace ovrin::TextLines {

// The lines a plain text shows wrapped at a width in a font: at most `maxLines`, the last one
// ending in an ellipsis when the text goes on. A word longer than the width breaks anywhere;
// a line break in the text starts a new line.
QStringList wrapped(const QString& text, const QFont& font, double width, int maxLines);

} // namespace ovrin::TextLines
