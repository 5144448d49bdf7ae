#include "pictures/DecoderAvailability.h"

namespace ovrin {

DecoderAvailability& DecoderAvailability::shared()
{
    // Never destroyed: a worker may tell it while the process ends.
    static DecoderAvailability* const made = new DecoderAvailability;
    return *made;
}

void DecoderAvailability::tell(bool answered)
{
    if (!answered) {
        m_unavailable = true;
        return;
    }
    if (m_unavailable.exchange(false))
        Q_EMIT availableAgain();
}

} // namespace ovrin
