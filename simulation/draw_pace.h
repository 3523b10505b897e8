#pragma once

#include <cstdint>

namespace zelkpick {

// The fastest pace that can be asked for, in draws a second.
inline constexpr std::int64_t fastestPace = 1'000'000'000;

// A schedule of draws at a pace: at most drawsPerSecond draws a second, counted from the start,
// so that the time lost in each wait's wake-up is made up at the next batch instead of piling
// up.
struct DrawPace {
    std::int64_t drawsPerSecond = 1;
    double startSeconds = 0;    // on the steady clock
    std::int64_t firstRun = 0;  // runCount at the start
};

// How many draws a paced batch makes: about a millisecond's worth, so that they are spread
// evenly over each tick of the clock; at least one, at most the full batch.
std::int64_t pacedBatch(std::int64_t drawsPerSecond, std::int64_t fullBatch);

// When the batch that brings runCount to runLimit is due, on the steady clock: the moment at
// which the pace allows that many draws since the start. A schedule found more than a few
// milliseconds behind `now` (the program was stopped, the machine is busy or slower than the
// pace) is moved up to start again from now, so that lost time is not made up in a burst.
double batchDue(DrawPace& pace, std::int64_t runLimit, double now);

}  // namespace zelkpick
