#include "engines/program/draw_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <thread>
#include <vector>

#include "engines/generator_arithmetic.h"
#include "engines/program/draw_engine_kernel.h"
#include "engines/program/draw_kernels.h"
#include "tests/draw_outcome.h"

namespace zelkpick {
namespace {

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr bool slowBuild = true;
#else
constexpr bool slowBuild = false;
#endif

using Picks6 = std::array<std::int16_t, 6>;

Outcome runOn(DrawEngine engine, SimulationState& state, RandomState& random, const DrawRun& run) {
    const DrawStop stop = runDrawPasses(state, random, run, engine, 1);
    return outcomeOf(stop, state, random);
}

Outcome runFrom(DrawEngine engine, const Picks6& picks, std::uint32_t seedState, const DrawRun& run,
                std::int32_t runCount = 0) {
    SimulationState state = stateAfter(picks, runCount);
    RandomState random{seedState};
    return runOn(engine, state, random, run);
}

// Pick sets of every shape: distinct, pairs, triples, all six equal, the ends of the range.
const Picks6 pickSets[] = {
    {5, 12, 33, 7, 41, 2}, {1, 2, 3, 4, 5, 6},    {41, 42, 43, 44, 45, 46}, {1, 1, 2, 3, 4, 5},
    {7, 7, 7, 7, 7, 7},    {46, 46, 46, 1, 1, 1}, {3, 3, 9, 9, 20, 20},     {1, 46, 1, 46, 1, 46},
    {8, 8, 8, 8, 30, 30},  {2, 2, 2, 2, 2, 40},
};

TEST(IntegerDrawNumber, EqualsTheRealFormForEveryState) {
    auto check = [](std::uint64_t first, std::uint64_t last, std::uint64_t stride) {
        std::uint64_t wrong = 0;
        for (std::uint64_t s = first; s < last; s += stride) {
            const auto stepped = static_cast<std::uint32_t>(s);
            const double r = static_cast<double>(stepped >> 1) * (1.0 / 2147483648.0);
            const int real = 1 + static_cast<int>(46.0 * r);
            if (real != integerDrawNumber(stepped)) ++wrong;
        }
        return wrong;
    };
    const std::uint64_t all = std::uint64_t{1} << 32;
    if (slowBuild) {
        EXPECT_EQ(check(0, all, 257), 0u);
        // Around each boundary between numbers, where a rounding fault would show.
        for (std::uint64_t n = 1; n <= 46; ++n) {
            const std::uint64_t edge = n * all / 46;
            EXPECT_EQ(check(edge > 64 ? edge - 64 : 0, std::min(edge + 64, all), 1), 0u) << n;
        }
        return;
    }
    constexpr unsigned parts = 8;
    std::array<std::uint64_t, parts> wrong{};
    std::vector<std::thread> threads;
    for (unsigned part = 0; part < parts; ++part) {
        threads.emplace_back([&, part] {
            wrong[part] = check(part * (all / parts), (part + 1) * (all / parts), 1);
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (unsigned part = 0; part < parts; ++part)
        EXPECT_EQ(wrong[part], 0u) << part;
}

TEST(PickMasks, SplitMultiplicitiesSoRepeatedPicksCountRepeatedly) {
    struct Case {
        Picks6 picks;
        Picks6 drawn;
        int matches;
    };
    const Case cases[] = {
        {{5, 12, 33, 7, 41, 2}, {1, 3, 4, 6, 8, 9}, 0},
        {{5, 12, 33, 7, 41, 2}, {41, 2, 4, 5, 8, 33}, 4},
        {{1, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 46}, 6},
        {{1, 1, 2, 3, 4, 5}, {1, 40, 41, 42, 43, 44}, 2},
        {{7, 7, 7, 7, 7, 7}, {1, 2, 3, 4, 5, 7}, 6},
        {{46, 46, 46, 1, 1, 1}, {46, 2, 3, 4, 5, 6}, 3},
        {{2, 2, 2, 2, 2, 40}, {2, 3, 4, 5, 6, 7}, 5},
    };
    for (const Case& c : cases) {
        std::uint64_t numbers = 0;
        for (const std::int16_t n : c.drawn)
            numbers |= std::uint64_t{1} << n;
        EXPECT_EQ(matchesOf(numbers, pickMasks(c.picks)), c.matches);
    }
}

// Fixed strides are jumps made at compile time.
static_assert(jumpState(0u, 1) == 1u);
static_assert(jumpState(jumpState(5u, 100), 23) == jumpState(5u, 123));
static_assert(integerDrawNumber(0u) == 1 && integerDrawNumber(0xFFFFFFFFu) == 46);

TEST(JumpState, EqualsSteppingOneFractionAtATime) {
    std::uint32_t stepped = 12345u;
    for (std::uint64_t steps = 0; steps <= 2000; ++steps) {
        ASSERT_EQ(jumpState(12345u, steps), stepped) << steps;
        stepped = stepRandom(stepped);
    }
    EXPECT_EQ(jumpState(777u, std::uint64_t{1} << 32), 777u);  // the full period
}

// Seeds spread over the state space, the seeding phase's own form among them.
std::vector<std::uint32_t> testSeeds(int count) {
    std::vector<std::uint32_t> seeds;
    RandomState random;
    seedRandom(random, 43210.5);
    seeds.push_back(0);
    seeds.push_back(random.state);
    for (int i = 2; i < count; ++i)
        seeds.push_back(static_cast<std::uint32_t>(i) * 0x9E3779B9u);
    return seeds;
}

// Every kernel this processor can run makes the same draws, batch by batch, so the engine gives
// the same results on a processor without the vector units or with a slow pext.
TEST(DrawKernels, AllMakeTheSameDraws) {
    std::vector<DrawKernel> kernels;
    for (const NamedKernel& named : drawKernels()) {
        if (named.kernel != nullptr) kernels.push_back(named.kernel);
    }
    // Batches shorter and longer than a block or a round, and one of many rounds, each going on
    // from the last: rounds walked whole, shortened to end a batch, and drawn again for a six.
    const std::int64_t batches[] = {
        1, 199, 997, 1994, 2991, 9000, 12345, slowBuild ? 30000 : 70000, 5, 65536};
    for (const Picks6& picks : pickSets) {
        const PickMasks masks = pickMasks(picks);
        for (const std::uint32_t seed : testSeeds(slowBuild ? 10 : 40)) {
            for (const bool stopAtSix : {false, true}) {
                EngineRun expected;
                expected.state = seed;
                for (const std::int64_t draws : batches)
                    portableDrawKernel(expected, masks, draws, stopAtSix);
                for (const DrawKernel kernel : kernels) {
                    EngineRun run;
                    run.state = seed;
                    for (const std::int64_t draws : batches)
                        kernel(run, masks, draws, stopAtSix);
                    ASSERT_EQ(run.state, expected.state) << seed;
                    ASSERT_EQ(run.lastDrawStart, expected.lastDrawStart) << seed;
                    ASSERT_EQ(run.fractions, expected.fractions) << seed;
                    ASSERT_EQ(run.draws, expected.draws) << seed;
                    ASSERT_EQ(run.tally, expected.tally) << seed;
                    ASSERT_EQ(run.six, expected.six) << seed;
                }
            }
        }
    }
}

TEST(FastEngine, MakesTheLiteralDrawsForFixedCounts) {
    const int seeds = slowBuild ? 40 : 300;
    for (const Picks6& picks : pickSets) {
        for (const std::uint32_t seed : testSeeds(seeds)) {
            // Mostly short runs, and some of several rounds ending at any point of one.
            const DrawRun run = fixedCount(seed % 10 == 3 ? 9000 + seed % 40000 : 1 + seed % 3000);
            ASSERT_EQ(runFrom(DrawEngine::fast, picks, seed, run),
                      runFrom(DrawEngine::literal, picks, seed, run))
                << picks[0] << ',' << picks[5] << " seed " << seed;
        }
    }
}

TEST(FastEngine, StopsAtTheSameFirstSix) {
    // Picks that make a six likely enough to reach it often in a short test.
    const Picks6 likely[] = {
        {7, 7, 7, 7, 7, 7}, {46, 46, 46, 1, 1, 1}, {3, 3, 9, 9, 20, 20}, {2, 2, 2, 2, 2, 40}};
    const int seeds = slowBuild ? 30 : 200;
    for (const Picks6& picks : likely) {
        for (const std::uint32_t seed : testSeeds(seeds)) {
            DrawRun run;
            run.runLimit = 20000;
            const Outcome literal = runFrom(DrawEngine::literal, picks, seed, run);
            ASSERT_EQ(runFrom(DrawEngine::fast, picks, seed, run), literal) << seed;
        }
    }
    // The check value: six distinct picks, seed 0.
    const Outcome fast = runFrom(DrawEngine::fast, pickSets[0], 0, {});
    EXPECT_EQ(fast.stop, DrawStop::six);
    EXPECT_EQ(fast.runCount, 928352);
    const std::array<std::int32_t, 7> tally = {0, 391555, 135552, 19409, 1183, 33, 1};
    EXPECT_EQ(fast.tally, tally);
}

TEST(FastEngine, StopsAtTheLiteralsNextPassWithAMatch) {
    // Run after run from the same state, as the interactive loop does between key polls.
    for (const Picks6& picks : pickSets) {
        SimulationState fastState = stateAfter(picks), literalState = stateAfter(picks);
        RandomState fastRandom{99u}, literalRandom{99u};
        for (int round = 0; round < 200; ++round) {
            DrawRun run;
            run.stopAtMatch = round % 3 != 0;
            run.runLimit = fastState.runCount + 1 + round % 50;
            run.stopAtSix = round % 2 == 0;
            const Outcome literal = runOn(DrawEngine::literal, literalState, literalRandom, run);
            ASSERT_EQ(runOn(DrawEngine::fast, fastState, fastRandom, run), literal)
                << picks[0] << " round " << round;
            if (literal.stop == DrawStop::match) {
                ASSERT_TRUE(run.stopAtMatch);
                ASSERT_GE(literal.matchCount, 1);
                ASSERT_LE(literal.matchCount, 5);
            }
        }
    }
}

// A run cut into batches, each going on from where the last stopped, as the interactive loop
// makes it between looks at the keyboard, ends exactly as the same run made in one piece.
TEST(DrawEngines, ABatchedRunEndsAsTheUnsplitRun) {
    struct Case {
        std::int64_t batch;
        Picks6 picks;
        std::uint32_t seed;
        DrawRun whole;
    };
    DrawRun toSix;
    const std::int64_t longest = std::int64_t{1} << 24;
    const Case cases[] = {
        {1, {3, 3, 9, 9, 20, 20}, 5u, toSix},  // a six within some hundreds of draws
        {1, {5, 12, 33, 7, 41, 2}, 0u, fixedCount(3000)},
        {7, {3, 3, 9, 9, 20, 20}, 5u, toSix},
        {7, {1, 1, 2, 3, 4, 5}, 8u, fixedCount(20000)},
        {16384, {5, 12, 33, 7, 41, 2}, 0u, toSix},  // the check value, 928352 draws
        {16384, {7, 7, 1, 2, 3, 46}, 3u, fixedCount(300000)},
        {longest, {5, 12, 33, 7, 41, 2}, 0u, toSix},
        {longest, {1, 2, 3, 4, 5, 6}, 42u, fixedCount(longest + 12345)},
    };
    for (const DrawEngine engine : {DrawEngine::fast, DrawEngine::literal}) {
        for (const Case& c : cases) {
            if (slowBuild && engine == DrawEngine::literal && c.batch == longest) continue;
            const Outcome whole = runFrom(engine, c.picks, c.seed, c.whole);
            SimulationState state = stateAfter(c.picks);
            RandomState random{c.seed};
            DrawRun part = c.whole;
            DrawStop stop = DrawStop::runLimit;
            while (stop == DrawStop::runLimit && state.runCount < c.whole.runLimit) {
                part.runLimit = std::min(c.whole.runLimit, state.runCount + c.batch);
                stop = runDrawPasses(state, random, part, engine, 1);
            }
            EXPECT_EQ(outcomeOf(stop, state, random), whole)
                << "batch " << c.batch << " engine " << static_cast<int>(engine);
        }
    }
}

TEST(DrawEngines, ThePassBeyondTheLargestCountIsNotMade) {
    constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t runCount;
        DrawRun run;
        DrawStop stop;
    };
    DrawRun toSix;
    DrawRun toLargest = fixedCount(largest);
    const Case cases[] = {
        {largest - 3000, fixedCount(std::numeric_limits<std::int64_t>::max()), DrawStop::countFull},
        {largest - 1, toSix, DrawStop::countFull},
        {largest, fixedCount(std::numeric_limits<std::int64_t>::max()), DrawStop::countFull},
        {largest - 3000, toLargest, DrawStop::runLimit},  // the last pass allowed is made
    };
    for (const Case& c : cases) {
        const Outcome literal = runFrom(DrawEngine::literal, pickSets[1], 5u, c.run, c.runCount);
        EXPECT_EQ(literal.stop, c.stop) << c.runCount;
        EXPECT_EQ(literal.runCount, largest);
        EXPECT_EQ(runFrom(DrawEngine::fast, pickSets[1], 5u, c.run, c.runCount), literal);
    }
}

}  // namespace
}  // namespace zelkpick
