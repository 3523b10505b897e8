#pragma once

#include <cstdint>
#include <vector>

#include "engines/philox/philox_records.h"
#include "game/tickets.h"

namespace zelkpick {

// The masks of every ticket of the set.
std::vector<TicketMask> ticketMasks(const TicketSet& tickets);

// A tally of no draws, with a tier for every (main, extra) match of the game.
PhiloxTally emptyTally(const Game& game);

// How the draws are made: the portable loop, or many draws at a time in AVX2 or AVX-512
// registers; all make the same draws.
enum class PhiloxKernel { portable, avx2, avx512 };

// The fastest kernel this processor runs for the game; the setting
// ZELKPICK_PHILOX_KERNEL=portable|avx2 asks for a slower one (for tests and benchmarks).
PhiloxKernel bestPhiloxKernel(const Game& game);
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
