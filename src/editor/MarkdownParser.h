#pragma once

#include "model/BlockType.h"

#include <QString>
#include <QStringView>

#include <array>
#include <utility>

namespace ovrin {

// Recognises the line prefixes that choose a text block's style as it is typed:
// "# ", "## ", "### " for headings, ">> " for a quote and "// " for presenter notes.
class MarkdownParser {
public:
    struct Result {
        BlockType blockType = BlockType::body;
        QString text;
        bool matched = false;

        friend bool operator==(const Result&, const Result&) = default;
    };

    // On a match: the style and the text, trimmed of blanks, without its prefix. Otherwise
    // body and the text exactly as given. Line breaks are not blanks here, so a prefix on a
    // later line never counts.
    Result parse(const QString& text) const;

    // The prefixes and the style each chooses, in the order they are tried.
    using Prefixes = std::array<std::pair<QStringView, BlockType>, 5>;
    static const Prefixes& prefixes();
};

} // namespace ovrin
