#pragma once

#include "director/DirectorBrief.h"
#include "model/BlockType.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace ovrin {

struct Presentation;
struct StoryBlock;
struct Theme;

// The records of a request for one story block's slides. Keys are the field names; an absent
// optional is left out, never written as null.

struct ArcContextCM {
    qint64 totalStoryBlocks = 0;
    // Every slide of the presentation, the target block's present ones included.
    qint64 totalSlidesGenerated = 0;
    QString approximateDuration;

    QJsonObject toJson() const;
};

// A story block as the content master sees it; the same five texts describe its neighbours.
struct StoryBlockCM {
    QString id;
    // The block's name.
    QString type;
    // The lower-cased kind of the section holding the block; "core" when none holds it.
    QString sectionType;
    // The block's description.
    QString narrativeRole;
    QString mainIdea;

    QJsonObject toJson() const;
};
using AdjacentBlockCM = StoryBlockCM;

struct AdjacentBlocksCM {
    std::optional<AdjacentBlockCM> previous;
    std::optional<AdjacentBlockCM> next;

    QJsonObject toJson() const;
};

struct TextStyleCM {
    // Truncated toward zero.
    qint64 fontSize = 0;
    QString color;
    QString altColor;

    QJsonObject toJson() const;
};

struct ThemeCM {
    QString background;
    QString altBackground;
    // Sent as "styles": {"h1", "h2", "h3", "body", "quote"}.
    TextStyleCM h1;
    TextStyleCM h2;
    TextStyleCM h3;
    TextStyleCM body;
    TextStyleCM quote;

    QJsonObject toJson() const;
};

// One request body of the content master.
struct ContentMasterRequest {
    // Sent as "presentationMeta" and "audience".
    DirectorBrief brief;
    ArcContextCM arcContext;
    StoryBlockCM storyBlock;
    AdjacentBlocksCM adjacentBlocks;
    ThemeCM theme;
    // Sent as "settings": {"personality"}.
    QString personality;

    // Reads the presentation and the stored personality at this moment; changes nothing. The
    // blocks' texts are those of the values passed; only their section is looked up.
    static ContentMasterRequest make(const StoryBlock& storyBlock, const Presentation& presentation,
                                     const std::optional<StoryBlock>& previous, const std::optional<StoryBlock>& next);
    static AdjacentBlockCM makeAdjacentBlock(const StoryBlock& storyBlock, const Presentation& presentation);
    // The theme's style for the type, else its body style, else the default theme's style for
    // the type, so every request is defined.
    static TextStyleCM makeTextStyle(BlockType type, const Theme& theme);

    QJsonObject toJson() const;
};

} // namespace ovrin
