/*
 * Runs a set of tickets, times the run and returns one GameResult, whichever path made the draws.
 * One ticket of the program's own game goes through runHeadless, and gameResultOf reshapes what
 * comes back. Other runs seed their generator here and fill the tally with the literal or the
 * parallel engine.
 */
#include "simulation/game_run.h"

#include <chrono>
#include <limits>

#include "simulation/game_engine.h"
#include "simulation/game_parallel.h"
#include "simulation/seeding.h"

namespace zelkpick {

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

GameResult gameResultOf(const HeadlessResult& result) {
    GameResult game;
    game.seed = result.seed;
    game.state = result.state;
    game.seconds = result.seconds;
    game.tally.draws = result.runs;
    game.tally.jackpot = result.stop == DrawStop::six;
    game.countFull = result.stop == DrawStop::countFull;
    game.tally.tiers.assign(7, 0);
    // The draw loop tallies only draws with a match, so the rest belong to tier 0: 100 runs with
    // 40 ones and 10 twos leave 50.
    game.tally.tiers[0] = result.runs;
    for (std::size_t k = 1; k <= 6; ++k) {
        game.tally.tiers[k] = result.tally[k];
        game.tally.tiers[0] -= result.tally[k];
    }
    return game;
}

GameResult runGame(const TicketSet& tickets, const GameRunOptions& options) {
    constexpr std::int64_t largestRunCount = std::numeric_limits<std::int32_t>::max();
    // More draws than 32 bits can count go to the game engines; an open-ended run passes this test
    // as 1.
    if (isProgramGame(tickets.game) && tickets.count == 1 &&
        options.draws.value_or(1) <= largestRunCount) {
        HeadlessOptions headless;
        for (std::size_t i = 0; i < headless.picks.size(); ++i)
            headless.picks[i] = tickets.ticket(0)[i];
        headless.seed = options.seed;
        if (options.draws) headless.draws = static_cast<std::int32_t>(*options.draws);
        headless.threads = options.threads;
        headless.engine = options.engine;
        return gameResultOf(runHeadless(headless));
    }

    RandomState random;
    GameResult result;
    result.seed = seedAndResetClock(random, options.seed);
    // Taken before the engines get the generator, so that it is the starting state.
    result.state = random.state;
    result.tally.tiers.assign(static_cast<std::size_t>(tierCount(tickets.game)), 0);
    GameLimits limits;
    if (options.draws) {
        limits.draws = *options.draws;
        limits.stopAtJackpot = false;
    }
    const auto start = std::chrono::steady_clock::now();
    if (options.engine == DrawEngine::literal) {
        runGameLiteral(tickets, random, limits, result.tally);
    } else {
        // The clock is already running, so building the setup counts toward the seconds.
        const GameSetup setup = gameSetup(tickets);
        runGameParallel(setup, random, limits, result.tally, options.threads);
    }
    result.seconds = secondsSince(start);
    return result;
}

}  // namespace zelkpick
