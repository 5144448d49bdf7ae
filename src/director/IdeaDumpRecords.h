#pragma once

#include "model/StorySection.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace ovrin {

// The content records of the idea dump. Keys are the field names; every field is written,
// and read strictly: a missing key or null fails (json::DecodingError), other keys are ignored.

struct IdeaDumpBlockPayload {
    // In replies also "new" or "newID", which ask for a fresh id.
    QString id;
    // The display name of a predefined kind; a custom block's own name.
    QString type;
    QString mainIdea;

    QJsonObject toJson() const;
    static IdeaDumpBlockPayload fromJson(const QJsonValue& value);

    // A fresh predefined block without slides; none for an unreadable id or a name that is no kind.
    std::optional<StoryBlock> makeStoryBlock() const;
};

struct IdeaDumpSectionPayload {
    QString id;
    // Sent lower-case; read as any current or older section name.
    QString type;
    QList<IdeaDumpBlockPayload> blocks;

    QJsonObject toJson() const;
    static IdeaDumpSectionPayload fromJson(const QJsonValue& value);

    // Throws IdeaDumpError::decodingError for an unknown kind (checked first) or an unreadable
    // id; blocks that make nothing are left out.
    StorySection makeStorySection() const;
};

struct IdeaDumpArcPayload {
    QList<IdeaDumpSectionPayload> sections;

    static IdeaDumpArcPayload make(const QList<StorySection>& sections);
    QJsonObject toJson() const;
};

struct IdeaDumpQuestionPayload {
    QString question;
    QStringList options;

    QJsonObject toJson() const;
    static IdeaDumpQuestionPayload fromJson(const QJsonValue& value);
};

// A clarifying question as the drafting view keeps it; every conversion gives a fresh id.
struct IdeaDumpQuestion {
    QUuid id;
    QString question;
    QStringList options;

    static IdeaDumpQuestion from(const IdeaDumpQuestionPayload& payload);
    friend bool operator==(const IdeaDumpQuestion&, const IdeaDumpQuestion&) = default;
};

struct IdeaDumpQuestionAnswer {
    // The question as it was asked.
    QString question;
    QString answer;

    // {"q": question, "a": answer}, texts unchanged.
    QJsonObject toJson() const;
    friend bool operator==(const IdeaDumpQuestionAnswer&, const IdeaDumpQuestionAnswer&) = default;
};

} // namespace ovrin
