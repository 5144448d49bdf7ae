#pragma once

#include "model/BlockType.h"

#include <QString>

#include <optional>

namespace ovrin {

// What typing and Return do in a text block on the canvas, decided without widgets: a
// line prefix typed at the start ("# ", ">> " ...) picks the block's style, and Return
// continues a bullet or numbered list, ends it on an empty item, or starts a new block.
class TextEditingRules {
public:
    struct Prefix {
        BlockType type = BlockType::body;
        QString text;

        friend bool operator==(const Prefix&, const Prefix&) = default;
    };

    // A prefix that the edit from `oldText` to `newText` has just completed: the text grew,
    // ends with a space, and begins with a prefix that the old text did not begin with.
    static std::optional<Prefix> detectMarkdownPrefix(const QString& oldText, const QString& newText);

    struct Submit {
        // The field's text afterwards.
        QString text;
        // Add an empty body block after this one, which takes the keyboard.
        bool addBlockAfter = false;
        // Give the keyboard back to this field.
        bool refocus = false;

        friend bool operator==(const Submit&, const Submit&) = default;
    };

    // Return pressed in a field holding `text`; only its last line counts. None when Return
    // does nothing: a numbered item whose number cannot be read or has no successor.
    // `enterBehavior` 0 starts a new block outside lists, any other value adds a line break.
    static std::optional<Submit> submit(const QString& text, qint64 enterBehavior);

    // The text split at every line break (LF, CR, NEL, LS, PS).
    static QStringList lines(const QString& text);
};

} // namespace ovrin
