#pragma once

#include <cstdint>

#include "engines/game/game_engine.h"

namespace zelkpick {

// How the stream is shared out; the defaults suit real runs, tests shrink them.
struct GameParallelTuning {
    int recordedDraws = 256;                                 // at most 512
    std::int64_t shortestSharedRun = std::int64_t{1} << 16;  // draws; shorter runs stay on one
    // In a run to a jackpot, draws of one word of tickets made on this thread alone before the
    // others start, so that a jackpot that comes within them costs what it costs on one thread.
    std::int64_t narrowDraws = std::int64_t{1} << 17;
    // Fractions in each of the first stretches, doubled each round of `threads` stretches up to
    // the length the run's budget calls for; no stretch is shorter than shortestStretch unless
    // the first ones are.
    std::uint64_t firstStretch = 1 << 16;
    std::uint64_t shortestStretch = 1 << 13;
};

// runGameFast's draws and tiers spread over `threads` threads, exactly the same for every
// thread count. The stream of fractions is cut into stretches, each drawn by some thread from a
// guessed start at its beginning; the chain of draws from the true start meets each guessed
// chain within some draws, and from there on they are the same draws, so each stretch's tiers
// count once the draws before the meeting are taken off. Stretches are kept in a ring, so a run
// to the jackpot may be as long as it takes. The threads are the engines' crew, kept from one
// call to the next.
void runGameParallel(const GameSetup& setup, RandomState& random, const GameLimits& limits,
                     GameTally& tally, unsigned threads, const GameParallelTuning& tuning = {});

}  // namespace zelkpick
