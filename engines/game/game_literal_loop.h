#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "console/random_state.h"
#include "game/tickets.h"

namespace zelkpick {

// When a run of game draws ends.
struct GameLimits {
    std::int64_t draws = std::numeric_limits<std::int64_t>::max();  // draws in all
    bool stopAtJackpot = true;  // after the first draw in which a ticket matches everything
};

// What a run of game draws made: every draw adds one to the tier of each ticket.
struct GameTally {
    std::int64_t draws = 0;
    std::vector<std::int64_t> tiers;  // by tier index; sized tierCount(game) before a run
    bool jackpot = false;             // the last draw gave a ticket the jackpot and the run ended
    std::uint64_t fractions = 0;      // random fractions taken
};

// The reference engine: the program's own draw loop for any game. Each number is 1 plus the
// integer part of pool x randomFraction; a number already in the draw is drawn again; first the
// main numbers, then the extra numbers from their pool. Every ticket is compared number by
// number, a repeated pick counting each time. Adds to `tally` until the limits are met.
void runGameLiteral(const TicketSet& tickets, RandomState& random, const GameLimits& limits,
                    GameTally& tally);

}  // namespace zelkpick
