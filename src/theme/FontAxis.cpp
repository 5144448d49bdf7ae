/*
 * Converts axis names and tags between text and numbers, and hashes axes consistently with their
 * equality. One table of registered tags serves both directions of the name conversion, and
 * whatever it does not hold is carried as custom text.
 */
#include "theme/FontAxis.h"

#include <QTextBoundaryFinder>

namespace ovrin {

namespace {

struct Registered {
    FontAxis::Name::Kind kind;
    const char* tag;
};
const Registered registered[] = {
    {FontAxis::Name::italic, "ital"},      {FontAxis::Name::opticalSize, "opsz"},
    {FontAxis::Name::slant, "slnt"},       {FontAxis::Name::weight, "wght"},
    {FontAxis::Name::width, "wdth"},
};

// 0.0 and -0.0 compare equal, so axes holding either must hash alike; both leave here as 0.0.
double unsignedZero(double value) { return value == 0 ? 0.0 : value; }

} // namespace

FontAxis::Name FontAxis::Name::makeCustom(const QString& text) { return Name(custom, text); }

FontAxis::Name FontAxis::Name::fromText(const QString& text)
{
    for (const Registered& entry : registered) {
        if (text == QLatin1String(entry.tag))
            return Name(entry.kind);
    }
    return makeCustom(text);
}

QString FontAxis::Name::text() const
{
    // The table has no entry for custom, so a custom name falls through to its own text.
    for (const Registered& entry : registered) {
        if (entry.kind == m_kind)
            return QString::fromLatin1(entry.tag);
    }
    return m_custom;
}

size_t FontAxis::Name::hash(size_t seed) const
{
    // The position among the five registered names, or 5 and the text of a custom one.
    if (m_kind == custom)
        return qHashMulti(seed, 5, m_custom);
    return ::qHash(int(m_kind) - 1, seed);
}

quint32 FontAxis::tagNumber(const QString& text)
{
    quint32 number = 0;
    // Characters are user-perceived characters: a letter with a combining mark is not ASCII.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const QStringView character = QStringView(text).mid(start, end - start);
        start = end;
        int code = -1;
        // CR LF forms one cluster of two units, which the single-unit test below would reject.
        if (character == u"\r\n")
            code = 10;
        else if (character.size() == 1 && character.front().unicode() < 128)
            code = character.front().unicode();
        // Skipped characters take up no byte. Each accepted one moves the others up by eight bits,
        // and unsigned arithmetic drops what passes 32: "wght" gives 0x77676874, and so does
        // "awght".
        if (code >= 0)
            number = number * 256 + quint32(code);
    }
    return number;
}

QString FontAxis::tagText(quint32 tag)
{
    QString text;
    // Zero bytes become null characters rather than being left out, so the text has four
    // characters for any tag.
    for (int shift = 24; shift >= 0; shift -= 8)
        text.append(QChar(char16_t((tag >> shift) & 0xff)));
    return text;
}

size_t FontAxis::hash(size_t seed) const
{
    return qHashMulti(seed, id, name, description, unsignedZero(minimumValue), unsignedZero(maximumValue),
                      unsignedZero(defaultValue));
}

} // namespace ovrin
