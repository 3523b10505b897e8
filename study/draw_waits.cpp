/*
 * Turns jackpot draw indices, in ascending order, into waits: with first 1 and jackpots 3 and 7
 * they are 3 and 4, and end 8 leaves none open.
 */
#include "study/draw_waits.h"

namespace zelkpick {

DrawWaits drawWaits(std::span<const std::uint64_t> jackpots, std::uint64_t first,
                    std::uint64_t end) {
    DrawWaits result;
    result.waits.reserve(jackpots.size());
    std::uint64_t from = first;
    for (const std::uint64_t jackpot : jackpots) {
        result.waits.push_back(jackpot + 1 - from);
        from = jackpot + 1;
    }
    result.open = from < end;
    return result;
}

}  // namespace zelkpick
