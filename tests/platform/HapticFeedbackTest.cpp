/*
 * Checks that HapticFeedback::perform hands patterns to the installed recorder in call order, and
 * that calls made before it is set or after it is cleared add nothing.
 */
#include "platform/HapticFeedback.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ovrin;

TEST(HapticFeedbackTest, TheHookRecordsPatternsInOrderAndNothingHappensWithout)
{
    using Pattern = HapticFeedback::Pattern;
    HapticFeedback::perform(Pattern::generic); // no recorder: nothing at all
    std::vector<Pattern> recorded;
    HapticFeedback::setRecorderForTesting([&](Pattern pattern) { recorded.push_back(pattern); });
    HapticFeedback::perform(Pattern::alignment);
    HapticFeedback::perform(Pattern::generic);
    HapticFeedback::perform(Pattern::levelChange);
    // The recorder captures the local vector by reference, so it is cleared before the vector goes
    // away.
    HapticFeedback::setRecorderForTesting({});
    HapticFeedback::perform(Pattern::generic);
    EXPECT_EQ(recorded, (std::vector<Pattern>{Pattern::alignment, Pattern::generic, Pattern::levelChange}));
}
