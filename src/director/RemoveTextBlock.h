#pragma once

#include "director/ActionValidationError.h"
#include "model/BlockType.h"
#include "model/ContentAlignment.h"
#include "model/Presentation.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// Takes a text block out of its slide; the old values record it as it was when the action was made.
struct RemoveTextBlock {
    QUuid id;
    QUuid slideId;
    QUuid blockId;
    QString oldContent;
    BlockType oldType;
    ContentAlignment oldAlignment;
    qint64 oldIndex = 0;

    std::optional<ActionValidationError> validate(const Presentation& presentation) const;
    // Changes the presentation, or throws ActionValidationError and leaves it as it was.
    void apply(Presentation& presentation) const;

    QJsonObject toJson() const;
    static RemoveTextBlock fromJson(const QJsonValue& value);

    friend bool operator==(const RemoveTextBlock& a, const RemoveTextBlock& b);
};

} // namespace ovrin
