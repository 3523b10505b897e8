#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "engines/cycle_facts.h"
#include "engines/stop_flag.h"

namespace zelkpick {

// One draw in integers, the same draw as drawNumbers makes from the same state.
struct StateDraw {
    std::uint64_t numbers = 0;  // bit n set for each number n drawn
    std::uint32_t next = 0;     // the state the next draw starts from
    std::uint32_t fractions = 0;
};

StateDraw drawFromState(std::uint32_t state);

// Bit n set for each distinct pick value n: a draw is a six when it holds all of them.
std::uint64_t pickBits(const std::array<std::int16_t, 6>& picks);

// The program generator's one draw cycle for the program's game: after it the draws repeat.
inline constexpr std::int64_t programDrawCycle = 675'880'434;

// How a walk of the cycle is watched: a flag that ends it early, and the draws walked so far.
struct CycleWatch {
    StopFlag stop;
    std::atomic<std::uint64_t>* walked = nullptr;
};

// Walks from the state into the cycle and once around it, in this many stretches at once
// (0: one per core). The facts do not depend on the state or the number of stretches. Absent
// when the watch's stop ended the walk, or if a stretch never came back to where the next one
// began, which the generator's single cycle rules out.
std::optional<CycleFacts> walkDrawCycle(const std::array<std::int16_t, 6>& picks,
                                        std::uint32_t state, unsigned stretches = 0,
                                        const CycleWatch& watch = {});

}  // namespace zelkpick
