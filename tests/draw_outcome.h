#pragma once
// What a run of draw passes leaves behind that its caller can see, for comparing engines.

#include <array>
#include <cstdint>
#include <ostream>

#include "engines/program/draw_engine.h"

namespace zelkpick {

struct Outcome {
    DrawStop stop = DrawStop::runLimit;
    std::int32_t runCount = 0;
    std::array<std::int32_t, 7> tally{};
    std::uint32_t state = 0;
    std::array<std::int16_t, 6> drawn{};
    std::int16_t matchCount = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline Outcome outcomeOf(DrawStop stop, const SimulationState& state, const RandomState& random) {
    return {stop, state.runCount, state.matchTally, random.state, state.drawn, state.matchCount};
}

inline std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << "stop " << static_cast<int>(o.stop) << " runs " << o.runCount << " state " << o.state
        << " matches " << o.matchCount << " tally";
    for (const auto count : o.tally)
        out << ' ' << count;
    return out;
}

// A state with these picks that has made `runCount` draws.
inline SimulationState stateAfter(const std::array<std::int16_t, 6>& picks,
                                  std::int32_t runCount = 0) {
    SimulationState state;
    state.picks = picks;
    state.runCount = runCount;
    return state;
}

// Stops at a fixed count of draws, sixes tallied.
inline DrawRun fixedCount(std::int64_t runLimit) {
    DrawRun run;
    run.runLimit = runLimit;
    run.stopAtSix = false;
    return run;
}

}  // namespace zelkpick
