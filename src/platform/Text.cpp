#include "platform/Text.h"

#include <QTextBoundaryFinder>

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
