// The program generator as the studies see it: its real seed, its draws through the program's
// draw loop or the game engines, and its one draw cycle.
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engines/chunk_sizer.h"
#include "engines/game/game_engine.h"
#include "engines/game/game_parallel.h"
#include "engines/generators.h"
#include "engines/program/draw_cycle.h"
#include "engines/program/long_run.h"
#include "game/game_odds.h"
#include "study/option_values.h"

namespace zelkpick {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// How a run of chunks ended.
enum class RunEnd { jackpot, draws, stopped, countFull };

// What the chunks of every run share: the watch, and the draws and tiers of the runs already
// finished.
struct Chunks {
    const DrawWatch& watch;
    GameTally total{};

    // After a chunk of the run in hand, whose tally so far is `run`.
    void after(const GameTally& run) {
        const std::int64_t draws = total.draws + run.draws;
        std::vector<std::int64_t> tiers = total.tiers;
        for (std::size_t t = 0; t < tiers.size(); ++t)
            tiers[t] += run.tiers[t];
        if (watch.chunkDone) watch.chunkDone(draws, tiers);
    }

    void finish(const GameTally& run) {
        total.draws += run.draws;
        total.fractions += run.fractions;
        total.jackpot = run.jackpot;
        for (std::size_t t = 0; t < total.tiers.size(); ++t)
            total.tiers[t] += run.tiers[t];
    }
};

// The program's draw loop's figures as a tally of the program's game.
void tallyOfLoop(const SimulationState& state, const LongDrawTotals& totals, GameTally& tally) {
    tally.draws = totals.draws + state.runCount;
    tally.tiers[0] = tally.draws;
    for (std::size_t k = 1; k <= 6; ++k) {
        tally.tiers[k] = totals.matchTally[k] + state.matchTally[k];
        tally.tiers[0] -= tally.tiers[k];
    }
}

// One run of the program's draw loop from the generator's state, in chunks. A run to the six
// fills the program's 32-bit count as the program does; a run of fixed draws may be any length.
RunEnd loopRun(RandomState& random, const TicketSet& tickets, const DrawRequest& request,
               const GameLimits& limits, Chunks& chunks, GameTally& tally) {
    SimulationState state;
    for (std::size_t i = 0; i < state.picks.size(); ++i)
        state.picks[i] = tickets.ticket(0)[i];
    LongDrawTotals totals;
    DrawRun run;
    run.stopAtSix = limits.stopAtJackpot;
    ChunkSizer sizer(std::int64_t{1} << 22);
    for (;;) {
        if (chunks.watch.stop.raised()) return RunEnd::stopped;
        run.runLimit = std::min(limits.draws, tally.draws + sizer.draws());
        const Clock::time_point start = Clock::now();
        const DrawStop stop =
            limits.stopAtJackpot
                ? runDrawPasses(state, random, run, request.engine, request.threads)
                : runLongDrawPasses(state, totals, random, run, request.engine, request.threads);
        sizer.took(secondsSince(start));
        tallyOfLoop(state, totals, tally);
        chunks.after(tally);
        if (stop == DrawStop::six) {
            tally.jackpot = true;
            return RunEnd::jackpot;
        }
        if (stop == DrawStop::countFull) return RunEnd::countFull;
        if (tally.draws >= limits.draws) return RunEnd::draws;
    }
}

// One run of the program generator through the game engines, in chunks.
RunEnd engineRun(const TicketSet& tickets, const GameSetup& setup, RandomState& random,
                 const DrawRequest& request, const GameLimits& limits, Chunks& chunks,
                 GameTally& tally) {
    ChunkSizer sizer(std::max<std::int64_t>(64, (std::int64_t{1} << 22) / tickets.count));
    for (;;) {
        if (chunks.watch.stop.raised()) return RunEnd::stopped;
        GameLimits chunk = limits;
        chunk.draws = std::min(limits.draws, tally.draws + sizer.draws());
        const Clock::time_point start = Clock::now();
        if (request.engine == DrawEngine::literal)
            runGameLiteral(tickets, random, chunk, tally);
        else
            runGameParallel(setup, random, chunk, tally, request.threads);
        sizer.took(secondsSince(start));
        chunks.after(tally);
        if (tally.jackpot) return RunEnd::jackpot;
        if (tally.draws >= limits.draws) return RunEnd::draws;
    }
}

// Runs to a jackpot expected within this many draws of one word of tickets (a few milliseconds
// on one thread) are made on one thread: sharing them out would cost more, in waking and
// joining the other threads and in the draws they make past the jackpot, than it saves.
constexpr double shortestSharedWait = 1 << 20;

unsigned threadsFor(const TicketSet& tickets, const DrawRequest& request) {
    if (request.draws || request.threads <= 1) return request.threads;
    // Where the tickets' jackpots may fall in the same draws, the sum of their chances is the
    // most the chance of a jackpot can be.
    const GameOdds odds = gameOdds(tickets);
    const double jackpot =
        odds.jackpot.value_or(odds.probability.back() * static_cast<double>(tickets.count));
    const double words = std::ceil(static_cast<double>(tickets.count) / 64);
    return jackpot > 0 && words / jackpot < shortestSharedWait ? 1 : request.threads;
}

std::uint32_t seededState(std::uint64_t seed) {
    RandomState random;
    seedRandom(random, std::bit_cast<double>(seed));
    return random.state;
}

// The program's game with one ticket runs the program's draw loop, as it always has (a run of
// fixed draws counted in 64 bits, so of any length); everything else the game engines.
DrawOutcome draw(const TicketSet& tickets, const DrawRequest& request, const DrawWatch& watch) {
    DrawOutcome outcome;
    RandomState random{seededState(request.seed)};
    outcome.state = random.state;
    const bool loop = isProgramGame(tickets.game) && tickets.count == 1;
    const GameSetup setup =
        loop || request.engine == DrawEngine::literal ? GameSetup{} : gameSetup(tickets);
    DrawRequest shared = request;
    shared.threads = threadsFor(tickets, request);
    Chunks chunks{watch};
    chunks.total.tiers.assign(static_cast<std::size_t>(tierCount(tickets.game)), 0);
    // The generator state after each run's jackpot, by run, to see the waits repeat.
    std::unordered_map<std::uint32_t, std::int64_t> jackpotStates;

    const std::int64_t runs = request.runs.value_or(1);
    for (std::int64_t r = 1; r <= runs; ++r) {
        GameTally tally;
        tally.tiers.assign(chunks.total.tiers.size(), 0);
        GameLimits limits;
        if (request.draws) {
            limits.draws = *request.draws;
            limits.stopAtJackpot = false;
        }
        const RunEnd end = loop ? loopRun(random, tickets, shared, limits, chunks, tally)
                                : engineRun(tickets, setup, random, shared, limits, chunks, tally);
        chunks.finish(tally);
        if (end == RunEnd::stopped) outcome.stopped = true;
        if (end == RunEnd::countFull) outcome.countFull = true;
        if (end != RunEnd::jackpot) break;
        if (request.runs) {
            outcome.waits.push_back(static_cast<std::uint64_t>(tally.draws));
            const auto [seen, added] = jackpotStates.try_emplace(random.state, r);
            if (!added && !outcome.repeat) outcome.repeat = RepeatedWaits{r, seen->second};
        }
    }
    outcome.tally = std::move(chunks.total);
    return outcome;
}

SeedParse parseSeed(const std::string& text) {
    const OptionValue<double> seed = parseSeedReal(text);
    if (!seed.value) return {std::nullopt, seed.error};
    return {std::bit_cast<std::uint64_t>(*seed.value), {}};
}

std::uint64_t unseeded(const SeedSources& sources) {
    return std::bit_cast<std::uint64_t>(sources.timeOfDay);
}

std::string seedText(std::uint64_t seed) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", std::bit_cast<double>(seed));
    return text;
}

