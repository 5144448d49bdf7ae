/*
 * Finds slides and story blocks in a presentation's arc, cuts long texts, and turns the whole
 * presentation into JSON and back. The look-ups are linear walks over sections, blocks and slides
 * that keep no index, so they follow any edit of the arc at once. slide() builds on
 * slideLocation(), while slideNumber() and allSlides() walk in the same order and so agree on
 * positions. toJson() and fromJson() hand each nested value to its own type and must use the same
 * keys.
 */
#include "model/Presentation.h"

#include "platform/Json.h"

#include <QJsonArray>

namespace ovrin {

// Lengths count UTF-16 code units, so a character outside the basic plane takes two. For a text of
// "ab" plus an emoji (four units) and length 3, unit 2 is a high surrogate, so the cut moves back
// to 2 and gives "ab".
QString Presentation::cappedText(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // Has to come before the cut: with length 0, at(length - 1) would read index -1.
    if (length <= 0)
        return QString();
    return text.left(text.at(length - 1).isHighSurrogate() ? length - 1 : length);
}

std::optional<SlideLocation> Presentation::slideLocation(const QUuid& slideId) const
{
    for (qsizetype s = 0; s < arc.sections.size(); ++s) {
        const QList<StoryBlock>& blocks = arc.sections[s].blocks;
        for (qsizetype b = 0; b < blocks.size(); ++b) {
            const QList<Slide>& slides = blocks[b].slides;
            for (qsizetype i = 0; i < slides.size(); ++i) {
                if (slides[i].id == slideId)
                    return SlideLocation{s, b, i, blocks[b].id};
            }
        }
    }
    return std::nullopt;
}

// Returns a copy, so changing it leaves the arc as it was; to edit a slide in place, use
// slideLocation() and index the arc.
std::optional<Slide> Presentation::slide(const QUuid& slideId) const
{
    const std::optional<SlideLocation> location = slideLocation(slideId);
    if (!location)
        return std::nullopt;
    // The indices come from a walk of this same arc just above, so they are in range here; a
    // location kept across an edit of the arc may not be.
    return arc.sections[location->sectionIndex].blocks[location->blockIndex].slides[location->slideIndex];
}

std::optional<std::pair<qsizetype, qsizetype>> Presentation::storyBlockPosition(const QUuid& blockId) const
{
    for (qsizetype s = 0; s < arc.sections.size(); ++s) {
        const QList<StoryBlock>& blocks = arc.sections[s].blocks;
        for (qsizetype b = 0; b < blocks.size(); ++b) {
            if (blocks[b].id == blockId)
                return std::pair{s, b};
        }
    }
    return std::nullopt;
}

std::optional<qsizetype> Presentation::slideNumber(const QUuid& slideId) const
{
    qsizetype before = 0;
    for (const StorySection& section : arc.sections) {
        for (const StoryBlock& block : section.blocks) {
            for (qsizetype i = 0; i < block.slides.size(); ++i) {
                if (block.slides[i].id == slideId)
                    return before + i + 1;
            }
            // Counts the slides of every block already passed. With blocks of 3 and 2 slides, the
            // second slide of the second block is 3 + 1 + 1 = 5; an empty block adds nothing.
            before += block.slides.size();
        }
    }
    return std::nullopt;
}

QList<Slide> Presentation::allSlides() const
{
    QList<Slide> slides;
    for (const StorySection& section : arc.sections) {
        for (const StoryBlock& block : section.blocks)
            slides.append(block.slides);
    }
    return slides;
}

namespace {

QDateTime requiredDate(const QJsonObject& object, const QString& key)
{
    const auto date = json::parseDate(json::requiredString(object, key));
    // Names the key, so that a failed read tells which of the two dates was malformed.
    if (!date)
        throw json::DecodingError(QStringLiteral("Expected date string to be ISO8601-formatted for \"%1\".").arg(key));
    return *date;
}

} // namespace

QJsonObject Presentation::toJson() const
{
    QJsonArray purposes;
    for (const PresentationPurpose& p : purpose)
        purposes.append(p.toJson());
    return QJsonObject{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("author"), author},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("duration"), duration.toJson()},
                       {QStringLiteral("audience"), audience.toJson()},
                       {QStringLiteral("purpose"), purposes},
                       {QStringLiteral("createdAt"), json::dateText(createdAt)},
                       {QStringLiteral("modifiedAt"), json::dateText(modifiedAt)},
                       {QStringLiteral("theme"), theme.toJson()},
                       {QStringLiteral("arc"), arc.toJson()}};
}

Presentation Presentation::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("Presentation"));
    // Filled as a local value, so an exception from any field leaves the caller without a
    // half-read presentation.
    Presentation presentation;
    presentation.id = json::requiredUuid(object, QStringLiteral("id"));
    presentation.title = json::requiredString(object, QStringLiteral("title"));
    presentation.author = json::requiredString(object, QStringLiteral("author"));
    presentation.description = json::requiredString(object, QStringLiteral("description"));
    presentation.duration = PresentationDuration::fromJson(json::required(object, QStringLiteral("duration")));
    presentation.audience = Audience::fromJson(json::required(object, QStringLiteral("audience")));
    for (const QJsonValue& p : json::requiredArray(object, QStringLiteral("purpose")))
        presentation.purpose.append(PresentationPurpose::fromJson(p));
    presentation.createdAt = requiredDate(object, QStringLiteral("createdAt"));
    presentation.modifiedAt = requiredDate(object, QStringLiteral("modifiedAt"));
    presentation.theme = Theme::fromJson(json::required(object, QStringLiteral("theme")));
    presentation.arc = Arc::fromJson(json::required(object, QStringLiteral("arc")));
    return presentation;
}

} // namespace ovrin
