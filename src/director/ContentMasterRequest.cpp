/*
 * Copies what one slide request tells the server into plain records, then nests those records into
 * a single JSON object. make() takes the brief first, sends the target block and both neighbours
 * through makeAdjacentBlock, and sends the five text styles through makeTextStyle; toJson() then
 * asks each record for its own part. The finished request holds its own values, so later edits to
 * the presentation do not reach it.
 */
#include "director/ContentMasterRequest.h"

#include "director/DirectorPersonality.h"
#include "model/Presentation.h"
#include "platform/Json.h"

#include <cmath>
#include <limits>

namespace ovrin {

namespace {

// Truncated toward zero; what is not a finite number is 0 and what lies beyond 64 bits is clamped.
qint64 truncatedSize(double size)
{
    // NaN fails both limit comparisons below and would reach the cast, where converting it is
    // undefined. The infinities also end here, as 0 rather than as a clamped limit.
    if (!std::isfinite(size))
        return 0;
    // 2^63 is exactly representable; every double below it converts.
    constexpr double limit = 9223372036854775808.0;
    // Equality counts as too large, because the greatest qint64 is 2^63 - 1.
    if (size >= limit)
        return std::numeric_limits<qint64>::max();
    if (size <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(size);
}

} // namespace

QJsonObject ArcContextCM::toJson() const
{
    return QJsonObject{
        {QStringLiteral("totalStoryBlocks"), totalStoryBlocks},
        {QStringLiteral("totalSlidesGenerated"), totalSlidesGenerated},
        {QStringLiteral("approximateDuration"), approximateDuration},
    };
}

QJsonObject StoryBlockCM::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("type"), type},
        {QStringLiteral("sectionType"), sectionType},
        {QStringLiteral("narrativeRole"), narrativeRole},
        {QStringLiteral("mainIdea"), mainIdea},
    };
}

// A first block with a follower gives an object holding just "next". With no neighbours the object
// is empty, and the request still carries its "adjacentBlocks" key.
QJsonObject AdjacentBlocksCM::toJson() const
{
    QJsonObject object;
    const auto write = [](const AdjacentBlockCM& block) { return block.toJson(); };
    json::setOptional(object, QStringLiteral("previous"), previous, write);
    json::setOptional(object, QStringLiteral("next"), next, write);
    return object;
}

QJsonObject TextStyleCM::toJson() const
{
    return QJsonObject{
        {QStringLiteral("fontSize"), fontSize},
        {QStringLiteral("color"), color},
        {QStringLiteral("altColor"), altColor},
    };
}

QJsonObject ThemeCM::toJson() const
{
    return QJsonObject{
        {QStringLiteral("background"), background},
        {QStringLiteral("altBackground"), altBackground},
        {QStringLiteral("styles"),
         QJsonObject{
             {QStringLiteral("h1"), h1.toJson()},
             {QStringLiteral("h2"), h2.toJson()},
             {QStringLiteral("h3"), h3.toJson()},
             {QStringLiteral("body"), body.toJson()},
             {QStringLiteral("quote"), quote.toJson()},
         }},
    };
}

AdjacentBlockCM ContentMasterRequest::makeAdjacentBlock(const StoryBlock& storyBlock, const Presentation& presentation)
{
    // The values are matched to StoryBlockCM by position and are all strings, so a swapped pair
    // would still compile. The name goes out as "type" and the description as "narrativeRole".
    return AdjacentBlockCM{json::uuidText(storyBlock.id), storyBlock.name,
                           DirectorBrief::sectionTypeOf(presentation, storyBlock.id), storyBlock.description,
                           storyBlock.mainIdea};
}

TextStyleCM ContentMasterRequest::makeTextStyle(BlockType type, const Theme& theme)
{
    auto style = theme.textStyles.constFind(type);
    // A theme with a body style but no h1 answers h1 with body. A theme with neither asks the
    // default theme for h1 again, not for its body.
    if (style == theme.textStyles.constEnd())
        style = theme.textStyles.constFind(BlockType::body);
    if (style == theme.textStyles.constEnd()) {
        // The address comparison ends the recursion: the second call receives the default theme
        // itself and cannot recurse again. This relies on defaultTheme() returning the same object
        // each time.
        const Theme& fallback = Theme::defaultTheme();
        // Every style of the default theme is present.
        if (&theme != &fallback)
            return makeTextStyle(type, fallback);
        return TextStyleCM{};
    }
    // A size of 17.9 is sent as 17.
    return TextStyleCM{truncatedSize(style->fontSize), style->textColor.hexString(), style->altTextColor.hexString()};
}

ContentMasterRequest ContentMasterRequest::make(const StoryBlock& storyBlock, const Presentation& presentation,
                                                const std::optional<StoryBlock>& previous,
                                                const std::optional<StoryBlock>& next)
{
    ContentMasterRequest request;
    request.brief = DirectorBrief::of(presentation);
    // The duration is taken from the brief, so the brief has to be filled before this line.
    request.arcContext = ArcContextCM{qint64(presentation.arc.allBlocks().size()),
                                      qint64(presentation.allSlides().size()), request.brief.duration};
    request.storyBlock = makeAdjacentBlock(storyBlock, presentation);
    if (previous)
        request.adjacentBlocks.previous = makeAdjacentBlock(*previous, presentation);
    if (next)
        request.adjacentBlocks.next = makeAdjacentBlock(*next, presentation);
    const Theme& theme = presentation.theme;
    // The five styles share one type and are matched by position, so their order must follow the
    // fields of ThemeCM.
    request.theme = ThemeCM{theme.backgroundColor.hexString(),  theme.altBackgroundColor.hexString(),
                            makeTextStyle(BlockType::h1, theme), makeTextStyle(BlockType::h2, theme),
                            makeTextStyle(BlockType::h3, theme), makeTextStyle(BlockType::body, theme),
                            makeTextStyle(BlockType::quote, theme)};
    request.personality = DirectorPersonality::stored().wireName();
    return request;
}

QJsonObject ContentMasterRequest::toJson() const
{
    // QJsonObject keeps its keys sorted, so the order written here does not show in the text sent.
    return QJsonObject{
        {QStringLiteral("presentationMeta"), brief.presentationMetaJson()},
        {QStringLiteral("audience"), brief.audienceJson()},
        {QStringLiteral("arcContext"), arcContext.toJson()},
        {QStringLiteral("storyBlock"), storyBlock.toJson()},
        {QStringLiteral("adjacentBlocks"), adjacentBlocks.toJson()},
        {QStringLiteral("theme"), theme.toJson()},
        {QStringLiteral("settings"), QJsonObject{{QStringLiteral("personality"), personality}}},
    };
}

} // namespace ovrin
