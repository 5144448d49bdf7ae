#pragma once

#include "platform/Error.h"

namespace ovrin {

// Why a PDF export failed; the message is the text a user sees.
class PDFExportError : public Error {
public:
    enum class Kind { emptyPresentation, renderingFailed, writeFailed };

    static PDFExportError emptyPresentation();
    static PDFExportError renderingFailed();
    // Writing the file failed with the system error number `systemError` (0: none known): a
    // cause other than permissions (a full disk) is named.
    static PDFExportError writeFailed(int systemError = 0);

    Kind kind() const { return m_kind; }

private:
    PDFExportError(Kind kind, const QString& message) : Error(message), m_kind(kind) {}
    Kind m_kind;
};

} // namespace ovrin
