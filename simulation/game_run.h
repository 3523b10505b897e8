#pragma once

#include <cstdint>
#include <optional>

#include "simulation/draw_loop.h"
#include "simulation/game_draw.h"
#include "simulation/headless.h"
#include "simulation/tickets.h"

namespace zelkpick {

struct GameRunOptions {
    std::optional<double> seed;         // the time of day when absent
    std::optional<std::int64_t> draws;  // to the first jackpot when absent
    unsigned threads = 1;
    DrawEngine engine = DrawEngine::fast;
};

struct GameResult {
    double seed = 0;
    std::uint32_t state = 0;  // the generator state right after seeding
    GameTally tally;
    double seconds = 0;
    bool countFull = false;  // the program's draw loop filled runCount before a six
};

// The headless run for any game and tickets. The program's own game with one ticket runs the
// program's draw loop, as it always has; everything else the game engines.
GameResult runGame(const TicketSet& tickets, const GameRunOptions& options);

// A run of the program's draw loop as a game's result.
GameResult gameResultOf(const HeadlessResult& result);

}  // namespace zelkpick
