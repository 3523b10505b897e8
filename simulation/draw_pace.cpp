#include "simulation/draw_pace.h"

#include <algorithm>

namespace zelkpick {

namespace {

// Wake-ups come up to a millisecond or two late, and that much is made up; more is lost.
constexpr double lagMadeUp = 0.01;

double secondsFor(std::int64_t draws, std::int64_t drawsPerSecond) {
    return static_cast<double>(draws) / static_cast<double>(drawsPerSecond);
}

}  // namespace

std::int64_t pacedBatch(std::int64_t drawsPerSecond, std::int64_t fullBatch) {
    return std::clamp<std::int64_t>(drawsPerSecond / 1000, 1, fullBatch);
}

double batchDue(DrawPace& pace, std::int64_t runLimit, double now) {
    const std::int64_t made = runLimit - pace.firstRun;
    const double due = pace.startSeconds + secondsFor(made, pace.drawsPerSecond);
    if (now - due <= lagMadeUp) return due;
    pace.startSeconds = now - secondsFor(made, pace.drawsPerSecond);
    return now;
}

}  // namespace zelkpick
