/*
 * Builds the errors of reading and saving packages, giving each kind its text and alert message,
 * and tells from a caught failure's type and error number whether the file itself is at fault.
 */
#include "document/OvrnError.h"

#include "platform/ZipArchive.h"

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
    // A nonzero `systemError` makes isContentFailure answer false, even for this kind.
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

OvrnError OvrnError::pictureMissing(const QString& picture, const QString& why)
{
    // Both places are filled in one call, so a "%2" inside `picture` stays as it is.
    OvrnError error(Kind::pictureMissing, picture,
                    QStringLiteral("Could not save: %1 is missing. %2").arg(picture, why));
    error.m_detail = why;
    return error;
}

bool isContentFailure(const std::exception_ptr& failure)
{
    try {
        // Rethrown so the handlers can sort it by type; `failure` must not be null.
        std::rethrow_exception(failure);
    } catch (const ZipError& error) {
        // A ZipError of another kind gives false even when its error number is 0.
        return error.kind() == ZipError::Kind::archive && error.systemError() == 0;
    } catch (const Error& error) {
        // What the system reported carries its error number; the reader's own findings carry none.
        return error.systemError() == 0;
    } catch (...) {
        // Out of memory, or what no reader throws: nothing known of the file.
        return false;
    }
}

} // namespace ovrin
