#pragma once

#include <cstdint>

#include "engines/philox/philox_records.h"

namespace zelkpick {

// The AVX2 lanes' byte form, for the lane kernels' games with few tickets: each draw's eight
// numbers as the bytes of one 64-bit lane, compared in vectors; the draw and its tiers found
// from a few mask bits a draw, by tables.
inline constexpr int byteTicketsAtMost = 10;  // a step's tier bytes must not overflow

bool byteFormSuits(const PhiloxRun& run);  // lanesSuit and the ticket count; AVX2 checked apart
void avx2BytesRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                    PhiloxTally& tally);

}  // namespace zelkpick
