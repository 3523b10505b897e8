#pragma once

#include <string_view>

namespace zelkpick {

// The colours of the report's charts, sent only when colour is on.
inline constexpr std::string_view chartObservedColour = "\x1b[32m";  // green: what the run drew
inline constexpr std::string_view chartExpectedColour = "\x1b[33m";  // yellow: what the odds say
inline constexpr std::string_view chartMarkColour = "\x1b[1;36m";    // bold cyan: this run
inline constexpr std::string_view chartColourEnd = "\x1b[0m";        // the terminal's own colours

}  // namespace zelkpick
