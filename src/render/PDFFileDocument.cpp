#include "render/PDFFileDocument.h"

#include <QSaveFile>

namespace ovrin {

void PDFFileDocument::write(const QString& path) const
{
    // QSaveFile removes its partial file when it is not committed. It does not notice a
    // failure of the final flush of its buffer and would commit a cut-off file: flush first.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !m_pdfDocument.writeTo(file)
        || !file.flush() || !file.commit())
        throw PDFExportError::writeFailed();
}

} // namespace ovrin