std::optional<std::string> pastCycle(const TicketSet& tickets, const GameTally& tally) {
    if (isProgramGame(tickets.game)) {
        if (tally.draws <= programDrawCycle) return std::nullopt;
        return "more draws than the generator's draw cycle of 675,880,434: the draws repeat";
    }
    if (tally.fractions <= (std::uint64_t{1} << 32)) return std::nullopt;
    return "more fractions than the generator's 4,294,967,296 states: the draws repeat";
}

bool cycleFits(const TicketSet& tickets) {
    return isProgramGame(tickets.game) && tickets.count == 1;
}

std::optional<CycleFacts> walkCycle(const TicketSet& tickets, std::uint64_t seed, unsigned threads,
                                    StopFlag stop, std::atomic<std::uint64_t>& walked) {
    if (!cycleFits(tickets)) return std::nullopt;
    std::array<std::int16_t, 6> picks{};
    for (std::size_t i = 0; i < picks.size(); ++i)
        picks[i] = tickets.ticket(0)[i];
    return walkDrawCycle(picks, seededState(seed), threads, {stop, &walked});
}

}  // namespace

GeneratorEntry programGenerator() {
    GeneratorEntry entry;
    entry.name = "program";
    entry.called = "the program generator";
    entry.seedLabel = "seed";
    entry.runsFrom = "each from the generator state where the last one ended";
    entry.literalEngine = true;
    entry.parseSeed = parseSeed;
    entry.unseeded = unseeded;
    entry.seedText = seedText;
    entry.draw = draw;
    entry.pastCycle = pastCycle;
    entry.cycle =
        CycleWalk{"only for the game 6/46 with one ticket", cycleFits, walkCycle, programDrawCycle};
    entry.repeatAdvice = "--generator philox has no such cycle";
    return entry;
}

}  // namespace zelkpick
