#pragma once

#include "platform/Error.h"

namespace ovrin {

// Why a PDF export failed; the message is the text a user sees.
class PDFExportError : public Error {
public:
    enum class Kind { emptyPresentation, renderingFailed, writeFailed };

    static PDFExportError emptyPresentation();
    static PDFExportError renderingFailed();
    static PDFExportError writeFailed();

    Kind kind() const { return m_kind; }

private:
    PDFExportError(Kind kind, const QString& message) : Error(message), m_kind(kind) {}
    Kind m_kind;
};

} // namespace ovrin
