#pragma once

#include "model/ContentArrangement.h"
#include "model/ContentBlock.h"
#include "theme/RGBColor.h"

#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <optional>

namespace ovrin {

// One page of a talk: a vertical stack of content blocks.
struct Slide {
    QUuid id;
    QList<ContentBlock> blocks;
    ContentArrangement contentArrangement;
    // Background in place of the theme's; none means the background of the slide's scheme.
    std::optional<RGBColor> overrideColor;
    // Drawn with the theme's alternative colour scheme.
    bool usesAltScheme = false;

    // An empty block list is replaced by the default blocks, so a new slide is never empty.
    explicit Slide(QUuid id = QUuid::createUuid(), QList<ContentBlock> blocks = {},
                   ContentArrangement contentArrangement = ContentArrangement::top,
                   std::optional<RGBColor> overrideColor = std::nullopt, bool usesAltScheme = false);

    // A heading and a body text, each with a fresh id.
    static QList<ContentBlock> defaultBlocks();

    // Each block travels as a SerializedBlock. Reading leaves out blocks whose data do
    // not decode as their kind, and does not add default blocks.
    QJsonObject toJson() const;
    static Slide fromJson(const QJsonValue& value);

    // usesAltScheme takes no part.
    friend bool operator==(const Slide& a, const Slide& b);

private:
    struct Unfilled {};
    Slide(Unfilled, QUuid id, ContentArrangement contentArrangement, std::optional<RGBColor> overrideColor,
          bool usesAltScheme);
};

} // namespace ovrin
