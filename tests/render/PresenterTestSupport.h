#pragma once

#include "model/Presentation.h"
#include "model/PredefinedBlockType.h"
#include "model/StoryBlock.h"
#include "model/StorySection.h"
#include "model/StorySectionType.h"

#include "RenderTestSupport.h"

#include <QColor>
#include <QString>

#include <ostream>

// Failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace ovrin::test {

// The background of slide `index` of presentationWith(): a colour of its own for each.
inline QColor slideColor(int index)
{
    return QColor::fromHsv((index * 67) % 360, 200, 220);
}

// `count` slides headed "Slide 1" ... in flat order, spread over two sections and story
// blocks of up to two slides, each on its own background colour.
inline Presentation presentationWith(int count, const QString& title = QStringLiteral("Launch Talk"))
{
    Presentation presentation;
    presentation.id = QUuid::createUuid();
    presentation.title = title;
    presentation.theme = probeTheme();
    const QList<StorySectionType> types = StorySectionType::allCases();
    presentation.arc.sections = {StorySection{QUuid::createUuid(), types.at(0), {}},
                                 StorySection{QUuid::createUuid(), types.at(1), {}}};
    for (int i = 0; i < count; ++i) {
        StorySection& section = presentation.arc.sections[i < (count + 1) / 2 ? 0 : 1];
        if (section.blocks.isEmpty() || section.blocks.last().slides.size() == 2)
            section.blocks.append(StoryBlock::fromPredefined(PredefinedBlockType::allCases().at(i)));
        Slide slide = slideOf({textBlock(BlockType::h1, QStringLiteral("Slide %1").arg(i + 1))});
        const QColor color = slideColor(i);
        slide.overrideColor = rgb(color.red(), color.green(), color.blue());
        section.blocks.last().slides.append(slide);
    }
    return presentation;
}

} // namespace ovrin::test
