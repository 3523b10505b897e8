#include "game/match_probability.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace zelkpick {
namespace {

using Ways = std::array<std::int64_t, 7>;

TEST(MatchOdds, CountsTheDrawsOfEachMatchCountExactly) {
    struct Case {
        std::array<std::int16_t, 6> picks;
        Ways ways;
    };
    // Six distinct picks: C(6,k) C(40,6-k). One number six times: only 0 or 6 matches. For
    // 1,1,2,3,4,5 a draw with 1 gets two matches from it.
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6}, {3838380, 3948048, 1370850, 197600, 11700, 240, 1}},
        {{46, 9, 33, 17, 2, 40}, {3838380, 3948048, 1370850, 197600, 11700, 240, 1}},
        {{7, 7, 7, 7, 7, 7}, {8145060, 0, 0, 0, 0, 0, 1221759}},
        {{1, 1, 2, 3, 4, 5}, {4496388, 2997592, 1357018, 447720, 64780, 3280, 41}},
    };
    for (const Case& c : cases) {
        const MatchOdds odds = matchOdds(c.picks);
        EXPECT_EQ(odds.ways, c.ways) << c.picks[0] << "," << c.picks[1];
        EXPECT_EQ(odds.total, possibleDraws);
    }
    const MatchOdds sevens = matchOdds({7, 7, 7, 7, 7, 7});
    EXPECT_EQ(sevens.ways[6] * 46, sevens.total * 6);
    EXPECT_EQ(sevens.ways[0] * 46, sevens.total * 40);
    EXPECT_DOUBLE_EQ(matchProbability(matchOdds({1, 2, 3, 4, 5, 6}), 6), 1.0 / 9366819);
}

// Every one of the C(46,6) draws, its match count the sum of how often each number in it was
// picked.
TEST(MatchOdds, AgreesWithCountingEveryPossibleDraw) {
    const std::array<std::int16_t, 6> picks = {3, 3, 3, 9, 9, 46};
    std::array<int, 47> typed{};
    for (const std::int16_t pick : picks)
        ++typed[pick];
    Ways counted{};
    for (int a = 1; a <= 41; ++a)
        for (int b = a + 1; b <= 42; ++b)
            for (int c = b + 1; c <= 43; ++c)
                for (int d = c + 1; d <= 44; ++d)
                    for (int e = d + 1; e <= 45; ++e) {
                        const int five = typed[a] + typed[b] + typed[c] + typed[d] + typed[e];
                        for (int f = e + 1; f <= 46; ++f)
                            ++counted[five + typed[f]];
                    }
    EXPECT_EQ(matchOdds(picks).ways, counted);
}

TEST(MatchOdds, SixFiguresOfARun) {
    const MatchOdds distinct = matchOdds({5, 12, 33, 7, 41, 2});
    const double p6 = 1.0 / 9366819;
    EXPECT_DOUBLE_EQ(meanDrawsToSix(distinct), 9366819.0);
    EXPECT_DOUBLE_EQ(meanDrawsToSix(matchOdds({7, 7, 7, 7, 7, 7})), 46.0 / 6);
    // 1 - (1 - p) loses nine of the digits of so small a p; the result must keep them.
    EXPECT_NEAR(sixWithin(distinct, 1) / p6, 1.0, 1e-13);
    EXPECT_NEAR(sixWithin(distinct, 2) / (2 * p6 - p6 * p6), 1.0, 1e-13);
    // A run as long as the mean holds a six in 1 - 1/e of runs.
    EXPECT_NEAR(sixWithin(distinct, 9366819), 1 - std::exp(-1.0), 1e-7);
    EXPECT_NEAR(sixWithin(distinct, 2147483647), 1.0, 1e-15);
}

}  // namespace
}  // namespace zelkpick
