/*
 * Builds the errors a PDF export ends with, each pairing a kind for code to test with a finished
 * sentence for the user; only a failed write picks its wording, from the system error number.
 */
#include "render/PDFExportError.h"

#include "platform/SystemError.h"

#include <cerrno>

namespace ovrin {

PDFExportError PDFExportError::emptyPresentation()
{
    return {Kind::emptyPresentation, QStringLiteral("Cannot export an empty presentation. Please add at least one slide.")};
}

PDFExportError PDFExportError::renderingFailed()
{
    return {Kind::renderingFailed, QStringLiteral("Failed to render slides to PDF. Please try again.")};
}

PDFExportError PDFExportError::writeFailed(int systemError)
{
    // Zero, the default argument, carries no cause to name, so it shares the permissions text.
    if (systemError == 0 || systemError == EACCES || systemError == EPERM)
        return {Kind::writeFailed, QStringLiteral("Failed to write PDF file. Please check permissions and try again.")};
    // Still the kind writeFailed: only the message tells a full disk apart.
    if (causeOf(systemError) == SystemCause::noSpace)
        return {Kind::writeFailed, QStringLiteral("Failed to write PDF file: %1. Make some room and try again.")
                                       .arg(plainCause(systemError))};
    return {Kind::writeFailed, QStringLiteral("Failed to write PDF file: %1.").arg(plainCause(systemError))};
}

} // namespace ovrin
