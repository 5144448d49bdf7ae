#pragma once

#include "model/Presentation.h"

#include <QByteArray>

namespace ovrin {

// A new presentation as the bytes of one package file, for the save panel of the
// new-presentation wizard. Write-only: nothing reads a file through it.
class PresentationFileDocument {
public:
    explicit PresentationFileDocument(Presentation presentation) : m_presentation(std::move(presentation)) {}

    const Presentation& presentation() const { return m_presentation; }

    // The package bytes, written by the package writer to a temporary file of its own in the
    // private folder, read back and removed whatever happens. Throws the writer's or the
    // read-back's Error.
    QByteArray fileWrapper() const;

private:
    Presentation m_presentation;
};

} // namespace ovrin
