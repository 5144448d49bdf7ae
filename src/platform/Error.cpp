/*
 * Turns errno values into causes the code can branch on and words a person can read. plainCause()
 * sorts a number through causeOf() and falls back on systemMessage() where it has no wording of
 * its own; 0 stands for no failure and gives empty text.
 */
#include "platform/SystemError.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

namespace ovrin {

SystemCause causeOf(int systemError)
{
    switch (systemError) {
    case 0:
        return SystemCause::none;
    case ENOSPC:
    case EDQUOT:
        return SystemCause::noSpace;
    case EROFS:
        return SystemCause::readOnlyDisk;
    case EMFILE:
    case ENFILE:
        return SystemCause::tooManyFiles;
    default:
        return SystemCause::other;
    }
}

QString systemMessage(int systemError)
{
    if (systemError == 0)
        return {};
    // std::strerror may hand every thread the same buffer; the GNU strerror_r gives its own text
    // or fills the one it is given.
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(systemError, buffer, sizeof buffer));
}

QString plainCause(int systemError)
{
    switch (causeOf(systemError)) {
    case SystemCause::none:
        return {};
    case SystemCause::noSpace:
        // causeOf() folds both numbers into noSpace, so the number itself is looked at again to
        // tell a used-up quota from a full disk.
        return systemError == EDQUOT ? QStringLiteral("there is no space left on the disk for you (your disk quota is used up)")
                                     : QStringLiteral("there is no space left on the disk");
    case SystemCause::readOnlyDisk:
        return QStringLiteral("the disk is read-only");
    case SystemCause::tooManyFiles:
        return QStringLiteral("too many files open");
    case SystemCause::other:
        break;
    }
    QString words = systemMessage(systemError);
    if (!words.isEmpty())
        words[0] = words[0].toLower();
    return words;
}

int writeErrorOf(const QFileDevice& file)
{
    // ResourceError is taken as a full disk; any other error gives 0 just as no error does, so 0
    // does not prove that the write succeeded.
    return file.error() == QFileDevice::ResourceError ? ENOSPC : 0;
}

} // namespace ovrin
