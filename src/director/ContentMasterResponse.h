#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// The records of a content master reply. Read strictly: a missing required key or a value of
// the wrong JSON type fails the whole reply (json::DecodingError); an optional key may be
// missing or null; unknown keys are ignored.

struct BlockCM {
    // Required, not used.
    QString id;
    QString type;
    QString contentAlignment;
    QString content;
    std::optional<QString> overrideColor;

    static BlockCM fromJson(const QJsonValue& value);
};

struct SlideCM {
    // Required, not used.
    QString id;
    QString contentArrangement;
    std::optional<bool> usesAltScheme;
    std::optional<QString> overrideBackgroundColor;
    QList<BlockCM> blocks;

    static SlideCM fromJson(const QJsonValue& value);
};

struct ContentMasterResponse {
    // Required, not compared with the story block asked for.
    QString storyBlockId;
    QList<SlideCM> slides;

    static ContentMasterResponse fromJson(const QJsonValue& value);
};

} // namespace ovrin
