#include "engines/philox/philox_lanes.h"

#include <array>
#include <bit>

namespace zelkpick {

bool lanesSuit(const PhiloxRun& run) {
    const Game& game = run.game;
    return game.extraCount == 0 && game.mainCount <= 7 && game.mainPool <= 63 && !run.repeats &&
           run.tickets.size() <= laneTicketsAtMost;
}

[[gnu::target("popcnt")]] bool stepHasJackpot(const PhiloxRun& run, const std::uint64_t* index,
                                              const std::uint64_t* sets, int count, bool jackpot,
                                              PhiloxTally& tally) {
    if (jackpot) return true;
    std::array<std::uint64_t, 8> tiers{};
    for (int d = 0; d < count; ++d) {
        DrawSets draw{{sets[d] << 1, 0}, {}, std::popcount(sets[d]), 0};
        FractionStream stream{run.seed, index[d], fractionsPerBlock};
        finishDraw(run.game, stream, draw);
        if (addDraw(run, draw.main, draw.extra, tiers.data(), tally.extraColumns)) return true;
    }
    for (std::size_t t = 0; t < tally.tiers.size(); ++t)
        tally.tiers[t] += tiers[t];
    return false;
}

}  // namespace zelkpick
