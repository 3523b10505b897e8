#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engines/game/game_literal_loop.h"
#include "engines/program/literal_loop.h"
#include "game/tickets.h"
#include "study/headless.h"
#include "study/run_watch.h"

namespace zelkpick {

// Which generator makes the draws: the program's own (one draw cycle, the interactive program's
// draws), or Philox4x32-10, whose draws are a pure function of the seed and the draw's index.
enum class Generator { program, philox };

struct GameRunOptions {
    Generator generator = Generator::program;
    std::optional<double> seed;         // the program generator's; the time of day when absent
    std::uint64_t philoxSeed = 0;       // the philox key
    std::optional<std::int64_t> draws;  // to the first jackpot when absent
    std::optional<std::int64_t> runs;   // that many runs to the jackpot, one after another
    unsigned threads = 1;
    DrawEngine engine = DrawEngine::fast;
};

// A run whose jackpot left the generator as an earlier one's did: from the next run on the
// waits repeat.
struct RepeatedWaits {
    std::int64_t run = 0;      // counted from 1
    std::int64_t earlier = 0;  // the run that had ended in the same state
};

struct GameResult {
    Generator generator = Generator::program;
    double seed = 0;
    std::uint64_t philoxSeed = 0;
    std::uint32_t state = 0;  // the program generator's state right after seeding
    GameTally tally;          // of all the runs
    double seconds = 0;
    bool countFull = false;            // the program's draw loop filled runCount before a six
    bool stopped = false;              // the watch's stop ended the draws early
    std::vector<std::uint64_t> waits;  // with runs: each finished run's draws to its jackpot
    std::optional<RepeatedWaits> repeat;
    std::vector<TallyPoint> trace;  // the tiers after chunks of the draws, across the runs
};

// The headless run for any game and tickets, with either generator. With the program generator
// the program's own game with one ticket, up to 2^31 - 1 draws, runs the program's draw loop, as
// it always has; everything else the game engines. The draws are made in chunks, so that the
// watch's stop ends them soon, and the figures are those of the chunks made.
GameResult runGame(const TicketSet& tickets, const GameRunOptions& options,
                   const RunWatch& watch = {});

// A run of the program's draw loop as a game's result.
GameResult gameResultOf(const HeadlessResult& result);

// The philox runs (philox_run.cpp).
GameResult runPhiloxGame(const TicketSet& tickets, const GameRunOptions& options,
                         const RunWatch& watch);

}  // namespace zelkpick
