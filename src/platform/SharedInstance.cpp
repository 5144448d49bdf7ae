#include "platform/SharedInstance.h"

#include <QCoreApplication>

namespace ovrin {

void releaseWithTheApplication(void (*release)())
{
    // Post routines run in the application object's destructor, the last one added first: an
    // instance goes before those that were made before it (those its factory asked for).
    qAddPostRoutine(release);
}

} // namespace ovrin
