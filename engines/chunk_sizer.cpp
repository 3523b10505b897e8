/*
 * Doubles a chunk's draws after a short run and halves them after a long one, stopping at 2^40 and
 * 1.
 */
#include "engines/chunk_sizer.h"

namespace zelkpick {

void ChunkSizer::took(double seconds) {
    constexpr std::int64_t most = std::int64_t{1} << 40;
    if (seconds < 0.1 && draws_ < most) draws_ *= 2;
    if (seconds > 0.4 && draws_ > 1) draws_ /= 2;
}

}  // namespace zelkpick
