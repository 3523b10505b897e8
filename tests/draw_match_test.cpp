/*
 * Exercises the draw first in steps, then as a loop: drawing six numbers and clearing their flags,
 * counting matches against the picks, and running passes until a six, a match, the run limit or a
 * full counter ends them. The loop keeps its progress in the two state objects, so a repeated call
 * goes on where the last one stopped.
 */
#include "simulation/draw_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engines/program/literal_loop.h"

namespace zelkpick {
namespace {

TEST(DrawNumbers, DrawsSixDistinctNumbersAndLeavesNoFlagSet) {
    SimulationState state;
    RandomState random;
    seedRandom(random, 12345.0);
    // Indexed by the drawn number itself, 1 to 46, so slot 0 has to stay at zero.
    std::array<int, 47> firstSlotCounts{};
    constexpr int passes = 460000;
    for (int pass = 0; pass < passes; ++pass) {
        drawNumbers(state, random);
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(state.inDraw[state.drawn[i]], 1);
        clearDrawFlags(state);
        ASSERT_TRUE(std::all_of(state.inDraw.begin(), state.inDraw.end(),
                                [](std::int16_t flag) { return flag == 0; }));
        // Sorts a copy, because slot 0 of state.drawn must still hold the first number drawn when
        // it is counted below.
        auto sorted = state.drawn;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_GE(sorted.front(), 1);
        ASSERT_LE(sorted.back(), 46);
        ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        ++firstSlotCounts[state.drawn[0]];
    }
    // Each number is first about 10000 times; 5 standard deviations is 500.
    EXPECT_EQ(firstSlotCounts[0], 0);
    for (int number = 1; number <= 46; ++number) {
        EXPECT_NEAR(firstSlotCounts[number], passes / 46, 500) << number;
    }
}

TEST(CountMatches, CountsEveryEqualPairSoRepeatedPicksCountRepeatedly) {
    struct Case {
        std::array<std::int16_t, 6> picks;
        std::array<std::int16_t, 6> drawn;
        std::int16_t matches;
    };
    // Picks 1,1,2,3,4,5 against 5,4,3,2,1,46 give 2 for the repeated 1 and 4 for the rest: 6,
    // although 46 was not picked.
    const Case cases[] = {
        {{5, 12, 33, 7, 41, 2}, {1, 3, 4, 6, 8, 9}, 0},
        {{5, 12, 33, 7, 41, 2}, {12, 3, 4, 6, 8, 9}, 1},
        {{5, 12, 33, 7, 41, 2}, {41, 2, 4, 5, 8, 33}, 4},
        {{5, 12, 33, 7, 41, 2}, {2, 41, 7, 33, 12, 5}, 6},
        {{1, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 46}, 6},
        {{7, 7, 7, 7, 7, 7}, {1, 2, 3, 4, 5, 7}, 6},
        {{7, 7, 7, 7, 7, 7}, {1, 2, 3, 4, 5, 6}, 0},
    };
    for (const Case& c : cases) {
        SimulationState state;
        state.picks = c.picks;
        state.drawn = c.drawn;
        countMatches(state);
        EXPECT_EQ(state.matchCount, c.matches);
    }
}

SimulationState stateWithPicks(std::array<std::int16_t, 6> picks) {
    SimulationState state;
    state.picks = picks;
    return state;
}

TEST(DrawLoop, RunsToTheFirstSixAndTalliesOnlyDrawsWithMatches) {
    SimulationState state = stateWithPicks({5, 12, 33, 7, 41, 2});
    RandomState random;
    seedRandom(random, 0.0);
    EXPECT_EQ(runLiteralPasses(state, random, {}), DrawStop::six);
    EXPECT_EQ(state.runCount, 928352);
    // Indexed by match count. The entries add up to 547733, so the other 380619 of the 928352
    // passes had no match and left slot 0 at zero.
    const std::array<std::int32_t, 7> tally = {0, 391555, 135552, 19409, 1183, 33, 1};
    EXPECT_EQ(state.matchTally, tally);
    EXPECT_EQ(state.matchCount, 6);
}

TEST(DrawLoop, StopsAtTheRunLimitAndCountsZeroMatchPasses) {
    SimulationState state = stateWithPicks({5, 12, 33, 7, 41, 2});
    RandomState random;
    DrawRun run;
    // The limit is held against the total runCount, not the passes of one call, so raising it by
    // one each time gives one pass per call.
    run.runLimit = 1;
    for (int pass = 1; pass <= 200; ++pass) {
        const auto tallyBefore = state.matchTally;
        EXPECT_EQ(runLiteralPasses(state, random, run), DrawStop::runLimit);
        EXPECT_EQ(state.runCount, pass);
        if (state.matchCount == 0) {
            EXPECT_EQ(state.matchTally, tallyBefore);
        }
        ++run.runLimit;
    }
}

TEST(DrawLoop, StopsAtAMatchOnlyAtAPassWithOneToFiveMatches) {
    SimulationState state = stateWithPicks({1, 2, 3, 4, 5, 6});
    RandomState random;
    DrawRun run;
    run.stopAtMatch = true;
    // Passes without a match do not end a call; each call runs on to the next pass that has one.
    for (int stop = 0; stop < 100; ++stop) {
        ASSERT_EQ(runLiteralPasses(state, random, run), DrawStop::match);
        ASSERT_GE(state.matchCount, 1);
        ASSERT_LE(state.matchCount, 5);
    }
}

TEST(DrawLoop, ThePassBeyondTheLargestCountIsNotMade) {
    SimulationState state = stateWithPicks({1, 2, 3, 4, 5, 6});
    // One below the largest 32-bit count: one more pass is made, and the next is refused instead
    // of overflowing. With stopAtSix off, a six in that pass cannot end the call first.
    state.runCount = 2147483646;
    RandomState random;
    DrawRun run;
    run.stopAtSix = false;
    EXPECT_EQ(runLiteralPasses(state, random, run), DrawStop::countFull);
    EXPECT_EQ(state.runCount, 2147483647);
}

}  // namespace
}  // namespace zelkpick
