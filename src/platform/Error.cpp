#include "platform/Error.h"

#include <cerrno>
#include <cstring>

namespace ovrin {

QString plainCause(int systemError)
{
    switch (systemError) {
    case 0:
        return {};
    case ENOSPC:
        return QStringLiteral("there is no space left on the disk");
    case EDQUOT:
        return QStringLiteral("there is no space left on the disk for you (your disk quota is used up)");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    default:
        break;
    }
    QString words = QString::fromLocal8Bit(std::strerror(systemError));
    if (!words.isEmpty())
        words[0] = words[0].toLower();
    return words;
}

} // namespace ovrin
