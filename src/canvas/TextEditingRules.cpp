/*
 * Works out what typing and submitting do to a block's text, on plain strings and without touching
 * a widget. TextContentBlockEditingView passes edits to detectMarkdownPrefix while smart
 * formatting is on, and its submits to submit. No result from the first means the text is stored
 * as typed; none from the second leaves the block as it is.
 */
#include "canvas/TextEditingRules.h"

#include "editor/MarkdownParser.h"

#include <QRegularExpression>

#include <array>
#include <limits>
#include <utility>

namespace ovrin {

namespace {

// Spaces of every kind and tabs; never line breaks.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x0085) || c == QChar(0x2028) || c == QChar(0x2029);
}

QRegularExpression unicodePattern(const char* pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::UseUnicodePropertiesOption);
}

// The text without its last line, as the list's end.
TextEditingRules::Submit endList(QStringList lines)
{
    // Needs a non-empty list; both callers pass two lines or more.
    lines.removeLast();
    return {lines.join(u'\n'), true, false};
}

} // namespace

QStringList TextEditingRules::lines(const QString& text)
{
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i])) {
            result.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // Runs even for empty text or after a final break, so the list has at least one entry and
    // submit can take last().
    result.append(text.mid(start));
    return result;
}

std::optional<TextEditingRules::Prefix> TextEditingRules::detectMarkdownPrefix(const QString& oldText,
                                                                               const QString& newText)
{
    // Only growth that ends in a space counts: deleting back to a space, or putting a marker
    // before existing words, converts nothing.
    if (newText.size() <= oldText.size() || !newText.endsWith(u' '))
        return std::nullopt;
    const QString trimmed = trimmedBlanks(newText);
    for (const auto& [prefix, type] : MarkdownParser::prefixes()) {
        // With a prefix "# ", going from "#" to "# " trims to "#" and slices off one character,
        // leaving empty text.
        if (newText.startsWith(prefix) && !oldText.startsWith(prefix)) {
            // The marker without its trailing space.
            return Prefix{type, trimmedBlanks(QStringView(trimmed).sliced(std::min(prefix.size() - 1, trimmed.size())))};
        }
    }
    return std::nullopt;
}

std::optional<TextEditingRules::Submit> TextEditingRules::submit(const QString& text, qint64 enterBehavior)
{
    static const QRegularExpression bullet = unicodePattern(R"(^(\s*)-\s*(.*)$)");
    static const QRegularExpression numbered = unicodePattern(R"(^(\s*)(\d+)\.\s*(.*)$)");
    const QStringList all = lines(text);
    const QString& last = all.last();

    if (const QRegularExpressionMatch item = bullet.match(last); item.hasMatch()) {
        // "- a" followed by an empty "- " ends the list and keeps "- a"; a lone "- " gets a second
        // bullet instead.
        if (item.capturedView(2).isEmpty() && all.size() >= 2)
            return endList(all);
        qsizetype indent = 0;
        while (indent < last.size() && (last[indent] == u' ' || last[indent] == u'\t'))
            ++indent;
        return Submit{text + u'\n' + last.left(indent) + QStringLiteral("- "), false, true};
    }
    if (const QRegularExpressionMatch item = numbered.match(last); item.hasMatch()) {
        if (item.capturedView(3).isEmpty() && all.size() >= 2)
            return endList(all);
        // Digits of other scripts match \d but are no decimal number to count on from.
        bool ok = false;
        const qint64 number = item.captured(2).toLongLong(&ok, 10);
        // The largest qint64 has no successor, so adding 1 would overflow.
        if (!ok || number == std::numeric_limits<qint64>::max())
            return std::nullopt;
        // "  9. x" is followed by "  10. ", the indent copied from the match.
        return Submit{text + u'\n' + item.captured(1) + QString::number(number + 1) + QStringLiteral(". "), false,
                      true};
    }
    if (enterBehavior == 0)
        return Submit{text, true, false};
    return Submit{text + u'\n', false, true};
}

} // namespace ovrin
