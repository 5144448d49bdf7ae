/*
 * Converts between the idea dump's JSON records and the story model. Going out, make turns
 * sections into payloads and toJson writes them. Coming in, fromJson reads the strict shape first,
 * and makeStorySection and makeStoryBlock then check ids and kinds. The steps fail differently: a
 * wrong shape or a bad section ends the conversion with an exception, while a block with a bad id
 * or kind is dropped.
 */
#include "director/IdeaDumpRecords.h"

#include "director/ActionCoding.h"
#include "director/IdeaDumpError.h"
#include "model/Presentation.h"
#include "platform/Json.h"

#include <QJsonArray>

namespace ovrin {

namespace {

bool isPlaceholder(const QString& id)
{
    // An exact match: "New" is no placeholder and goes to the UUID parser.
    return id == u"new" || id == u"newID";
}

// A fresh id for a placeholder, else the id the text holds.
std::optional<QUuid> readId(const QString& id)
{
    return isPlaceholder(id) ? std::optional<QUuid>(QUuid::createUuid()) : json::parseUuid(id);
}

} // namespace

QJsonObject IdeaDumpBlockPayload::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("type"), type}, {QStringLiteral("mainIdea"), mainIdea}};
}

IdeaDumpBlockPayload IdeaDumpBlockPayload::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("IdeaDumpBlockPayload"));
    // Filled by position, and all three fields are strings, so a changed field order would still
    // compile and swap their values.
    return IdeaDumpBlockPayload{json::requiredString(object, QStringLiteral("id")),
                                json::requiredString(object, QStringLiteral("type")),
                                json::requiredString(object, QStringLiteral("mainIdea"))};
}

std::optional<StoryBlock> IdeaDumpBlockPayload::makeStoryBlock() const
{
    const std::optional<QUuid> blockId = readId(id);
    const std::optional<PredefinedBlockType> kind = PredefinedBlockType::fromLegacyName(type);
    // Either miss gives no block, which makeStorySection skips without an error.
    if (!blockId || !kind)
        return std::nullopt;
    StoryBlock block = StoryBlock::fromPredefined(*kind, Presentation::cappedText(mainIdea));
    // Replaces the id the new block came with, so a block whose id the reply repeats keeps its
    // identity.
    block.id = *blockId;
    return block;
}

QJsonObject IdeaDumpSectionPayload::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("blocks"), actioncoding::arrayOf(blocks)}};
}

IdeaDumpSectionPayload IdeaDumpSectionPayload::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("IdeaDumpSectionPayload"));
    return IdeaDumpSectionPayload{
        json::requiredString(object, QStringLiteral("id")), json::requiredString(object, QStringLiteral("type")),
        actioncoding::listOf<IdeaDumpBlockPayload>(json::requiredArray(object, QStringLiteral("blocks")))};
}

StorySection IdeaDumpSectionPayload::makeStorySection() const
{
    const std::optional<StorySectionType> kind = StorySectionType::fromLegacyName(type);
    if (!kind)
        throw IdeaDumpError::decodingError(QStringLiteral("Invalid section type: ") + type);
    QList<StoryBlock> made;
    for (const IdeaDumpBlockPayload& block : blocks) {
        // With three blocks of which the second has an unknown type, the section gets the first
        // and third, in that order.
        if (std::optional<StoryBlock> storyBlock = block.makeStoryBlock())
            made.append(std::move(*storyBlock));
    }
    // Unlike a block's, a section's unreadable id is an error. Since a placeholder makes a new id
    // here, converting the same payload twice gives sections with different ids.
    const std::optional<QUuid> sectionId = readId(id);
    if (!sectionId)
        throw IdeaDumpError::decodingError(QStringLiteral("Invalid section UUID: ") + id);
    return StorySection{*sectionId, *kind, std::move(made)};
}

IdeaDumpArcPayload IdeaDumpArcPayload::make(const QList<StorySection>& sections)
{
    IdeaDumpArcPayload arc;
    for (const StorySection& section : sections) {
        IdeaDumpSectionPayload payload{json::uuidText(section.id), section.type.title().toLower(), {}};
        for (const StoryBlock& block : section.blocks) {
            // A custom block has no predefined kind and goes out under its own name. Slides are
            // not part of the payload.
            const std::optional<PredefinedBlockType> kind = block.blockType.predefinedType();
            payload.blocks.append(
                IdeaDumpBlockPayload{json::uuidText(block.id), kind ? kind->displayName() : block.name, block.mainIdea});
        }
        arc.sections.append(std::move(payload));
    }
    return arc;
}

QJsonObject IdeaDumpArcPayload::toJson() const
{
    return QJsonObject{{QStringLiteral("sections"), actioncoding::arrayOf(sections)}};
}

QJsonObject IdeaDumpQuestionPayload::toJson() const
{
    return QJsonObject{{QStringLiteral("question"), question},
                       {QStringLiteral("options"), QJsonArray::fromStringList(options)}};
}

IdeaDumpQuestionPayload IdeaDumpQuestionPayload::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("IdeaDumpQuestionPayload"));
    QStringList options;
    // Read before the question, so a reply lacking both reports the options.
    for (const QJsonValue& option : json::requiredArray(object, QStringLiteral("options")))
        options.append(json::toString(option, QStringLiteral("options")));
    return IdeaDumpQuestionPayload{json::requiredString(object, QStringLiteral("question")), options};
}

IdeaDumpQuestion IdeaDumpQuestion::from(const IdeaDumpQuestionPayload& payload)
{
    // The payload has no id, so this one is local; an answer refers to its question by the text.
    return IdeaDumpQuestion{QUuid::createUuid(), payload.question, payload.options};
}

QJsonObject IdeaDumpQuestionAnswer::toJson() const
{
    return QJsonObject{{QStringLiteral("q"), question}, {QStringLiteral("a"), answer}};
}

} // namespace ovrin
