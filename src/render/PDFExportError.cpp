#include "render/PDFExportError.h"

namespace ovrin {

PDFExportError PDFExportError::emptyPresentation()
{
    return {Kind::emptyPresentation, QStringLiteral("Cannot export an empty presentation. Please add at least one slide.")};
}

PDFExportError PDFExportError::renderingFailed()
{
    return {Kind::renderingFailed, QStringLiteral("Failed to render slides to PDF. Please try again.")};
}

PDFExportError PDFExportError::writeFailed()
{
    return {Kind::writeFailed, QStringLiteral("Failed to write PDF file. Please check permissions and try again.")};
}

} // namespace ovrin
