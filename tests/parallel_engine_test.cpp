#include "engines/program/parallel_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "tests/draw_outcome.h"

namespace zelkpick {
namespace {

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr bool slowBuild = true;
#else
constexpr bool slowBuild = false;
#endif

using Picks6 = std::array<std::int16_t, 6>;

// threads 0 means the literal loop.
Outcome run(unsigned threads, const Picks6& picks, std::uint32_t seedState, const DrawRun& run,
            const ParallelTuning& tuning = {}, std::int32_t runCount = 0) {
    SimulationState state = stateAfter(picks, runCount);
    RandomState random{seedState};
    const DrawStop stop = threads == 0 ? runDrawPasses(state, random, run, DrawEngine::literal, 1)
                                       : runParallelPasses(state, random, run, threads, tuning);
    return outcomeOf(stop, state, random);
}

// Short stretches so that small runs are shared out and cross many stretch ends.
ParallelTuning smallStretches(int recordedDraws = 512, std::int64_t narrowDraws = 0) {
    ParallelTuning tuning;
    tuning.recordedDraws = recordedDraws;
    tuning.shortestSharedRun = 100;
    tuning.narrowDraws = narrowDraws;
    tuning.shortestStretch = 3000;
    return tuning;
}

TEST(ParallelEngine, MakesTheLiteralDrawsForEveryThreadCount) {
    struct Case {
        Picks6 picks;
        std::uint32_t seed;
        DrawRun limits;
    };
    DrawRun toSix;
    toSix.runLimit = 200000;
    const Case cases[] = {
        {{5, 12, 33, 7, 41, 2}, 0u, fixedCount(150000)},
        {{1, 1, 2, 3, 4, 5}, 0x3F800000u, fixedCount(99999)},
        {{7, 7, 7, 7, 7, 7}, 17u, fixedCount(120001)},
        {{3, 3, 9, 9, 20, 20}, 5u, toSix},   // the first six, some thousands of draws in
        {{1, 2, 3, 4, 5, 6}, 8u, toSix},     // no six before the limit
        {{46, 46, 46, 1, 1, 1}, 9u, toSix},  // a six within the first few hundred draws
    };
    for (const Case& c : cases) {
        const Outcome literal = run(0, c.picks, c.seed, c.limits);
        for (const unsigned threads : {1u, 2u, 3u, 8u}) {
            EXPECT_EQ(run(threads, c.picks, c.seed, c.limits, smallStretches()), literal)
                << c.seed << " on " << threads << " threads";
        }
        // Chains recorded too briefly to meet: each stretch is drawn again from the true chain.
        EXPECT_EQ(run(3, c.picks, c.seed, c.limits, smallStretches(2)), literal) << c.seed;
        // Some draws on one thread first; the stretches then start from where they ended.
        EXPECT_EQ(run(4, c.picks, c.seed, c.limits, smallStretches(512, 150)), literal) << c.seed;
        // Every stretch in checkpointed batches; none, so that the stop is drawn again from the
        // start of its stretch.
        for (const double from : {0.0, 2.0}) {
            ParallelTuning tuning = smallStretches();
            tuning.checkpointsFrom = from;
            EXPECT_EQ(run(2, c.picks, c.seed, c.limits, tuning), literal) << c.seed << " " << from;
        }
    }
}

TEST(ParallelEngine, AgreesWithTheFastEngineOnLongRuns) {
    const std::int64_t draws = slowBuild ? 3'000'000 : 40'000'000;
    const Picks6 picks = {5, 12, 33, 7, 41, 2};
    const Outcome one = run(1, picks, 0x3F800000u, fixedCount(draws));
    for (const unsigned threads : {2u, 8u})
        EXPECT_EQ(run(threads, picks, 0x3F800000u, fixedCount(draws)), one) << threads;
    // The check value, to its first six.
    const Outcome six = run(8, picks, 0u, {});
    EXPECT_EQ(six.stop, DrawStop::six);
    EXPECT_EQ(six.runCount, 928352);
    const std::array<std::int32_t, 7> tally = {0, 391555, 135552, 19409, 1183, 33, 1};
    EXPECT_EQ(six.tally, tally);
}

TEST(ParallelEngine, ThePassBeyondTheLargestCountIsNotMade) {
    constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    const DrawRun endless = fixedCount(std::numeric_limits<std::int64_t>::max());
    const Picks6 picks = {1, 2, 3, 4, 5, 6};
    const Outcome literal = run(0, picks, 3u, endless, {}, largest - 50000);
    EXPECT_EQ(literal.stop, DrawStop::countFull);
    EXPECT_EQ(literal.runCount, largest);
    EXPECT_EQ(run(4, picks, 3u, endless, smallStretches(), largest - 50000), literal);
}

}  // namespace
}  // namespace zelkpick
