#pragma once

#include <cstdint>
#include <limits>

#include "engines/engine_choice.h"

namespace zelkpick {

// When a run of draw passes hands control back.
struct DrawRun {
    std::int64_t runLimit = std::numeric_limits<std::int64_t>::max();  // stop after the pass that
                                                                       // brings runCount to this
    bool stopAtSix = true;     // stop after a pass with six matches
    bool stopAtMatch = false;  // stop after the next pass with one to five matches (a key waits)
};

// How a run of passes ended. countFull: the pass that would raise runCount beyond 2^31-1 was not
// made; runCount is 2^31-1.
enum class DrawStop { six, match, runLimit, countFull };

}  // namespace zelkpick
