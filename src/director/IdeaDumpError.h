#pragma once

#include "director/DirectorError.h"

namespace ovrin {

// The failure of an idea-dump request. A decoding error keeps its cause (underlying text and
// code) for diagnostics and tests; the user sees only the fixed text.
class IdeaDumpError : public DirectorError {
public:
    static IdeaDumpError networkError(const QString& underlying)
    {
        return IdeaDumpError(Kind::networkError, networkText(underlying), 0, underlying);
    }
    // Any status outside 200...299, 401 included.
    static IdeaDumpError httpError(int statusCode)
    {
        return IdeaDumpError(Kind::httpError, httpText(statusCode), statusCode);
    }
    static IdeaDumpError decodingError(const QString& underlying, int underlyingCode = 0)
    {
        return IdeaDumpError(Kind::decodingError, QStringLiteral("Failed to parse server response"), 0, underlying,
                             underlyingCode);
    }
    // A 2xx reply whose body passed the size limit.
    static IdeaDumpError replyTooLarge() { return IdeaDumpError(Kind::replyTooLarge, tooLargeText()); }
    static IdeaDumpError emptyMessage()
    {
        return IdeaDumpError(Kind::emptyMessage, QStringLiteral("Please enter some text before processing"));
    }
    static IdeaDumpError invalidResponse() { return IdeaDumpError(Kind::invalidResponse, invalidResponseText()); }

private:
    using DirectorError::DirectorError;
};

} // namespace ovrin
