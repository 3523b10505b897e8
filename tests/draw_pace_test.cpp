#include "simulation/draw_pace.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelkpick {
namespace {

constexpr std::int64_t fullBatch = 16384;

TEST(DrawPaceTest, BatchesAreEvenlySpacedAtAMillisecondOrOneDrawAndDoNotDrift) {
    struct Case {
        std::int64_t pace;
        std::int64_t batch;
    };
    const Case cases[] = {{1, 1},
                          {7, 1},
                          {999, 1},
                          {1000, 1},
                          {1500, 1},
                          {2000, 2},
                          {5000, 5},
                          {1'000'000, 1000},
                          {16'384'000, fullBatch},
                          {fastestPace, fullBatch}};
    for (const Case& c : cases) {
        EXPECT_EQ(pacedBatch(c.pace, fullBatch), c.batch) << c.pace;
        const double gap = static_cast<double>(c.batch) / static_cast<double>(c.pace);
        EXPECT_LE(gap, std::max(0.001, 1.0 / static_cast<double>(c.pace))) << c.pace;
        // Every wake-up a little late, as poll's are: the due times stay those of the start.
        DrawPace pace{c.pace, 100.0, 5000};
        std::int64_t runLimit = pace.firstRun;
        double previous = pace.startSeconds;
        for (int k = 1; k <= 20000; ++k) {
            runLimit += c.batch;
            const double due = batchDue(pace, runLimit, previous + 0.0015);
            ASSERT_NEAR(due - previous, gap, 1e-9) << c.pace << " batch " << k;
            previous = due;
        }
        const std::int64_t made = runLimit - pace.firstRun;
        EXPECT_NEAR(previous, 100.0 + static_cast<double>(made) / static_cast<double>(c.pace), 1e-9)
            << c.pace;
        EXPECT_EQ(pace.startSeconds, 100.0) << c.pace;
    }
}

TEST(DrawPaceTest, TimeLostInAStopIsNotMadeUpInABurst) {
    DrawPace pace{2000, 10.0, 0};
    EXPECT_DOUBLE_EQ(batchDue(pace, 2, 10.0), 10.001);
    // Found ten seconds later (stopped with Ctrl+Z): the batch is due now and the pace goes on
    // from here.
    EXPECT_DOUBLE_EQ(batchDue(pace, 4, 20.5), 20.5);
    EXPECT_DOUBLE_EQ(batchDue(pace, 6, 20.5), 20.501);
    EXPECT_DOUBLE_EQ(batchDue(pace, 2004, 20.5), 21.5);
    // A few milliseconds behind is made up.
    EXPECT_DOUBLE_EQ(batchDue(pace, 2006, 21.505), 21.501);
}

}  // namespace
}  // namespace zelkpick
