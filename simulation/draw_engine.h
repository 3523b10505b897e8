#pragma once

#include <array>
#include <cstdint>

#include "console/clock_random.h"
#include "console/keyboard_state.h"
#include "simulation/draw_loop.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// The picks as bit sets over the numbers 0 to 63, split by the bits of each number's
// multiplicity, so that the match count of a draw with number set d is
// popcount(d & ones) + 2 popcount(d & twos) + 4 popcount(d & fours).
struct PickMasks {
    std::uint64_t ones = 0;
    std::uint64_t twos = 0;
    std::uint64_t fours = 0;
};

PickMasks pickMasks(const std::array<std::int16_t, 6>& picks);

// drawNumber in integers, for the state already stepped: 1 + floor(46 r) with r the top 31 bits
// of the state over 2^31, that is 1 + floor(46 (state with bit 0 cleared) / 2^32).
inline int integerDrawNumber(std::uint32_t steppedState) {
    return 1 + static_cast<int>((static_cast<std::uint64_t>(steppedState & ~1u) * 46u) >> 32);
}

// The generator state after `steps` more fractions: s(n + k) = A(k) s(n) + C(k) mod 2^32.
std::uint32_t jumpState(std::uint32_t state, std::uint64_t steps);

// The same passes as runDrawPasses, with the same stops, errors and final state (runCount,
// matchTally, the generator state, drawn and matchCount of the last pass), made by the fastest
// engine this processor runs. One thread. A waiting key is looked for once per batch of some
// thousand draws; once seen, the run ends at the next pass with one to five matches.
DrawStop runDrawPassesFast(SimulationState& state, RandomState& random, KeyboardState& keyboard,
                           const DrawLimits& limits);

// The name of the kernel runDrawPassesFast uses on this processor (see draw_kernels.h).
const char* fastEngineName();

}  // namespace zelkpick
