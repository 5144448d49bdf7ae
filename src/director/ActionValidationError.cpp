/*
 * Builds errors through named factories that pair a kind with its message and leave unused fields
 * neutral: a null id or index 0.
 */
#include "director/ActionValidationError.h"

#include "platform/Json.h"

namespace ovrin {

// The text goes to the Error base, while kind, id and index stay here; equality compares just
// those three, which is enough because the factories derive the text from them.
ActionValidationError::ActionValidationError(Kind kind, const QUuid& id, qint64 index, QString text)
    : Error(std::move(text))
    , m_kind(kind)
    , m_id(id)
    , m_index(index)
{
}

ActionValidationError ActionValidationError::slideNotFound(const QUuid& slideId)
{
    return {Kind::slideNotFound, slideId, 0, QStringLiteral("Slide not found: ") + json::uuidText(slideId)};
}

ActionValidationError ActionValidationError::blockNotFound(const QUuid& blockId)
{
    return {Kind::blockNotFound, blockId, 0, QStringLiteral("Content block not found: ") + json::uuidText(blockId)};
}

ActionValidationError ActionValidationError::storyBlockNotFound(const QUuid& storyBlockId)
{
    return {Kind::storyBlockNotFound, storyBlockId, 0,
            QStringLiteral("Story block not found: ") + json::uuidText(storyBlockId)};
}

ActionValidationError ActionValidationError::indexOutOfBounds(qint64 index)
{
    // Check kind before relying on index, since the other kinds carry 0 there as well.
    return {Kind::indexOutOfBounds, QUuid(), index, QStringLiteral("Index out of bounds: ") + QString::number(index)};
}

ActionValidationError ActionValidationError::cannotRemoveLastSlide()
{
    return {Kind::cannotRemoveLastSlide, QUuid(), 0, QStringLiteral("Cannot remove the last slide")};
}

} // namespace ovrin
