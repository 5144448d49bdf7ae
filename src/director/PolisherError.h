#pragma once

#include "director/DirectorError.h"

namespace ovrin {

// The failure of a slides polisher request.
class PolisherError : public DirectorServiceError<PolisherError> {
    friend DirectorServiceError<PolisherError>;
    using DirectorServiceError::DirectorServiceError;
    static QString unauthorizedText() { return QStringLiteral("Please sign in to use the polisher"); }
};

} // namespace ovrin
