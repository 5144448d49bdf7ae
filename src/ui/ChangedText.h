#pragma once

#include <optional>

class QPlainTextEdit;
class QString;
class QTextDocument;
class QTextEdit;

namespace ovrin {

// A text changed elsewhere (an undo, a redo, another writer) shown in a plain-text field the
// person may be typing in: only the part that differs is replaced, so the text around it keeps
// its place, and the caret goes where the change was, after what it put in, as after an undo in
// any text field. Where the change could lie in more than one place (" single" taken out of
// "Every single winter" is also "single " one further on), it lies where the caret is: what
// is taken out ends there, what is put in starts there. A field that already shows the text is
// left alone, caret and all.
class ChangedText {
public:
    static void show(QPlainTextEdit* field, const QString& text);
    static void show(QTextEdit* field, const QString& text);

    // The document's side: replaces the part of its text that differs from `text` in one edit,
    // as near `caret` as it can lie, and gives where the caret goes; none when the texts are the
    // same.
    static std::optional<int> replace(QTextDocument& document, const QString& text, int caret);
};

} // namespace ovrin
