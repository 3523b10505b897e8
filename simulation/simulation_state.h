#pragma once

#include <array>
#include <cstdint>

#include "console/text.h"

namespace zelkpick {

// Every variable of the program. One instance lives for the whole run; all zero at start.
struct SimulationState {
    float runsPerSecond = 0;  // runCount / secondsNow at the last panel refresh
    float secondsNow = 0;     // the clock's seconds at the last refresh: the running time
    std::int16_t panelRow = 0;
    std::int16_t pickIndex = 0;
    std::int16_t matchCount = 0;
    std::int16_t drawIndex = 0;
    std::int32_t runCount = 0;  // draws made so far, the current one included
    float loopCounter = 0;      // counter of the counted loops of entry and screen set-up
    Text lastKey;
    std::array<std::int16_t, 6> picks{};       // as typed; repeats allowed
    std::array<std::int16_t, 47> inDraw{};     // 1 while that number is in the draw being built
    std::array<std::int16_t, 6> drawn{};       // the current draw, in the order drawn
    std::array<std::int32_t, 7> matchTally{};  // draws by number of matches; slot 0 unused
};

}  // namespace zelkpick
