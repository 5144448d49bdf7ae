#pragma once

#include "model/Presentation.h"

namespace ovrin::test {

inline TextBlock textBlock(const QString& content, BlockType type = BlockType::body)
{
    return TextBlock{QUuid::createUuid(), type, ContentAlignment::leading, content, std::nullopt};
}

inline Slide textSlide(const QString& content)
{
    return Slide(QUuid::createUuid(), {textBlock(content)});
}

// Three slides in flat order: story block A of the first section holds slide 0 (a text, an
// image and a table) and slide 1; story block B of the second section holds slide 2.
inline Presentation deck()
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Deck");
    p.createdAt = p.modifiedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    StoryBlock a = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0], QStringLiteral("Open"));
    a.id = QUuid::createUuid();
    a.slides = {Slide(QUuid::createUuid(),
                      {textBlock(QStringLiteral("Title"), BlockType::h1),
                       ImageBlock{QUuid::createUuid(), ContentAlignment::center, QStringLiteral("/tmp/a.png"), 300, 8},
                       TableBlock(QUuid::createUuid(), ContentAlignment::leading, 2, true, false)}),
                textSlide(QStringLiteral("Second"))};
    StoryBlock b = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[10], QStringLiteral("Close"));
    b.id = QUuid::createUuid();
    b.slides = {textSlide(QStringLiteral("Third"))};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {a}},
                      StorySection{QUuid::createUuid(), StorySectionType::close, {b}}};
    return p;
}

inline Slide& slideAt(Presentation& p, qsizetype section, qsizetype block, qsizetype slide)
{
    return p.arc.sections[section].blocks[block].slides[slide];
}

} // namespace ovrin::test
