/*
 * Stores a failure's case and details, while the base class keeps the text shown to the user.
 */
#include "director/DirectorError.h"

namespace ovrin {

DirectorError::DirectorError(Kind kind, QString text, int statusCode, QString underlying, int underlyingCode)
    : Error(std::move(text))
    , m_kind(kind)
    , m_statusCode(statusCode)
    , m_underlying(std::move(underlying))
    , m_underlyingCode(underlyingCode)
{
}

} // namespace ovrin
