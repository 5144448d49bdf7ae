/*
 * Matches the start of a text against a small table of prefixes and returns the style and the
 * remaining text. Blanks around the text are ignored for the match.
 */
#include "editor/MarkdownParser.h"

#include <array>
#include <utility>

namespace ovrin {

namespace {

// Spaces of every kind (the no-break space among them) and tabs; never line breaks.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

const MarkdownParser::Prefixes& MarkdownParser::prefixes()
{
    // Each prefix ends in a space, so "# " does not match "## Plan" and the order cannot change
    // the result.
    static const Prefixes table{{
        {u"# ", BlockType::h1},
        {u"## ", BlockType::h2},
        {u"### ", BlockType::h3},
        {u">> ", BlockType::quote},
        {u"// ", BlockType::presenterNotes},
    }};
    return table;
}

MarkdownParser::Result MarkdownParser::parse(const QString& text) const
{
    // "  ## Plan " gives h2 and "Plan". A lone "# " is trimmed to "#" and stays body.
    const QStringView trimmed = trimmedBlanks(text);
    for (const auto& [prefix, type] : prefixes()) {
        if (trimmed.startsWith(prefix))
            return Result{type, trimmed.sliced(prefix.size()).toString(), true};
    }
    return Result{BlockType::body, text, false};
}

} // namespace ovrin
