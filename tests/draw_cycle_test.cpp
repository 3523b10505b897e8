#include "engines/program/draw_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "simulation/draw_match.h"

// The whole cycle is a few seconds of optimised code; debug and sanitizer builds take minutes.
#if defined(__SANITIZE_ADDRESS__)
#define ZELKPICK_SLOW_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELKPICK_SLOW_BUILD 1
#endif
#endif
#if !defined(ZELKPICK_SLOW_BUILD) && !defined(NDEBUG)
#define ZELKPICK_SLOW_BUILD 1
#endif

namespace zelkpick {
namespace {

using Picks6 = std::array<std::int16_t, 6>;

std::uint64_t drawnBits(const SimulationState& state) {
    std::uint64_t bits = 0;
    for (const std::int16_t number : state.drawn)
        bits |= 1ull << number;
    return bits;
}

// One draw of the program's own loop: the same calls, in the same order.
void literalDraw(SimulationState& state, RandomState& random) {
    drawNumbers(state, random);
    clearDrawFlags(state);
    countMatches(state);
}

TEST(DrawFromState, MakesTheProgramsDrawFromEveryStateItMeets) {
    struct Case {
        float seed;
        Picks6 picks;
    };
    // Sixes are common for one number typed six times, so the six test meets both outcomes.
    const Case cases[] = {
        {0.0f, {7, 7, 7, 7, 7, 7}},
        {86399.0f, {1, 1, 2, 3, 4, 5}},
        {-1.5e-7f, {46, 45, 44, 43, 42, 1}},
    };
    for (const Case& c : cases) {
        SimulationState state;
        state.picks = c.picks;
        RandomState random;
        seedRandom(random, c.seed);
        const std::uint64_t wanted = pickBits(c.picks);
        int sixes = 0;
        for (int pass = 0; pass < 200000; ++pass) {
            const StateDraw draw = drawFromState(random.state);
            literalDraw(state, random);
            ASSERT_EQ(draw.numbers, drawnBits(state)) << c.seed << " pass " << pass;
            ASSERT_EQ(draw.next, random.state) << c.seed << " pass " << pass;
            ASSERT_GE(draw.fractions, 6u);
            const bool six = (draw.numbers & wanted) == wanted;
            ASSERT_EQ(six, state.matchCount == 6) << c.seed << " pass " << pass;
            sixes += six;
        }
        if (c.picks[0] == c.picks[5]) {
            EXPECT_GT(sixes, 20000);
        }
    }
}

TEST(DrawCycle, TheWholeCycleFromTwoSeedsInDifferentStretches) {
#ifdef ZELKPICK_SLOW_BUILD
    GTEST_SKIP() << "the whole cycle is walked in optimised builds only";
#endif
    // Different starts and stretch counts join the stretches at different draws; the cycle
    // and its sixes must come out the same.
    const CycleFacts first = walkDrawCycle({1, 2, 3, 4, 5, 6}, 0, 0).value();
    const CycleFacts second = walkDrawCycle({2, 8, 19, 22, 32, 35}, 0x9E3779B9u, 3).value();
    for (const CycleFacts& facts : {first, second}) {
        EXPECT_EQ(facts.length, 675880434);
        EXPECT_EQ(facts.fractions, 1ull << 32);
    }
    EXPECT_EQ(first.sixes, 76);
    EXPECT_EQ(second.longestWait, 193891747);
    EXPECT_DOUBLE_EQ(*meanWait(first), 675880434.0 / 76);
}

// The program's own draws once around the cycle: about a minute, so only when asked for with
// ZELKPICK_LONG_TESTS=1.
TEST(DrawCycleLong, LiteralWalkAroundTheWholeCycleAgrees) {
    const char* wanted = std::getenv("ZELKPICK_LONG_TESTS");
    if (wanted == nullptr || std::string(wanted) != "1") GTEST_SKIP() << "ZELKPICK_LONG_TESTS=1";

    const Picks6 picks = {1, 2, 3, 4, 5, 6};
    SimulationState state;
    state.picks = picks;
    RandomState random;
    for (int pass = 0; pass < 10000; ++pass)
        literalDraw(state, random);
    const std::uint32_t anchor = random.state;
    std::vector<std::int64_t> sixAt;
    std::int64_t length = 0;
    do {
        literalDraw(state, random);
        if (state.matchCount == 6) sixAt.push_back(length);
        ++length;
    } while (random.state != anchor);
    ASSERT_FALSE(sixAt.empty());
    std::int64_t longestWait = length - sixAt.back() + sixAt.front();
    for (std::size_t i = 1; i < sixAt.size(); ++i)
        longestWait = std::max(longestWait, sixAt[i] - sixAt[i - 1]);

    for (const unsigned stretches : {1u, 0u}) {
        const CycleFacts facts = walkDrawCycle(picks, 12345, stretches).value();
        EXPECT_EQ(facts.length, length) << stretches;
        EXPECT_EQ(facts.sixes, static_cast<std::int64_t>(sixAt.size())) << stretches;
        EXPECT_EQ(facts.longestWait, longestWait) << stretches;
    }
}

}  // namespace
}  // namespace zelkpick
