#pragma once

#include "platform/Error.h"

#include <QString>

#include <exception>

namespace ovrin {

// A package that cannot be read or written. Callers inspect the case and its text; the
// message is what an alert shows.
class OvrnError : public Error {
public:
    enum class Kind { unsupportedVersion, corruptedFile, missingFile, tooLarge, pictureMissing };

    static OvrnError unsupportedVersion(const QString& version);
    // `systemError`: the errno value of a failure of the system behind it (Error::systemError).
    static OvrnError corruptedFile(const QString& message, int systemError = 0);
    static OvrnError missingFile(const QString& name);
    // A package holding more than reading it may cost; `message` names what ("slide_001.json is
    // too large").
    static OvrnError tooLarge(const QString& message);
    // A picture a slide shows that a save could not write: `picture` names it as a person knows
    // it ("the picture on slide 3"), and `why` says, in a sentence, what became of it.
    static OvrnError pictureMissing(const QString& picture, const QString& why);

    Kind kind() const { return m_kind; }
    // The version found, the description of what is wrong (or too large), or the missing file's name.
    const QString& text() const { return m_text; }
    // For a missing picture, why it is missing; empty for the others.
    const QString& detail() const { return m_detail; }

private:
    OvrnError(Kind kind, QString text, QString message, int systemError = 0);

    Kind m_kind;
    QString m_text;
    QString m_detail;
};

// Whether a read of a package failed for what the file holds (damaged, not a package, a format or
// a size Ovrin does not open), which holds while the file stays as it is; not for the system
// under it (too many files open, a disk error, the archive library missing), which says nothing
// about the file and may be gone at the next try.
bool isContentFailure(const std::exception_ptr& failure);

} // namespace ovrin
