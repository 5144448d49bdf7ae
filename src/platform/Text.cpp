#include "platform/Text.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace ovrin::text {

bool canonicallyEqual(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

bool canonicallyEqual(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!canonicallyEqual(a[i], b[i]))
            return false;
    }
    return true;
}

QString normalizedLegacyKey(const QString& name)
{
    const QString lowered = name.trimmed().toLower();
    QString key;
    key.reserve(lowered.size());
    // Walk by code point so letters outside the basic plane are kept whole.
    for (const char32_t c : lowered.toUcs4()) {
        if (QChar::isLetter(c) || QChar::isMark(c) || QChar::isNumber(c))
            key.append(QString::fromUcs4(&c, 1));
    }
    return key;
}

qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString elided(const QString& text, qsizetype maxCharacters)
{
    if (maxCharacters <= 0)
        return text.isEmpty() ? text : QStringLiteral("…");
    if (text.size() <= maxCharacters)
        return text;
    // A character is rarely longer than a few code units; a longer one (a run of combining
    // marks) is cut inside the opening, which still ends on a boundary below.
    const QString opening = text.left(maxCharacters * 8 + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, opening);
    qsizetype kept = 0;
    qsizetype end = 0;
    while (kept < maxCharacters) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++kept;
    }
    if (end >= text.size())
        return text;
    // Leave room for the ellipsis within the limit.
    if (kept == maxCharacters) {
        finder.setPosition(end);
        end = std::max<qsizetype>(0, finder.toPreviousBoundary());
    }
    return text.left(end) + QStringLiteral("…");
}

QString capitalizedWords(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool afterLetter = false;
    for (const QChar c : text) {
        if (c.isLetter()) {
            result.append(afterLetter ? c.toLower() : c.toUpper());
            afterLetter = true;
        } else {
            result.append(c);
            afterLetter = false;
        }
    }
    return result;
}

} // namespace ovrin::text
