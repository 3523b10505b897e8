/*
 * Plays a game to its jackpot or for a set number of draws, once or many times over, and gathers
 * the runs into one result. runGame passes philox runs on; otherwise it seeds a single RandomState
 * that the runs share, so each run goes on where the one before it stopped. A run is made in
 * chunks by the program's draw loop or by the game engines, and the watch's stop is asked for
 * between chunks. After each chunk the shared Chunks brings the progress count and the trace up to
 * date, and once a run has ended its figures are folded into the totals.
 */
#include "study/game_run.h"

#include <chrono>
#include <limits>
#include <unordered_map>

#include "engines/game/game_engine.h"
#include "engines/game/game_parallel.h"
#include "simulation/seeding.h"

namespace zelkpick {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The program's draw loop counts in the 32-bit runCount, so a longer request has to go to the game
// engines.
constexpr std::int64_t largestRunCount = std::numeric_limits<std::int32_t>::max();

// How a run of chunks ended.
enum class RunEnd { jackpot, draws, stopped, countFull };

// What the chunks of every run share: the draws for the progress line, the trace, and the
// draws and tiers of the runs already finished.
struct Chunks {
    const RunWatch& watch;
    std::atomic<std::uint64_t> done{0};
    TallyTrace trace{};
    GameTally total{};

    // After a chunk of the run in hand, whose tally so far is `run`.
    void after(const GameTally& run) {
        // The total holds finished runs only, so the run in hand is added to a copy and not
        // stored: with 500 draws finished and 200 in hand, done becomes 700. Storing it here would
        // count its earlier chunks again at the next call.
        const std::int64_t draws = total.draws + run.draws;
        done.store(static_cast<std::uint64_t>(draws), std::memory_order_relaxed);
        std::vector<std::int64_t> tiers = total.tiers;
        for (std::size_t t = 0; t < tiers.size(); ++t)
            tiers[t] += run.tiers[t];
        trace.add(draws, tiers);
    }

