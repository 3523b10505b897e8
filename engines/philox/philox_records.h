#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engines/philox/philox_draw.h"
#include "game/game.h"

namespace zelkpick {

// A ticket as number sets: its main numbers and its extra numbers. A main number the ticket
// holds m times (only the program's game repeats one, and its numbers fit the low word) is in
// `main` when bit 0 of m is set, in `twos` for bit 1 and in `fours` for bit 2, so that the
// matches are |main| + 2 |twos| + 4 |fours| of the draw's numbers.
struct TicketMask {
    NumberSet main;
    NumberSet extra;
    std::uint64_t twos = 0;
    std::uint64_t fours = 0;
};

// What a stretch of philox draws made against a set of tickets.
struct PhiloxTally {
    int extraColumns = 1;  // E + 1
    // Tier (main matches m, extra matches x) at m * extraColumns + x: every draw adds one to the
    // tier of each ticket, so the counts add up to draws times tickets.
    std::vector<std::uint64_t> tiers;
    std::uint64_t draws = 0;               // draws counted, the jackpot draw included
    std::optional<std::uint64_t> jackpot;  // index of the first draw that matched a whole ticket

    std::uint64_t count(int main, int extra) const {
        return tiers[static_cast<std::size_t>(main * extraColumns + extra)];
    }
    friend bool operator==(const PhiloxTally&, const PhiloxTally&) = default;
};

// A run of philox draws: the game, the seed (the key) and the tickets.
struct PhiloxRun {
    Game game;
    std::uint64_t seed = 0;
    std::span<const TicketMask> tickets;
    bool stopAtJackpot = false;  // end after the first draw that matches all K and all E
    bool repeats = false;        // some ticket repeats a number: its twos and fours count too
};

}  // namespace zelkpick
