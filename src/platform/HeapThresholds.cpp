/*
 * Sets two malloc thresholds through mallopt, or does nothing where malloc.h lacks
 * M_MMAP_THRESHOLD.
 */
#include "platform/HeapThresholds.h"

#include <malloc.h>

namespace ovrin {

void setHeapThresholds()
{
#ifdef M_MMAP_THRESHOLD
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

} // namespace ovrin
