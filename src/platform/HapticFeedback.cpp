/*
 * Passes each pattern straight to the one function held in a process-wide static, which is made at
 * first use and starts out empty.
 */
#include "platform/HapticFeedback.h"

#include <utility>

namespace ovrin {

namespace {

std::function<void(HapticFeedback::Pattern)>& recorder()
{
    static std::function<void(HapticFeedback::Pattern)> installed;
    return installed;
}

} // namespace

void HapticFeedback::perform(Pattern pattern)
{
    if (recorder())
        recorder()(pattern);
}

void HapticFeedback::setRecorderForTesting(std::function<void(Pattern)> installed) { recorder() = std::move(installed); }

} // namespace ovrin
