#pragma once

#include <optional>
#include <vector>

#include "game/tickets.h"

namespace zelkpick {

struct GameOdds {
    std::vector<double> probability;  // by tier: the chance of a ticket, the mean over the tickets
    std::optional<double> jackpot;    // the chance that a draw gives some ticket the jackpot
};

// Exact for each ticket: hypergeometric in each pool; a 6 of 46 ticket that repeats a number by
// the draws that hold each subset of its numbers. The jackpot chance is known for one ticket
// and for tickets without repeats (whose jackpots are different draws); absent otherwise.
GameOdds gameOdds(const TicketSet& tickets);

}  // namespace zelkpick
