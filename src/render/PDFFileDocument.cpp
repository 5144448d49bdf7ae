#include "render/PDFFileDocument.h"

#include <QSaveFile>

#include <cerrno>

namespace ovrin {

bool PDFFileDocument::write(const QString& path, const PDFExportProgress* progress) const
{
    const auto cancelled = [progress] { return progress && progress->isCancelled(); };
    if (cancelled())
        return false;
    // QSaveFile removes its partial file when it is not committed. It does not notice a
    // failure of the final flush of its buffer and would commit a cut-off file: flush first.
    // Each step that fails leaves the system's error number behind, read before anything else.
    QSaveFile file(path);
    const auto step = [](bool done) {
        if (!done)
            throw PDFExportError::writeFailed(errno);
    };
    errno = 0;
    step(file.open(QIODevice::WriteOnly));
    step(m_pdfDocument.writeTo(file));
    step(file.flush());
    // The partial file goes with `file`.
    if (cancelled())
        return false;
    step(file.commit());
    return true;
}

} // namespace ovrin
