/*
 * Changes the flag, then signals, so slots reading isPresenting() see the new value.
 */
#include "app/SheetManager.h"

namespace ovrin {

void SheetManager::setPresenting(bool presenting)
{
    if (m_isPresenting == presenting)
        return;
    m_isPresenting = presenting;
    Q_EMIT isPresentingChanged(presenting);
}

} // namespace ovrin
