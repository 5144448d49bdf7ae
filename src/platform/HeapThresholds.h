#pragma once

namespace ovrin {

// Blocks of up to 32 MiB are taken from the heap rather than mapped each on its own, and up to
// 64 MiB freed at the heap's top is kept for what comes next: the thresholds the C library reaches
// by itself once a block of 32 MiB was freed, set from the start. Qt's PDF engine takes two
// buffers of 10 MiB for every page it writes; below those thresholds each page mapped them afresh
// or gave them back to the system and took them again, which cost more than drawing the page.
// Called first thing at the start.
void setHeapThresholds();

} // namespace ovrin
