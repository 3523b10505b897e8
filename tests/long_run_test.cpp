#include "engines/program/long_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <thread>

#include "engines/game/game_engine.h"
#include "engines/game/game_parallel.h"
#include "engines/generators.h"
#include "simulation/seeding.h"
#include "tests/build_speed.h"

namespace zelkpick {
namespace {

unsigned allThreads() {
    return std::max(2u, std::thread::hardware_concurrency());
}

SimulationState stateWithPicks(std::array<std::int16_t, 6> picks) {
    SimulationState state;
    state.picks = picks;
    return state;
}

// Folded every few thousand draws, the long run makes the draws of one plain run of the engine:
// the same matches, the same generator state after them, the same stop at a six.
TEST(LongRun, FoldedCountsAreThoseOfOnePlainRun) {
    struct Case {
        std::array<std::int16_t, 6> picks;
        bool stopAtSix;
        std::int64_t draws;
        std::int32_t foldAt;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6}, false, 3'000'000, 4096},
        {{1, 2, 3, 4, 5, 6}, false, 3'000'000, 1 << 20},
        {{7, 7, 20, 33, 41, 46}, false, 1'000'001, 777},
        {{5, 12, 33, 7, 41, 2}, true, std::int64_t{1} << 40, 1 << 18},
    };
    for (const Case& c : cases) {
        for (const unsigned threads : {1u, allThreads()}) {
            SimulationState plain = stateWithPicks(c.picks);
            RandomState plainRandom;
            seedAndResetClock(plainRandom, 0);
            DrawRun run;
            run.stopAtSix = c.stopAtSix;
            run.runLimit = std::min<std::int64_t>(c.draws, 0x7fffffff);
            const DrawStop plainStop =
                runDrawPasses(plain, plainRandom, run, DrawEngine::fast, threads);

            SimulationState state = stateWithPicks(c.picks);
            LongDrawTotals totals;
            RandomState random;
            seedAndResetClock(random, 0);
            // In calls of a million draws, as a study makes them.
            DrawStop stop = DrawStop::runLimit;
            while (stop == DrawStop::runLimit && totals.draws + state.runCount < c.draws) {
                DrawRun part = run;
                part.runLimit = std::min(c.draws, totals.draws + state.runCount + 1'000'000);
                stop = runLongDrawPasses(state, totals, random, part, DrawEngine::fast, threads,
                                         c.foldAt);
            }
            foldCounts(state, totals);
            EXPECT_EQ(stop, plainStop) << c.foldAt << " " << threads;
            EXPECT_EQ(totals.draws, plain.runCount);
            for (std::size_t k = 1; k <= 6; ++k)
                EXPECT_EQ(totals.matchTally[k], plain.matchTally[k]) << k;
            EXPECT_EQ(random.state, plainRandom.state);
        }
    }
}

// Runs of the program's game past 2^31 and 2^32 draws take its draw loop, on one thread and
// on several; they count what the game engines count for the same draws.
void expectTheGameEnginesTiers(std::int64_t draws, std::initializer_list<unsigned> threadCounts) {
    TicketSet tickets;
    ASSERT_EQ(addTicket(tickets, "5,12,33,7,41,2"), "");
    RandomState random;
    seedAndResetClock(random, 11);
    GameTally engine;
    engine.tiers.assign(static_cast<std::size_t>(tierCount(tickets.game)), 0);
    runGameParallel(gameSetup(tickets), random, {draws, false}, engine, allThreads());

    for (const unsigned threads : threadCounts) {
        DrawRequest request;
        request.seed = std::bit_cast<std::uint64_t>(11.0);
        request.draws = draws;
        request.threads = threads;
        const DrawOutcome result = generatorNamed("program")->draw(tickets, request, {});
        EXPECT_FALSE(result.countFull);
        EXPECT_EQ(result.tally.draws, draws);
        EXPECT_EQ(result.tally.tiers, engine.tiers) << threads;
    }
}

TEST(LongRun, Past2To31DrawsTheTiersOfTheGameEngines) {
    if (slowBuild && !longTestsWanted()) GTEST_SKIP() << "ZELKPICK_LONG_TESTS=1";
    expectTheGameEnginesTiers((std::int64_t{1} << 31) + 4321, {1u, allThreads()});
}

// Minutes on one thread: with ZELKPICK_LONG_TESTS=1 only.
TEST(LongRun, Past2To32DrawsOnOneAndSeveralThreads) {
    if (!longTestsWanted()) GTEST_SKIP() << "ZELKPICK_LONG_TESTS=1";
    expectTheGameEnginesTiers((std::int64_t{1} << 32) + 98765, {1u, 4u});
}

}  // namespace
}  // namespace zelkpick
