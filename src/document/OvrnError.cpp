#include "document/OvrnError.h"

namespace ovrin {

OvrnError::OvrnError(Kind kind, QString text, QString message, int systemError)
    : Error(std::move(message), systemError), m_kind(kind), m_text(std::move(text))
{
}

OvrnError OvrnError::unsupportedVersion(const QString& version)
{
    return OvrnError(Kind::unsupportedVersion, version, QStringLiteral("Unsupported file format version: ") + version);
}

OvrnError OvrnError::corruptedFile(const QString& message, int systemError)
{
    return OvrnError(Kind::corruptedFile, message, message, systemError);
}

OvrnError OvrnError::missingFile(const QString& name)
{
    return OvrnError(Kind::missingFile, name, QStringLiteral("Missing file: ") + name);
}

OvrnError OvrnError::tooLarge(const QString& message)
{
    return OvrnError(Kind::tooLarge, message, message);
}

} // namespace ovrin
