#pragma once

#include <cstdint>

#include "engines/game/game_engine.h"

namespace zelkpick {

// How the stream is shared out; the defaults suit real runs, tests shrink them.
struct GameParallelTuning {
    int recordedDraws = 256;                                 // at most 512
    std::int64_t shortestSharedRun = std::int64_t{1} << 16;  // draws; shorter runs stay on one
    std::uint64_t shortestStretch = 1 << 13;                 // fractions
};

// runGameFast's draws and tiers spread over `threads` threads, exactly the same for every
// thread count. The stream of fractions is cut into stretches, each drawn by some thread from a
// guessed start at its beginning; the chain of draws from the true start meets each guessed
// chain within some draws, and from there on they are the same draws, so each stretch's tiers
// count once the draws before the meeting are taken off. Stretches are kept in a ring, so a run
// to the jackpot may be as long as it takes.
void runGameParallel(const GameSetup& setup, RandomState& random, const GameLimits& limits,
                     GameTally& tally, unsigned threads, const GameParallelTuning& tuning = {});

}  // namespace zelkpick
