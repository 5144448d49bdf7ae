#pragma once

#include <QFont>
#include <QPointF>
#include <QStringList>

class QPainter;

namespace ovrin::TextLines {

// The lines a plain text shows wrapped at a width in a font: at most `maxLines`, the last one
// ending in an ellipsis when the text goes on. A word longer than the width breaks anywhere;
// a line break in the text starts a new line.
QStringList wrapped(const QString& text, const QFont& font, double width, int maxLines);

// Draws the lines in the painter's font and pen, one under another from `topLeft` down, each
// centred in `width` and a line of the font high, and nothing outside its own line: the marks a
// text stacks above or below its letters (combining marks without end) are cut there, not drawn
// over what lies around the label.
void paintCentred(QPainter& painter, const QStringList& lines, QPointF topLeft, double width);

} // namespace ovrin::TextLines
