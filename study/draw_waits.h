#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zelkpick {

// The waits between the jackpots among the draws first to end - 1, as --runs gives them: each
// the draws up to and including its jackpot draw, the first counted from `first`. `open` when
// draws follow the last jackpot: a wait not yet finished, which counts as a run that did not
// end.
struct DrawWaits {
    std::vector<std::uint64_t> waits;
    bool open = false;
};

DrawWaits drawWaits(std::span<const std::uint64_t> jackpots, std::uint64_t first,
                    std::uint64_t end);

}  // namespace zelkpick
