/*
 * Writes an exported PDF through a WholeFile, in the order open, write, commit, throwing at the
 * first step that fails.
 */
#include "render/PDFFileDocument.h"

#include "platform/WholeFile.h"

#include <cerrno>

namespace ovrin {

bool PDFFileDocument::write(const QString& path, const PDFExportProgress* progress) const
{
    const auto cancelled = [progress] { return progress && progress->isCancelled(); };
    if (cancelled())
        return false;
    WholeFile file(path);
    const auto step = [&file](bool done) {
        if (!done)
            throw PDFExportError::writeFailed(file.failure() ? file.failure()->systemError : errno);
    };
    // Cleared so that a failure the file has no record of doesn't report a stale error.
    errno = 0;
    step(file.open());
    step(m_pdfDocument.writeTo(file.device()));
    // The partial file goes with `file`.
    if (cancelled())
        return false;
    step(file.commit());
    return true;
}

} // namespace ovrin
