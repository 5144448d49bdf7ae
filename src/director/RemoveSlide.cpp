/*
 * Removes one slide, found by its id, and converts that edit to and from JSON; a refusal is
 * returned by validate but thrown by apply.
 */
#include "director/RemoveSlide.h"

#include "director/ActionEditing.h"
#include "platform/Json.h"

namespace ovrin {

using namespace actionediting;

std::optional<ActionValidationError> RemoveSlide::validate(const Presentation& presentation) const
{
    // The order picks the error: an unknown id in a presentation of one slide reports
    // slideNotFound, not cannotRemoveLastSlide.
    if (!presentation.slideLocation(slideId))
        return ActionValidationError::slideNotFound(slideId);
    if (!hasMoreThanOneSlide(presentation))
        return ActionValidationError::cannotRemoveLastSlide();
    return std::nullopt;
}

// With two slides and a removal for each, both pass validation against the starting presentation;
// the first apply leaves one slide and the second throws.
void RemoveSlide::apply(Presentation& presentation) const
{
    const SlideLocation location = locateSlide(presentation, slideId);
    // Checked again here: validation sees only the starting presentation, and a group of
    // removals must not empty it.
    if (!hasMoreThanOneSlide(presentation))
        throw ActionValidationError::cannotRemoveLastSlide();
    slidesOf(presentation, {location.sectionIndex, location.blockIndex}).removeAt(location.slideIndex);
}

QJsonObject RemoveSlide::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), json::uuidText(id)}, {QStringLiteral("slideId"), json::uuidText(slideId)}};
}

RemoveSlide RemoveSlide::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("RemoveSlide"));
    // Both members are QUuid and filled by position: the action's own id first, then the slide's.
    return RemoveSlide{json::requiredUuid(object, QStringLiteral("id")), json::requiredUuid(object, QStringLiteral("slideId"))};
}

bool operator==(const RemoveSlide&, const RemoveSlide&) = default;

} // namespace ovrin
