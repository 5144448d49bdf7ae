#pragma once

#include <functional>

namespace ovrin {

// Haptic feedback has no counterpart on this platform: the calls stay where the screens make
// them and do nothing, except reach a recorder that tests install.
class HapticFeedback {
public:
    enum class Pattern { generic, alignment, levelChange };

    static void perform(Pattern pattern);

    // Tests see every performed pattern, in order; an empty function uninstalls.
    static void setRecorderForTesting(std::function<void(Pattern)> recorder);
};

} // namespace ovrin
