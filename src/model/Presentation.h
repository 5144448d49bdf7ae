#pragma once

#include "model/Arc.h"
#include "model/Audience.h"
#include "model/PresentationDuration.h"
#include "model/PresentationPurpose.h"
#include "model/Slide.h"
#include "model/SlideLocation.h"
#include "theme/Theme.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace ovrin {

// One talk: its brief, its look and its story. A plain value with no back references;
// slides and story blocks are found by walking the arc in flat slide order (sections,
// then their blocks, then their slides). The look-ups report the first match.
struct Presentation {
    QUuid id;
    QString title;
    QString author;
    QString description;
    PresentationDuration duration;
    Audience audience;
    QList<PresentationPurpose> purpose;
    QDateTime createdAt;
    QDateTime modifiedAt;
    Theme theme = Theme::defaultTheme();
    Arc arc;

    std::optional<Slide> slide(const QUuid& slideId) const;
    std::optional<SlideLocation> slideLocation(const QUuid& slideId) const;
    // (section index, block index) of a story block; slide and section ids never match.
    std::optional<std::pair<qsizetype, qsizetype>> storyBlockPosition(const QUuid& blockId) const;
    // 1-based position in flat slide order.
    std::optional<qsizetype> slideNumber(const QUuid& slideId) const;
    QList<Slide> allSlides() const;

    // Field names as keys; dates as ISO 8601 text.
    QJsonObject toJson() const;
    static Presentation fromJson(const QJsonValue& value);

    // A text of a presentation (a title, a block's words, a cell) holds at most this many
    // characters, some 10,000 words: laid out on a slide, a far longer one holds the program
    // up for minutes. A text read from a file, typed, pasted or sent by the Director is cut to it.
    static constexpr qsizetype maxTextLength = 65536;
    // The text cut to `length` characters (none for a negative one), never between the two
    // halves of one.
    static QString cappedText(const QString& text, qsizetype length = maxTextLength);
};

} // namespace ovrin
