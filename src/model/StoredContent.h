#pragma once

#include "model/Presentation.h"

#include <optional>

namespace ovrin {

// True when two presentations store the same content, leaving out only createdAt and
// modifiedAt: every field the package writes, usesAltScheme included. Unlike the model's ==,
// texts compare code unit for code unit, since a canonically equal text is still another
// text on disk. Numbers compare by value, a NaN equal to a NaN, so a value never differs
// from itself. Parts that share their data are equal without being walked, which makes
// comparing an edited copy with its original cheap.
bool sameStoredContent(const Presentation& a, const Presentation& b);

// One value a person edits on its own: a block's text or colour, a table cell, a slide's
// colour, a story block's name.
struct StoredField {
    // The block, slide or story block that holds it.
    QUuid owner;
    QString name;
    bool operator==(const StoredField&) const = default;
};

// The field that alone tells two presentations' stored content apart; none when they store
// the same or differ in more than one field or in anything else (a block added, a style,
// the arrangement, the theme). Both this and sameStoredContent walk one description of the
// stored fields, so they never disagree on what a presentation stores.
std::optional<StoredField> soleChangedField(const Presentation& a, const Presentation& b);

// Whether a block or slide stores what one seen before stored, told without walking a text or a
// table's cells: every stored field the same (walked from the same description), and the very
// same text, rows or blocks, as an edit leaves the untouched ones sharing theirs. What the
// package writer and the thumbnails keep of a block they measured or drew is reused on this.
bool storesAsBefore(const ContentBlock& block, const ContentBlock& before);
bool storesAsBefore(const Slide& slide, const Slide& before);

} // namespace ovrin
