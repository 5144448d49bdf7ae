#pragma once

#include <QString>
#include <QStringList>

namespace ovrin::text {

// Equality under Unicode canonical equivalence: a precomposed letter equals
// its decomposed form ("é" == "e" + U+0301).
bool canonicallyEqual(const QString& a, const QString& b);
bool canonicallyEqual(const QStringList& a, const QStringList& b);

// The key older stored names are compared by: trimmed, lower-cased, and only
// letters, combining marks and digits kept ("Call-to-Action" -> "calltoaction").
QString normalizedLegacyKey(const QString& name);

// The number of user-perceived characters (grapheme clusters): an accented letter written
// with a combining mark, or an emoji made of several code points, counts once.
qsizetype graphemeCount(const QString& text);

// Each word capitalised: a letter that follows a non-letter (or starts the text) upper-cased,
// every other letter lower-cased ("outcome-focused" -> "Outcome-Focused").
QString capitalizedWords(const QString& text);

// The most characters a text from a file shows where the program names it (a window title,
// a menu, an alert, a card, a tooltip).
inline constexpr qsizetype kShownTextLength = 200;

// The text cut to at most `maxCharacters` user-perceived characters, with "…" in place of
// the rest. Only the opening of the text is looked at, so a text of any length costs
// what the kept part does.
QString elided(const QString& text, qsizetype maxCharacters = kShownTextLength);

} // namespace ovrin::text
