/*
 * Builds small slides and a complete presentation in memory for the director tests, with new
 * random ids on each call. Tests change the presentation of a SmallTalk and then reach slides and
 * blocks through its accessors, or list ids to compare the order before and after. The accessors
 * go by fixed positions, so they describe the layout as built and not whatever a test has made of
 * it.
 */
#pragma once

#include "director/AgentAction.h"
#include "model/Presentation.h"

#include <QList>
#include <QUuid>

namespace ovrin::test {

// No colour override is set, so the block takes its colour from the theme unless a test gives it
// one.
inline TextBlock textBlock(const QString& content, BlockType type = BlockType::body)
{
    return TextBlock{QUuid::createUuid(), type, ContentAlignment::leading, content, std::nullopt};
}

inline ImageBlock imageBlock()
{
    return ImageBlock{QUuid::createUuid(), ContentAlignment::center, QStringLiteral("/pictures/a.png"), 300, 4};
}

inline Slide slideOf(QList<ContentBlock> blocks)
{
    return Slide(QUuid::createUuid(), std::move(blocks));
}

// Keeps the order of the slide, so comparing two lists reveals moves as well as added or removed
// blocks.
inline QList<QUuid> blockIds(const Slide& slide)
{
    QList<QUuid> ids;
    for (const ContentBlock& block : slide.blocks)
        ids.append(block.id());
    return ids;
}

inline QList<QUuid> slideIds(const QList<Slide>& slides)
{
    QList<QUuid> ids;
    for (const Slide& slide : slides)
        ids.append(slide.id);
    return ids;
}

// Two sections. The first holds story block "first" with slide "four" (text blocks A, B, C, D)
// and slide "mixed" (a text block and an image block); the second holds story block
// "second" with slide "lone" (one text block) and story block "empty" without slides.
struct SmallTalk {
    Presentation presentation;

    SmallTalk()
    {
        presentation.id = QUuid::createUuid();
        presentation.title = QStringLiteral("Small talk");
        // The kinds are picked by position, so the list of predefined kinds must hold at least
        // twelve entries for indices 0, 10 and 11.
        StoryBlock first = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0]);
        first.id = QUuid::createUuid();
        first.slides = {slideOf({textBlock("A", BlockType::h1), textBlock("B"), textBlock("C"), textBlock("D")}),
                        slideOf({textBlock("Caption"), imageBlock()})};
        StoryBlock second = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[10]);
        second.id = QUuid::createUuid();
        second.slides = {slideOf({textBlock("Lone")})};
        StoryBlock empty = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[11]);
        empty.id = QUuid::createUuid();
        // The sections take copies, so the local blocks have to be finished, with ids and slides,
        // before this point.
        presentation.arc.sections = {
            StorySection{QUuid::createUuid(), StorySectionType::hook, {first}},
            StorySection{QUuid::createUuid(), StorySectionType::stakes, {second, empty}},
        };
    }

    // Returns a reference into the presentation. Replacing or resizing the sections, blocks or
    // slides can leave it dangling, so a test should copy the id it needs before such a change.
    const StoryBlock& first() const { return presentation.arc.sections[0].blocks[0]; }
    const StoryBlock& second() const { return presentation.arc.sections[1].blocks[0]; }
    const StoryBlock& empty() const { return presentation.arc.sections[1].blocks[1]; }
    const Slide& four() const { return first().slides[0]; }
    const Slide& mixed() const { return first().slides[1]; }
    const Slide& lone() const { return second().slides[0]; }
    // Valid for 0 to 3, the texts A to D; the index is not checked here.
    QUuid blockOfFour(int i) const { return four().blocks[i].id(); }
    QUuid imageId() const { return mixed().blocks[1].id(); }
};

} // namespace ovrin::test
