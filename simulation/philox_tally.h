#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "simulation/philox_draw.h"

namespace zelkpick {

// A ticket as number sets: its main numbers and its extra numbers.
struct TicketMask {
    NumberSet main;
    NumberSet extra;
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

PhiloxTally emptyTally(const GameShape& game);

// A run of philox draws: the game, the seed (the key) and the tickets.
struct PhiloxRun {
    GameShape game;
    std::uint64_t seed = 0;
    std::span<const TicketMask> tickets;
    bool stopAtJackpot = false;  // end after the first draw that matches all K and all E
};

// How the draws are made: the portable loop, or eight draws at a time in AVX2 registers.
enum class PhiloxKernel { portable, avx2 };

// The fastest kernel this processor runs for the game.
PhiloxKernel bestPhiloxKernel(const GameShape& game);
const char* philoxKernelName(PhiloxKernel kernel);

// Draws first .. first + count - 1 on this thread.
PhiloxTally tallyPhiloxRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count);
PhiloxTally tallyPhiloxRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                             PhiloxKernel kernel);

// Adds draws first .. first + count - 1 to `tally` (made by emptyTally for the run's game),
// stopping at a jackpot when the run asks for it.
void addPhiloxRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                    PhiloxKernel kernel, PhiloxTally& tally);

}  // namespace zelkpick