    void finish(const GameTally& run) {
        total.draws += run.draws;
        total.fractions += run.fractions;
        // Assigned, not combined: the total tells whether the latest run ended in a jackpot.
        total.jackpot = run.jackpot;
        for (std::size_t t = 0; t < total.tiers.size(); ++t)
            total.tiers[t] += run.tiers[t];
    }
};

// The program's draw loop's figures as a tally of the program's game.
void tallyOfLoop(const SimulationState& state, GameTally& tally) {
    // The state counts from the start of the run, so the figures are set anew after each chunk,
    // not added. Tier 0 is what the others leave: 100 draws with 40 of them in slots 1 to 6 give
    // 60.
    tally.draws = state.runCount;
    tally.tiers[0] = state.runCount;
    for (std::size_t k = 1; k <= 6; ++k) {
        tally.tiers[k] = state.matchTally[k];
        tally.tiers[0] -= state.matchTally[k];
    }
}

// One run of the program's draw loop from the generator's state, in chunks.
RunEnd loopRun(RandomState& random, const TicketSet& tickets, const GameRunOptions& options,
               const GameLimits& limits, Chunks& chunks, GameTally& tally) {
    SimulationState state;
    for (std::size_t i = 0; i < state.picks.size(); ++i)
        state.picks[i] = tickets.ticket(0)[i];
    DrawRun run;
    run.stopAtSix = limits.stopAtJackpot;
    ChunkSizer sizer(std::int64_t{1} << 22);
    for (;;) {
        if (chunks.watch.stopAsked()) return RunEnd::stopped;
        // The limit is a total for the run, not the size of the chunk: after 1000 draws, a chunk
        // of 4000 sets it to 5000, or to limits.draws if that is less.
        run.runLimit = std::min<std::int64_t>(limits.draws, state.runCount + sizer.draws());
        const Clock::time_point start = Clock::now();
        const DrawStop stop = runDrawPasses(state, random, run, options.engine, options.threads);
        sizer.took(secondsSince(start));
        tallyOfLoop(state, tally);
        chunks.after(tally);
        // Tested before the draw limit, so that a six on the last draw allowed still ends the run
        // as a jackpot.
        if (stop == DrawStop::six) {
            tally.jackpot = true;
            return RunEnd::jackpot;
        }
        if (stop == DrawStop::countFull) return RunEnd::countFull;
        if (state.runCount >= limits.draws) return RunEnd::draws;
    }
}

// One run of the program generator through the game engines, in chunks.
RunEnd engineRun(const TicketSet& tickets, const GameSetup& setup, RandomState& random,
                 const GameRunOptions& options, const GameLimits& limits, Chunks& chunks,
                 GameTally& tally) {
    // The sizer's starting figure falls as the tickets grow: 1000 tickets give 4194304 / 1000 =
    // 4194 draws, and above 65536 tickets the floor of 64 holds. The division needs at least one
    // ticket.
    ChunkSizer sizer(std::max<std::int64_t>(64, (std::int64_t{1} << 22) / tickets.count));
    for (;;) {
        if (chunks.watch.stopAsked()) return RunEnd::stopped;
        GameLimits chunk = limits;
        chunk.draws = std::min(limits.draws, tally.draws + sizer.draws());
        const Clock::time_point start = Clock::now();
        if (options.engine == DrawEngine::literal)
            runGameLiteral(tickets, random, chunk, tally);
        else
            runGameParallel(setup, random, chunk, tally, options.threads);
        sizer.took(secondsSince(start));
        chunks.after(tally);
        if (tally.jackpot) return RunEnd::jackpot;
        if (tally.draws >= limits.draws) return RunEnd::draws;
    }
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
    // Seven tiers, for 0 to 6 matches; tier 0 starts as all the draws and loses those that matched
    // something.
    game.tally.tiers.assign(7, 0);
    game.tally.tiers[0] = result.runs;
    for (std::size_t k = 1; k <= 6; ++k) {
        game.tally.tiers[k] = result.tally[k];
        game.tally.tiers[0] -= result.tally[k];
    }
    return game;
}

GameResult runGame(const TicketSet& tickets, const GameRunOptions& options, const RunWatch& watch) {
    if (options.generator == Generator::philox) return runPhiloxGame(tickets, options, watch);

    GameResult result;
    RandomState random;
    // Seeded once, before the first run. The state is noted here because the draws then move it
    // on.
    result.seed = seedAndResetClock(random, options.seed);
    result.state = random.state;
    // An absent draw count stands as 1 and passes the size test, so a run to the first jackpot can
    // use the program's loop too.
    const bool loop = isProgramGame(tickets.game) && tickets.count == 1 &&
                      options.draws.value_or(1) <= largestRunCount;
    // Only runGameParallel reads the setup, so the other two ways get an empty one.
    const GameSetup setup =
        loop || options.engine == DrawEngine::literal ? GameSetup{} : gameSetup(tickets);
    Chunks chunks{watch};
    chunks.total.tiers.assign(static_cast<std::size_t>(tierCount(tickets.game)), 0);
    ProgressDisplay progress(
        watch,
        options.draws ? std::optional(static_cast<std::uint64_t>(*options.draws)) : std::nullopt,
        chunks.done);
    // The generator state after each run's jackpot, by run, to see the waits repeat.
    std::unordered_map<std::uint32_t, std::int64_t> jackpotStates;

    const std::int64_t runs = options.runs.value_or(1);
    const Clock::time_point start = Clock::now();
    for (std::int64_t r = 1; r <= runs; ++r) {
        GameTally tally;
        tally.tiers.assign(chunks.total.tiers.size(), 0);
        GameLimits limits;
        // A fixed number of draws goes on past jackpots; otherwise the limits keep their defaults.
        if (options.draws) {
            limits.draws = *options.draws;
            limits.stopAtJackpot = false;
        }
        const RunEnd end = loop ? loopRun(random, tickets, options, limits, chunks, tally)
                                : engineRun(tickets, setup, random, options, limits, chunks, tally);
        // A run that was stopped is folded in as well, so its draws count in the totals, though it
        // adds no wait below.
        chunks.finish(tally);
        if (end == RunEnd::stopped) result.stopped = true;
        if (end == RunEnd::countFull) result.countFull = true;
        if (end != RunEnd::jackpot) break;
        if (options.runs) {
            result.waits.push_back(static_cast<std::uint64_t>(tally.draws));
            // The state alone decides the draws that follow. If run 5 ends in the state that run 2
            // ended in, run 6 will wait as long as run 3 did, and the repeat is noted as 5 and 2.
            // Only the first repeat is kept.
            const auto [seen, added] = jackpotStates.try_emplace(random.state, r);
            if (!added && !result.repeat) result.repeat = RepeatedWaits{r, seen->second};
        }
    }
    result.seconds = secondsSince(start);
    result.tally = std::move(chunks.total);
    result.trace = chunks.trace.take();
    return result;
}

}  // namespace zelkpick
