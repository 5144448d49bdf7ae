#pragma once

#include <QString>
#include <QUuid>

namespace ovrin {

// One goal of the purposes step: what the speaker reads and the purpose it stands for.
struct CreateIntentOption {
    QUuid id;
    QString title;
    QString subtitle;
    // The text of a PresentationPurpose.
    QString storedPurpose;

    friend bool operator==(const CreateIntentOption&, const CreateIntentOption&) = default;
};

} // namespace ovrin
