#pragma once

#include "director/DirectorBrief.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

class ContentBlock;
struct Presentation;
struct Slide;
struct StoryBlock;

// The records of one message to the slides polisher. Keys are the field names; an absent
// optional is left out, never written as null.

// Where the user stands in the flat slide list.
struct NavigationDTO {
    // As the caller passed it, not clamped.
    qint64 currentSlideIndex = 0;
    qint64 totalSlides = 0;
    // Flat indices of the window's first and last slide; 0 and 0 without slides.
    qint64 windowStart = 0;
    qint64 windowEnd = 0;

    QJsonObject toJson() const;
};

// One content block as the polisher sees it; only a text block carries its text.
struct ContentBlockDTO {
    QString blockId;
    QString type;
    QString contentAlignment;
    std::optional<QString> content;

    static ContentBlockDTO of(const ContentBlock& block);
    QJsonObject toJson() const;
};

// One slide with its flat index in the whole presentation.
struct SlideWindowDTO {
    QString slideId;
    qint64 index = 0;
    QList<ContentBlockDTO> blocks;

    static SlideWindowDTO of(const Slide& slide, qint64 index);
    QJsonObject toJson() const;
};

// The story block holding the selected slide, as the caller passed it.
struct StoryBlockContextDTO {
    QString id;
    QString name;
    // The lower-cased kind of the section holding the block; "core" when none holds it.
    QString sectionType;
    QString mainIdea;

    QJsonObject toJson() const;
};

struct PolisherSettingsDTO {
    QString personality;
    QString interventionLevel;

    QJsonObject toJson() const;
};

// The answer to one tool call; written with the key "call_id".
struct ToolOutputDTO {
    QString callId;
    // JSON text.
    QString output;

    QJsonObject toJson() const;
    friend bool operator==(const ToolOutputDTO&, const ToolOutputDTO&) = default;
};

// Up to five slides around the selected one.
struct SlidesWindow {
    QList<SlideWindowDTO> slides;
    qint64 windowStart = 0;
    qint64 windowEnd = 0;
};

// One request body of the slides polisher.
struct PolisherRequest {
    NavigationDTO navigation;
    // Sent as "presentationMeta" and "audience".
    DirectorBrief brief;
    StoryBlockContextDTO storyBlockContext;
    QList<SlideWindowDTO> slidesWindow;
    // The focused content block; absent in follow-ups that answer tool calls.
    std::optional<QString> selectedBlockId;
    PolisherSettingsDTO settings;
    // As typed, not trimmed; empty in a follow-up.
    QString prompt;
    std::optional<QString> conversationId;
    // Present (an empty list included) only in a follow-up.
    std::optional<QList<ToolOutputDTO>> toolOutputs;

    // The slides at flat indices i-2 ... i+2 of the index clamped into the presentation.
    static SlidesWindow makeSlidesWindow(const Presentation& presentation, qint64 currentSlideIndex);

    // Reads the presentation and the two Director settings at this moment; changes nothing.
    // `storyBlock` is the caller's copy of the block holding the selected slide.
    static PolisherRequest make(const QString& prompt, const Presentation& presentation, const StoryBlock& storyBlock,
                                qint64 currentSlideIndex, const std::optional<QUuid>& selectedBlockId,
                                const std::optional<QString>& conversationId,
                                const std::optional<QList<ToolOutputDTO>>& toolOutputs);

    QJsonObject toJson() const;
};

} // namespace ovrin
