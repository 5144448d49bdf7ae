/*
 * Gathers what the polisher service is told with each request and writes it as JSON.
 * PolisherRequest::make copies the context out of the presentation into plain records, and toJson
 * later turns those records into objects, so a built request no longer depends on the
 * presentation. SlideWindowDTO serves twice: for the slides around the selected one, and for the
 * answers to context tool calls.
 */
#include "director/PolisherRequest.h"

#include "director/ActionCoding.h"
#include "director/DirectorInterventionLevel.h"
#include "director/DirectorPersonality.h"
#include "model/Presentation.h"
#include "platform/Json.h"

#include <QJsonArray>

#include <algorithm>

namespace ovrin {

namespace {

// Leaves the text as it is; json::setOptional wants a conversion, and a string needs none.
QString asText(const QString& text)
{
    return text;
}

} // namespace

QJsonObject NavigationDTO::toJson() const
{
    return QJsonObject{
        {QStringLiteral("currentSlideIndex"), currentSlideIndex},
        {QStringLiteral("totalSlides"), totalSlides},
        {QStringLiteral("windowStart"), windowStart},
        {QStringLiteral("windowEnd"), windowEnd},
    };
}

ContentBlockDTO ContentBlockDTO::of(const ContentBlock& block)
{
    // Content starts as none and is filled in only for a text block, so other kinds are described
    // by id, type and alignment alone.
    ContentBlockDTO record{json::uuidText(block.id()), block.type().text(), block.contentAlignment().text(), std::nullopt};
    if (const TextBlock* text = block.textBlock())
        record.content = text->content;
    return record;
}

QJsonObject ContentBlockDTO::toJson() const
{
    QJsonObject object{
        {QStringLiteral("blockId"), blockId},
        {QStringLiteral("type"), type},
        {QStringLiteral("contentAlignment"), contentAlignment},
    };
    json::setOptional(object, QStringLiteral("content"), content, asText);
    return object;
}

// The index is the caller's and is not checked against the slide. Callers here pass the position
// in the flat list of all slides, which is also what a context call asks by.
SlideWindowDTO SlideWindowDTO::of(const Slide& slide, qint64 index)
{
    SlideWindowDTO record{json::uuidText(slide.id), index, {}};
    record.blocks.reserve(slide.blocks.size());
    for (const ContentBlock& block : slide.blocks)
        record.blocks.append(ContentBlockDTO::of(block));
    return record;
}

QJsonObject SlideWindowDTO::toJson() const
{
    return QJsonObject{
        {QStringLiteral("slideId"), slideId},
        {QStringLiteral("index"), index},
        {QStringLiteral("blocks"), actioncoding::arrayOf(blocks)},
    };
}

QJsonObject StoryBlockContextDTO::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("sectionType"), sectionType},
        {QStringLiteral("mainIdea"), mainIdea},
    };
}

QJsonObject PolisherSettingsDTO::toJson() const
{
    return QJsonObject{
        {QStringLiteral("personality"), personality},
        {QStringLiteral("interventionLevel"), interventionLevel},
    };
}

QJsonObject ToolOutputDTO::toJson() const
{
    return QJsonObject{{QStringLiteral("call_id"), callId}, {QStringLiteral("output"), output}};
}

SlidesWindow PolisherRequest::makeSlidesWindow(const Presentation& presentation, qint64 currentSlideIndex)
{
    const QList<Slide> slides = presentation.allSlides();
    SlidesWindow window;
    // Leaves early because the last index would be -1, and clamping to a range whose end lies
    // before its start is undefined.
    if (slides.isEmpty())
        return window;
    const qint64 last = slides.size() - 1;
    const qint64 i = std::clamp<qint64>(currentSlideIndex, 0, last);
    // Up to two slides on each side, cut at the ends of the deck and not made up on the other
    // side. Of 10 slides, index 5 gives 3 to 7, index 0 gives 0 to 2, and index 9 gives 7 to 9.
    // Both ends are included.
    window.windowStart = std::max<qint64>(0, i - 2);
    window.windowEnd = std::min(i + 2, last);
    for (qint64 index = window.windowStart; index <= window.windowEnd; ++index)
        window.slides.append(SlideWindowDTO::of(slides[index], index));
    return window;
}

PolisherRequest PolisherRequest::make(const QString& prompt, const Presentation& presentation,
                                      const StoryBlock& storyBlock, qint64 currentSlideIndex,
                                      const std::optional<QUuid>& selectedBlockId,
                                      const std::optional<QString>& conversationId,
                                      const std::optional<QList<ToolOutputDTO>>& toolOutputs)
{
    SlidesWindow window = makeSlidesWindow(presentation, currentSlideIndex);
    PolisherRequest request;
    // The current index goes out as it was given, while the window is built around the clamped
    // one. Index 12 of 10 slides is sent as 12 with the window 7 to 9.
    request.navigation = NavigationDTO{currentSlideIndex, qint64(presentation.allSlides().size()), window.windowStart,
                                      window.windowEnd};
    request.brief = DirectorBrief::of(presentation);
    request.storyBlockContext = StoryBlockContextDTO{json::uuidText(storyBlock.id), storyBlock.name,
                                                     DirectorBrief::sectionTypeOf(presentation, storyBlock.id), storyBlock.mainIdea};
    request.slidesWindow = std::move(window.slides);
    if (selectedBlockId)
        request.selectedBlockId = json::uuidText(*selectedBlockId);
    // Asked for on each call instead of being handed in, so callers need not know about these
    // settings.
    request.settings = PolisherSettingsDTO{DirectorPersonality::stored().wireName(),
                                           DirectorInterventionLevel::stored().wireName()};
    request.prompt = prompt;
    request.conversationId = conversationId;
    request.toolOutputs = toolOutputs;
    return request;
}

QJsonObject PolisherRequest::toJson() const
{
    // The brief fills two separate keys, presentationMeta and audience. These seven keys are
    // written in every request, so a follow-up round still has a prompt key, with empty text.
    QJsonObject object{
        {QStringLiteral("navigation"), navigation.toJson()},
        {QStringLiteral("presentationMeta"), brief.presentationMetaJson()},
        {QStringLiteral("audience"), brief.audienceJson()},
        {QStringLiteral("storyBlockContext"), storyBlockContext.toJson()},
        {QStringLiteral("slidesWindow"), actioncoding::arrayOf(slidesWindow)},
        {QStringLiteral("settings"), settings.toJson()},
        {QStringLiteral("prompt"), prompt},
    };
    json::setOptional(object, QStringLiteral("selectedBlockId"), selectedBlockId, asText);
    json::setOptional(object, QStringLiteral("conversationId"), conversationId, asText);
    json::setOptional(object, QStringLiteral("toolOutputs"), toolOutputs,
                      [](const QList<ToolOutputDTO>& outputs) { return actioncoding::arrayOf(outputs); });
    return object;
}

} // namespace ovrin
