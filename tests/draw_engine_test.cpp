#include "simulation/draw_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <thread>
#include <vector>

#include "simulation/draw_engine_kernel.h"
#include "simulation/draw_kernels.h"
#include "simulation/draw_match.h"
#include "simulation/error_locations.h"

namespace zelkpick {
namespace {

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr bool slowBuild = true;
#else
constexpr bool slowBuild = false;
#endif

using Picks6 = std::array<std::int16_t, 6>;
using Engine = DrawStop (*)(SimulationState&, RandomState&, KeyboardState&, const DrawLimits&);

// Everything a run of passes leaves behind that the caller can see.
struct Outcome {
    DrawStop stop = DrawStop::runLimit;
    std::int16_t error = 0;
    std::uint32_t location = 0;
    std::int32_t runCount = 0;
    std::array<std::int32_t, 7> tally{};
    std::uint32_t state = 0;
    std::array<std::int16_t, 6> drawn{};
    std::int16_t matchCount = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << "stop " << static_cast<int>(o.stop) << " error " << o.error << " runs " << o.runCount
        << " state " << o.state << " matches " << o.matchCount << " tally";
    for (const auto count : o.tally)
        out << ' ' << count;
    return out;
}

Outcome outcomeOf(Engine engine, SimulationState& state, RandomState& random,
                  const DrawLimits& limits) {
    KeyboardState keyboard;
    Outcome outcome;
    try {
        outcome.stop = engine(state, random, keyboard, limits);
    } catch (const RuntimeError& error) {
        outcome.error = error.number;
        outcome.location = error.location;
    }
    outcome.runCount = state.runCount;
    outcome.tally = state.matchTally;
    outcome.state = random.state;
    outcome.drawn = state.drawn;
    outcome.matchCount = state.matchCount;
    return outcome;
}

Outcome runFrom(Engine engine, const Picks6& picks, std::uint32_t seedState,
                const DrawLimits& limits, std::int32_t runCount = 0) {
    SimulationState state;
    state.picks = picks;
    state.runCount = runCount;
    RandomState random{seedState};
    return outcomeOf(engine, state, random, limits);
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
            DrawLimits limits;
            // Mostly short runs, and some of several rounds ending at any point of one.
            limits.runLimit = seed % 10 == 3 ? 9000 + seed % 40000 : 1 + seed % 3000;
            limits.stopAtSix = false;
            ASSERT_EQ(runFrom(runDrawPassesFast, picks, seed, limits),
                      runFrom(runDrawPasses, picks, seed, limits))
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
            DrawLimits limits;
            limits.runLimit = 20000;
            const Outcome literal = runFrom(runDrawPasses, picks, seed, limits);
            ASSERT_EQ(runFrom(runDrawPassesFast, picks, seed, limits), literal) << seed;
        }
    }
    // The check value: six distinct picks, seed 0.
    const Outcome fast = runFrom(runDrawPassesFast, pickSets[0], 0, {});
    EXPECT_EQ(fast.stop, DrawStop::six);
    EXPECT_EQ(fast.runCount, 928352);
    const std::array<std::int32_t, 7> tally = {0, 391555, 135552, 19409, 1183, 33, 1};
    EXPECT_EQ(fast.tally, tally);
}

TEST(FastEngine, AWaitingKeyStopsAtTheLiteralsPass) {
    // Run after run from the same state, as the interactive loop does between key polls.
    for (const Picks6& picks : pickSets) {
        SimulationState fastState, literalState;
        fastState.picks = literalState.picks = picks;
        RandomState fastRandom{99u}, literalRandom{99u};
        volatile std::sig_atomic_t keyWaiting = 0;
        DrawLimits limits;
        limits.keyWaiting = &keyWaiting;
        for (int round = 0; round < 200; ++round) {
            keyWaiting = round % 3 != 0;
            limits.runLimit = fastState.runCount + 1 + round % 50;
            limits.stopAtSix = round % 2 == 0;
            const Outcome literal = outcomeOf(runDrawPasses, literalState, literalRandom, limits);
            ASSERT_EQ(outcomeOf(runDrawPassesFast, fastState, fastRandom, limits), literal)
                << picks[0] << " round " << round;
            if (keyWaiting && literal.stop == DrawStop::keyWaiting) {
                ASSERT_GE(literal.matchCount, 1);
                ASSERT_LE(literal.matchCount, 5);
            }
        }
    }
}

TEST(FastEngine, ThePassBeyondTheLargestCountIsError6) {
    constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t runCount;
        bool stopAtSix;
    };
    const Case cases[] = {{largest - 3000, false}, {largest - 1, true}, {largest, false}};
    for (const Case& c : cases) {
        DrawLimits limits;
        limits.stopAtSix = c.stopAtSix;
        const Outcome literal = runFrom(runDrawPasses, pickSets[1], 5u, limits, c.runCount);
        EXPECT_EQ(literal.error, errorOverflow);
        EXPECT_EQ(literal.location, location::countRun);
        EXPECT_EQ(literal.runCount, largest);
        EXPECT_EQ(runFrom(runDrawPassesFast, pickSets[1], 5u, limits, c.runCount), literal);
    }
}

TEST(FastEngine, APendingErrorIsRaisedByTheFirstPass) {
    SimulationState state;
    state.picks = pickSets[0];
    RandomState random{1u};
    KeyboardState keyboard;
    keyboard.pendingError = errorDivisionByZero;
    try {
        runDrawPassesFast(state, random, keyboard, {});
        FAIL() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number, errorDivisionByZero);
        EXPECT_EQ(error.location, location::countRun);
    }
    EXPECT_EQ(state.runCount, 1);
}

}  // namespace
}  // namespace zelkpick
