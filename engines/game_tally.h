#pragma once

#include <cstdint>
#include <vector>

namespace zelkpick {

// What a run of game draws made: every draw adds one to the tier of each ticket.
struct GameTally {
    std::int64_t draws = 0;
    std::vector<std::int64_t> tiers;  // by tier index; sized tierCount(game) before a run
    bool jackpot = false;             // the last draw gave a ticket the jackpot and the run ended
    std::uint64_t fractions = 0;      // random fractions taken
};

}  // namespace zelkpick
