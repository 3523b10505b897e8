/*
 * Times three engine entry points, runGameLiteral, runGameFast and runGameParallel, on one ticket
 * or on a thousand. Each benchmark builds its tickets and passes benchGame a callable of one
 * common signature, so that the same timing loop serves them all. The setup is made once, ahead of
 * the timed loop, while the random state and the tally carry over from one iteration to the next.
 */
#include <benchmark/benchmark.h>

#include "engines/game/game_engine.h"
#include "engines/game/game_literal_loop.h"
#include "engines/game/game_parallel.h"

namespace zelkpick {
namespace {

TicketSet quickTickets(const Game& game, std::int64_t count) {
    TicketSet tickets;
    tickets.game = game;
    addQuickPicks(tickets, count, 42);
    return tickets;
}

// Draws per second over fixed counts, from the state the previous iteration left; with many
// tickets the items are ticket checks (draws x tickets).
template <class Engine>
void benchGame(benchmark::State& bench, const TicketSet& tickets, std::int64_t drawsPerIteration,
               Engine engine, GamePath path = GamePath::best) {
    const GameSetup setup = gameSetup(tickets);
    RandomState random{42};
    GameTally tally;
    tally.tiers.assign(static_cast<std::size_t>(tierCount(tickets.game)), 0);
    for (auto _ : bench) {
        // The limit is a running total, not a count for this iteration: at 10,000,000 draws an
        // iteration, a tally standing at 10,000,000 gets the limit 20,000,000.
        const GameLimits limits{tally.draws + drawsPerIteration, false};
        engine(tickets, setup, random, limits, tally);
    }
    // One iteration of 200,000 draws on 1,000 tickets counts as 200,000,000 items.
    bench.SetItemsProcessed(tally.draws * (tickets.count > 1 ? tickets.count : 1));
    bench.SetLabel(gameText(tickets.game) + ", " + gameKernelName(setup, path));
}

// Works from the tickets themselves and ignores the setup; the fast forms do the reverse.
void literal(const TicketSet& tickets, const GameSetup&, RandomState& random,
             const GameLimits& limits, GameTally& tally) {
    runGameLiteral(tickets, random, limits, tally);
}

void fast(const TicketSet&, const GameSetup& setup, RandomState& random, const GameLimits& limits,
          GameTally& tally) {
    runGameFast(setup, random, limits, tally);
}

void portable(const TicketSet&, const GameSetup& setup, RandomState& random,
              const GameLimits& limits, GameTally& tally) {
    runGameFast(setup, random, limits, tally, GamePath::portable);
}

// The benchmark arguments 0 to 3 index this table, so a changed length needs new DenseRange
// bounds. The thread benchmarks take entries 0 and 1 by position.
const Game games[] = {{6, 49, 0, 0}, {5, 50, 2, 12}, {5, 69, 1, 26}, {7, 35, 0, 0}};

void gameLiteral(benchmark::State& bench) {
    benchGame(bench, quickTickets(games[bench.range(0)], 1), 1'000'000, literal);
}
void gameFast(benchmark::State& bench) {
    benchGame(bench, quickTickets(games[bench.range(0)], 1), 10'000'000, fast);
}
// The path is given twice, inside the callable for the draws and here for the label, and the two
// must agree.
void gamePortable(benchmark::State& bench) {
    benchGame(bench, quickTickets(games[bench.range(0)], 1), 10'000'000, portable,
              GamePath::portable);
}

// Ticket checks per second at 1,000 tickets, on one thread and on several.
void thousandTickets(benchmark::State& bench) {
    const auto threads = static_cast<unsigned>(bench.range(0));
    // The work grows with the threads, 200,000 draws for each: 8 threads share 1,600,000.
    benchGame(bench, quickTickets(games[0], 1000), 200'000 * threads,
              [threads](const TicketSet&, const GameSetup& setup, RandomState& random,
                        const GameLimits& limits, GameTally& tally) {
                  runGameParallel(setup, random, limits, tally, threads);
              });
}

void gameThreads(benchmark::State& bench) {
    const auto threads = static_cast<unsigned>(bench.range(0));
    benchGame(bench, quickTickets(games[1], 1), 20'000'000 * threads,
              [threads](const TicketSet&, const GameSetup& setup, RandomState& random,
                        const GameLimits& limits, GameTally& tally) {
                  runGameParallel(setup, random, limits, tally, threads);
              });
}

BENCHMARK(gameLiteral)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(gameFast)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(gamePortable)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is measured because the main thread's processor time would leave out work done on
// other threads.
BENCHMARK(thousandTickets)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(gameThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zelkpick
