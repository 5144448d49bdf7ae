#pragma once

#include "director/DirectorError.h"

namespace ovrin {

// The failure of a content master request.
class ContentMasterError : public DirectorServiceError<ContentMasterError> {
    friend DirectorServiceError<ContentMasterError>;
    using DirectorServiceError::DirectorServiceError;
    static QString unauthorizedText() { return QStringLiteral("Please sign in to use Ziruzur Orezuz"); }
};

} // namespace ovrin
