/*
 * Compares the study's progress line and its durations with the exact text expected, from tables
 * of cases that include a missing total, a zero rate and a count past its total.
 */
#include "study/progress_line.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelkpick {
namespace {

TEST(ProgressLineTest, Lines) {
    struct Case {
        StudyProgress progress;
        std::string line;
    };
    // The time left is the draws still to make over the rate, cut to whole seconds: 8,765,432,110
    // / 1.52e9 is 5.77, shown as 5 s. Without a total the time spent stands there instead: 3725 s
    // is 1 h 02 min.
    const Case cases[] = {
        {{1234567890, 10000000000, 1.52e9, 0.8},
         "1,234,567,890 draws, 12.3 %, 1.52 G draws/s, 5 s left"},
        {{5, 10, 0, 0}, "5 draws, 50.0 %, 0 draws/s"},  // no rate yet: no time left
        {{1, std::nullopt, 850, 3725}, "1 draw, 850 draws/s, 1 h 02 min"},
        {{999, 1000, 12345, 1}, "999 draws, 99.9 %, 12.3 k draws/s, < 1 s left"},
        {{2000, 1000, 1e6, 1}, "2,000 draws, 200.0 %, 1.00 M draws/s, < 1 s left"},
        {{0, std::uint64_t{1000000000000000}, 2.5e8, 2},
         "0 draws, 0.0 %, 250 M draws/s, 46 d 07 h left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progressLine(c.progress), c.line);
    // The whole line is longer than 20 characters, so this size shows the cut.
    EXPECT_EQ(progressLine(cases[0].progress, 20).size(), 20u);
}

TEST(ProgressLineTest, Durations) {
    struct Case {
        double seconds;
        std::string text;
    };
    // Smaller units are dropped, not rounded: 59.9 gives 59 s, and 12.5 years of 365.25 days give
    // 12.
    const Case cases[] = {
        {0.4, "< 1 s"},
        {std::numeric_limits<double>::quiet_NaN(), "< 1 s"},
        {59.9, "59 s"},
        {725, "12 min 05 s"},
        {3 * 3600 + 7 * 60 + 30, "3 h 07 min"},
        {2 * 86400 + 4 * 3600, "2 d 04 h"},
        {365.25 * 86400 * 12.5, "12 years"},
        {365.25 * 86400, "1 year"},
        {1e30, "over a billion years"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace zelkpick
