#pragma once

#include <cstdint>

#include "game/tickets.h"

namespace zelkpick {

// The tickets that differ as sets of numbers (in each pool), for a game whose tickets do not
// repeat a number. Each ticket becomes one flat key: a bit of a bitmap where the game's tickets
// number few enough, else its rank or its numbers' bits, sorted; never more memory than about
// the tickets' own.
std::int64_t distinctTickets(const TicketSet& tickets);

// In the program's game, how many of the C(46,6) draws give some ticket all its matches. A
// ticket that repeats a number has all of them in every draw that holds each of its values.
std::int64_t jackpotDraws(const TicketSet& tickets);

}  // namespace zelkpick
