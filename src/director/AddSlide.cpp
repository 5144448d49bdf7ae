/*
 * Inserts a carried slide into a story block of a presentation and converts that edit to and from
 * JSON. validate and apply look the story block up by the same id, validate returning the error
 * and apply throwing it before any change is made. The optional neighbour id is only a preference:
 * neither method rejects it when it is unknown.
 */
#include "director/AddSlide.h"

#include "director/ActionEditing.h"
#include "platform/Json.h"

namespace ovrin {

using namespace actionediting;

std::optional<ActionValidationError> AddSlide::validate(const Presentation& presentation) const
{
    if (!presentation.storyBlockPosition(storyBlockId))
        return ActionValidationError::storyBlockNotFound(storyBlockId);
    return std::nullopt;
}

void AddSlide::apply(Presentation& presentation) const
{
    const auto storyBlock = locateStoryBlock(presentation, storyBlockId);
    // Read through as_const so that the list is not detached merely to find the position.
    const QList<Slide>& slides = slidesOf(std::as_const(presentation), storyBlock);
    const qsizetype after = insertAfterSlideId ? indexOfSlide(slides, *insertAfterSlideId) : -1;
    // With three slides, a neighbour at index 0 gives position 1; no neighbour, or one outside
    // this story block, gives 3, the end.
    const qsizetype position = after >= 0 ? after + 1 : slides.size();

    // The slide goes in as carried, own id included; only a text block claiming the image
    // or table kind is made body, since such a block would be read back as another kind.
    Slide inserted = slide;
    for (qsizetype i = 0; i < inserted.blocks.size(); ++i) {
        // The const read avoids detaching the block list for blocks that need no change.
        const TextBlock* text = std::as_const(inserted.blocks)[i].textBlock();
        if (text && !text->type.isText())
            inserted.blocks[i].textBlock()->type = BlockType::body;
    }
    slidesOf(presentation, storyBlock).insert(position, inserted);
}

QJsonObject AddSlide::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("storyBlockId"), json::uuidText(storyBlockId)},
                       {QStringLiteral("slide"), slide.toJson()}};
    json::setOptional(object, QStringLiteral("insertAfterSlideId"), insertAfterSlideId, json::uuidText);
    return object;
}

AddSlide AddSlide::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("AddSlide"));
    return AddSlide{
        json::requiredUuid(object, QStringLiteral("id")),
        json::requiredUuid(object, QStringLiteral("storyBlockId")),
        json::optionalUuid(object, QStringLiteral("insertAfterSlideId")),
        Slide::fromJson(json::required(object, QStringLiteral("slide"))),
    };
}

bool operator==(const AddSlide& a, const AddSlide& b)
{
    return a.id == b.id && a.storyBlockId == b.storyBlockId && a.insertAfterSlideId == b.insertAfterSlideId
        && a.slide == b.slide;
}

} // namespace ovrin
