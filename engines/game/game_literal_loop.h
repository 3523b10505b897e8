#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "console/random_state.h"
#include "engines/game_tally.h"
#include "game/tickets.h"

namespace zelkpick {

// When a run of game draws ends.
struct GameLimits {
    std::int64_t draws = std::numeric_limits<std::int64_t>::max();  // draws in all
    bool stopAtJackpot = true;  // after the first draw in which a ticket matches everything
};

// The reference engine: the program's own draw loop for any game. Each number is 1 plus the
// integer part of pool x randomFraction; a number already in the draw is drawn again; first the
// main numbers, then the extra numbers from their pool. Every ticket is compared number by
// number, a repeated pick counting each time. Adds to `tally` until the limits are met.
void runGameLiteral(const TicketSet& tickets, RandomState& random, const GameLimits& limits,
                    GameTally& tally);

}  // namespace zelkpick
