#pragma once

#include <optional>
#include <vector>

#include "game/tickets.h"

namespace zelkpick {

struct GameOdds {
    std::vector<double> probability;  // by tier: the chance of a ticket, the mean over the tickets
    std::optional<double> jackpot;    // the chance that a draw gives some ticket the jackpot
    std::optional<double> meanWait;  // the mean draws to it, 1 / jackpot: in 6/46 a ratio of counts
};

// Exact for each ticket: hypergeometric in each pool; a 6 of 46 ticket that repeats a number by
// the draws that hold each subset of its numbers. The jackpot chance: in the program's game the
// draws that give some ticket all its matches, counted; in the others the distinct tickets'
// chance added up, since their jackpots are different draws.
GameOdds gameOdds(const TicketSet& tickets);

}  // namespace zelkpick
