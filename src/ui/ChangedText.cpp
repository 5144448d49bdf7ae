#include "ui/ChangedText.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace ovrin {

namespace {

// Whether a position falls between the two halves of a character beyond the basic plane.
bool splitsAPair(const QString& text, qsizetype position)
{
    return position > 0 && position < text.size() && text[position - 1].isHighSurrogate()
           && text[position].isLowSurrogate();
}

template <class Field>
void showIn(Field* field, const QString& text)
{
    const std::optional<int> caret = ChangedText::replace(*field->document(), text, field->textCursor().position());
    if (!caret)
        return;
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(*caret);
    field->setTextCursor(cursor);
}

} // namespace

void ChangedText::show(QPlainTextEdit* field, const QString& text) { showIn(field, text); }

void ChangedText::show(QTextEdit* field, const QString& text) { showIn(field, text); }

std::optional<int> ChangedText::replace(QTextDocument& document, const QString& text, int caret)
{
    // A paragraph of the document is one position, as its line break is one character.
    const QString old = document.toPlainText();
    if (old == text)
        return std::nullopt;
    const qsizetype shorter = std::min(old.size(), text.size());
    const auto sameAtStart = [&](qsizetype most) {
        qsizetype same = 0;
        while (same < most && old[same] == text[same])
            ++same;
        return same;
    };
    const auto sameAtEnd = [&](qsizetype most) {
        qsizetype same = 0;
        while (same < most && old[old.size() - 1 - same] == text[text.size() - 1 - same])
            ++same;
        return same;
    };
    // The change as far on as it can lie, and as far back; it may start anywhere between, the
    // same length whichever.
    const qsizetype latest = sameAtStart(shorter);
    const qsizetype earliest = sameAtStart(shorter - sameAtEnd(shorter));
    qsizetype taken = old.size() - latest - sameAtEnd(shorter - latest);
    qsizetype put = text.size() - old.size() + taken;
    qsizetype start = std::clamp<qsizetype>(caret - taken, earliest, latest);
    // A character whose halves the change would part is taken in whole, in both texts alike.
    if (splitsAPair(old, start)) {
        --start;
        ++taken;
        ++put;
    }
    if (splitsAPair(old, start + taken)) {
        ++taken;
        ++put;
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + taken), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(start, put));
    cursor.endEditBlock();
    return int(start + put);
}

} // namespace ovrin
