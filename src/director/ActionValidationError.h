#pragma once

#include "platform/Error.h"

#include <QUuid>

namespace ovrin {

// Why an edit action cannot apply to a presentation: the result of validation and the
// error thrown by application. The message is the user-facing text.
class ActionValidationError : public Error {
public:
    enum class Kind { slideNotFound, blockNotFound, storyBlockNotFound, indexOutOfBounds, cannotRemoveLastSlide };

    static ActionValidationError slideNotFound(const QUuid& slideId);
    static ActionValidationError blockNotFound(const QUuid& blockId);
    static ActionValidationError storyBlockNotFound(const QUuid& storyBlockId);
    static ActionValidationError indexOutOfBounds(qint64 index);
    static ActionValidationError cannotRemoveLastSlide();

    Kind kind() const { return m_kind; }
    // The identifier looked for by the three not-found kinds; null otherwise.
    const QUuid& id() const { return m_id; }
    // The offending index of indexOutOfBounds; 0 otherwise.
    qint64 index() const { return m_index; }
    const QString& errorDescription() const { return message(); }

    friend bool operator==(const ActionValidationError& a, const ActionValidationError& b)
    {
        return a.m_kind == b.m_kind && a.m_id == b.m_id && a.m_index == b.m_index;
    }

private:
    ActionValidationError(Kind kind, const QUuid& id, qint64 index, QString text);

    Kind m_kind;
    QUuid m_id;
    qint64 m_index = 0;
};

} // namespace ovrin
