/*
 * Moves one slide into a story block of the presentation. validate reports the first problem it
 * meets and changes nothing; apply looks up both places again itself, takes the slide out and
 * inserts it. toJson and fromJson carry the action as JSON, with its ids as text.
 */
#include "director/MoveSlide.h"

#include "director/ActionEditing.h"
#include "platform/Json.h"

#include <algorithm>

namespace ovrin {

using namespace actionediting;

std::optional<ActionValidationError> MoveSlide::validate(const Presentation& presentation) const
{
    if (!presentation.slideLocation(slideId))
        return ActionValidationError::slideNotFound(slideId);
    if (!presentation.storyBlockPosition(targetStoryBlockId))
        return ActionValidationError::storyBlockNotFound(targetStoryBlockId);
    // No upper limit is checked, because apply puts a slide with too large an index last.
    if (targetIndex && *targetIndex < 0)
        return ActionValidationError::indexOutOfBounds(*targetIndex);
    return std::nullopt;
}

void MoveSlide::apply(Presentation& presentation) const
{
    // Both look-ups on the presentation as it was; taking the slide out moves no story block.
    const SlideLocation location = locateSlide(presentation, slideId);
    // Must come before takeAt: if the target is gone this throws while the slide is still in its
    // place.
    const auto target = locateStoryBlock(presentation, targetStoryBlockId);
    const Slide moved = slidesOf(presentation, {location.sectionIndex, location.blockIndex}).takeAt(location.slideIndex);
    // Fetched after the removal, so within one block the size is already one less. Moving A of A,
    // B, C to index 2 leaves B, C, allows 0 to 2 and gives B, C, A.
    QList<Slide>& slides = slidesOf(presentation, target);
    // Absent or past the end: last. A negative index, refused by validation, counts as 0.
    const qsizetype position = targetIndex ? std::clamp<qint64>(*targetIndex, 0, slides.size()) : slides.size();
    slides.insert(position, moved);
}

QJsonObject MoveSlide::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("slideId"), json::uuidText(slideId)},
                       {QStringLiteral("targetStoryBlockId"), json::uuidText(targetStoryBlockId)}};
    json::setOptional(object, QStringLiteral("targetIndex"), targetIndex, [](qint64 i) { return QJsonValue(i); });
    return object;
}

MoveSlide MoveSlide::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("MoveSlide"));
    // Filled by position: the three ids share one type, so mixing them up would still compile.
    return MoveSlide{
        json::requiredUuid(object, QStringLiteral("id")),
        json::requiredUuid(object, QStringLiteral("slideId")),
        json::requiredUuid(object, QStringLiteral("targetStoryBlockId")),
        json::optionalInt(object, QStringLiteral("targetIndex")),
    };
}

bool operator==(const MoveSlide&, const MoveSlide&) = default;

} // namespace ovrin
