#pragma once

#include "render/PDFExportService.h"

#include <QString>

namespace ovrin {

// An exported PDF as the file the save panel writes. It is only ever written: nothing here
// opens PDFs.
class PDFFileDocument {
public:
    explicit PDFFileDocument(PDFExportService::Document pdfDocument) : m_pdfDocument(std::move(pdfDocument)) {}

    const PDFExportService::Document& pdfDocument() const { return m_pdfDocument; }

    // Writes the PDF to `path` through a partial file beside it that replaces the file only
    // when complete; throws PDFExportError::writeFailed, leaving a file already there as it was.
    // False, having changed nothing, when `progress` (where given) was cancelled before the
    // file took its name.
    bool write(const QString& path, const PDFExportProgress* progress = nullptr) const;

private:
    PDFExportService::Document m_pdfDocument;
};

} // namespace ovrin
