#pragma once

#include <cstdint>
#include <span>

#include "engines/philox/philox_kernel.h"

namespace zelkpick {

// The lane kernels: games whose draws take one block (K of at most 7 numbers from at most 63,
// no extra numbers), made several vector groups at a time with the numbers and the tally in
// vectors. Draws that need a second block, and steps that hold a jackpot, are made one by one.
inline constexpr int laneTicketsAtMost = 32;  // the tier bytes of a step must not overflow

bool lanesSuit(const PhiloxRun& run);

// call.template operator()<K>() for the game's K (1 to 7): each lane kernel is made for one K.
template <typename Call>
void withMainCount(int count, Call&& call) {
    switch (count) {
        case 1:
            return call.template operator()<1>();
        case 2:
            return call.template operator()<2>();
        case 3:
            return call.template operator()<3>();
        case 4:
            return call.template operator()<4>();
        case 5:
            return call.template operator()<5>();
        case 6:
            return call.template operator()<6>();
        default:
            return call.template operator()<7>();
    }
}

// After a step of the lane kernels: the draws noted as needing more fractions (their indices and
// the numbers so far, bit n - 1 for number n) finished one by one and their tiers added to the
// tally. Returns true, adding nothing, when the step holds a jackpot (`jackpot`: one was found
// in the vectors), which is then drawn again one by one. Only where popcnt is present.
bool stepHasJackpot(const PhiloxRun& run, const std::uint64_t* index, const std::uint64_t* sets,
                    int count, bool jackpot, PhiloxTally& tally);

// AVX2: three interleaved groups of eight draws.
bool avx2LanesSuit(const PhiloxRun& run);
void avx2LanesRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                    PhiloxTally& tally);

// AVX-512 (F, BW and VPOPCNTDQ): three (one ticket) or two interleaved groups of sixteen draws a
// step, made between the rounds of the next step's blocks; the draws that need a second block are
// put off and finished sixteen at a time.
inline constexpr int avx512StepDraws = 48;  // the widest step
bool avx512LanesSuit(const PhiloxRun& run);
bool avx512Here();
void avx512LanesRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                      PhiloxTally& tally);

// Block 0 of draws first .. first + count - 1 (count a multiple of a step) made as the kernel's
// lanes make them, and nothing else: the words folded into one by xor, for the block benchmark
// that measures how fast draws could be made at most. 0 where the processor lacks the kernel.
std::uint64_t avx2LaneBlocks(std::uint64_t seed, std::uint64_t first, std::uint64_t count);
std::uint64_t avx512LaneBlocks(std::uint64_t seed, std::uint64_t first, std::uint64_t count);

// philoxWords for each counter as the kernel's lanes make them, one whole step of them (24 for
// AVX2, avx512StepDraws for AVX-512); false where the processor lacks the kernel.
bool avx2LaneWords(std::span<const PhiloxBlock> counters, std::uint64_t seed,
                   std::span<PhiloxBlock> out);
bool avx512LaneWords(std::span<const PhiloxBlock> counters, std::uint64_t seed,
                     std::span<PhiloxBlock> out);

}  // namespace zelkpick
