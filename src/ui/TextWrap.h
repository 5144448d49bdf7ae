#pragma once

#include <QList>
#include <QString>
#include <QTextOption>

class QPlainTextEdit;
class QTextEdit;
class QTextLayout;

// How the lines of a presentation's text break. The slide, its thumbnails, the presenter, the
// PDF and the canvas all break a text the same way, so each shows the lines the others do.
namespace ovrin::TextWrap {

// Between words, a word longer than a line broken where the line ends. Looking for a break
// between words, Qt goes through the whole rest of a word for each line it makes of it, a time
// that grows with the square of the word: seconds for 65,536 characters. So a run of more than
// longestRun characters with no place to break between words is broken anywhere, and only that
// run: the words around it keep their breaks. No word of a language comes near that length, and
// a web address breaks at its slashes.
constexpr qsizetype longestRun = 256;

// A run of more than longestRun characters with no place to break a line: [start, end) in the
// text, the blank or line break it ends with no part of it.
struct Run {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const Run&) const = default;
};
// The long runs of a text, in order.
QList<Run> longRuns(QStringView text);

// Lays out the whole text of `layout` (its text, font and option set) in lines `width` wide,
// one under the other from the top, breaking as described above; gives the lines' height.
double layOut(QTextLayout& layout, double width);

// An edit lays out all its paragraphs with one wrap mode (Qt has no other), so an edit breaks
// its whole text anywhere while a paragraph of it holds a long run: what mode() gives, and what
// an edit's measure in a QTextDocument takes.
QTextOption::WrapMode mode(QStringView text);

// Keeps the edit's wrap mode at mode() of its text: set at once, then again as the text
// changes, before the change is laid out. A change looks again only at the paragraphs it
// touched: what each paragraph holds is kept with it.
void follow(QTextEdit* edit);
void follow(QPlainTextEdit* edit);

// How many characters the edits that follow their text have looked through for long runs, all
// together, since the process started: what their changes have cost.
qsizetype scannedCharacters();

} // namespace ovrin::TextWrap
