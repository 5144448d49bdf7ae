#pragma once

#include <QString>
#include <QTextOption>

class QPlainTextEdit;
class QTextEdit;

// How the lines of a presentation's text break. The slide, its thumbnails, the presenter, the
// PDF and the editing fields all break a text the same way, so each shows the lines the others do.
namespace ovrin::TextWrap {

// Between words, a word longer than a line broken where the line ends; anywhere at all when the
// text holds a run of more than longestRun characters with no place to break between words.
// Looking for a break between words, Qt goes through the whole rest of such a run for each line
// it makes of it, a time that grows with the square of the run: seconds for 65,536 characters.
// No word of a language comes near that length, and a web address breaks at its slashes.
QTextOption::WrapMode mode(const QString& text);
constexpr qsizetype longestRun = 256;
// The flags of QPainter::drawText and QFontMetricsF::boundingRect that come nearest: lines
// broken between words, and anywhere when mode() says so. (They leave a word longer than a line
// whole.)
int flags(const QString& text);

// Keeps the edit's wrap mode at mode() of its text: set at once, then again as the text
// changes, before the change is laid out.
void follow(QTextEdit* edit);
void follow(QPlainTextEdit* edit);

} // namespace ovrin::TextWrap
