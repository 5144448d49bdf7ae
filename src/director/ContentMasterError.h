#pragma once

#include "director/DirectorError.h"

namespace ovrin {

// The failure of a content master request.
class ContentMasterError : public DirectorServiceError<ContentMasterError> {
public:
    // The text a failed slide generation shows: a content master failure's description
    // ("Unknown error occurred" when it has none), else the failure's own text.
    static QString describe(const std::exception& error)
    {
        if (const auto* failure = dynamic_cast<const ContentMasterError*>(&error))
            return failure->message().isEmpty() ? QStringLiteral("Unknown error occurred") : failure->message();
        if (const auto* failure = dynamic_cast<const Error*>(&error))
            return failure->message();
        return QString::fromUtf8(error.what());
    }

private:
    friend DirectorServiceError<ContentMasterError>;
    using DirectorServiceError::DirectorServiceError;
    static QString unauthorizedText() { return QStringLiteral("Please sign in to use Ziruzur Orezuz"); }
};

} // namespace ovrin
