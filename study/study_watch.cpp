/*
 * Shows a running study's progress from a second thread and keeps a thinned record of its tallies.
 * ProgressDisplay starts the thread only when there is a terminal, and its destructor signals and
 * joins it. TallyTrace uses no lock of its own.
 */
#include "study/study_watch.h"

#include <algorithm>
#include <chrono>

#include "console/report_terminal.h"
#include "study/progress_line.h"

namespace zelkpick {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto redrawEvery = std::chrono::milliseconds(250);
constexpr auto quietFor = std::chrono::seconds(1);

}  // namespace

ProgressDisplay::ProgressDisplay(const StudyWatch& watch, std::optional<std::uint64_t> total,
                                 const std::atomic<std::uint64_t>& draws)
    : watch_(watch), total_(total), draws_(draws) {
    if (watch_.progress != nullptr) thread_ = std::thread([this] { show(); });
}

ProgressDisplay::~ProgressDisplay() {
    if (!thread_.joinable()) return;
    {
        // Setting done_ under the mutex means show cannot miss the signal between testing the flag
        // and going to sleep.
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    ended_.notify_all();
    thread_.join();
}

void ProgressDisplay::show() {
    const Clock::time_point start = Clock::now();
    bool shown = false;
    std::unique_lock lock(mutex_);
    while (!ended_.wait_for(lock, redrawEvery, [this] { return done_; })) {
        const Clock::time_point now = Clock::now();
        // The first line appears after a full second, which also keeps the rate's divisor at 1 or
        // more.
        if (now - start < quietFor) continue;
        StudyProgress progress;
        progress.draws = draws_.load(std::memory_order_relaxed);
        progress.total = total_;
        progress.seconds = std::chrono::duration<double>(now - start).count();
        progress.drawsPerSecond = static_cast<double>(progress.draws) / progress.seconds;
        // One column short of the width, so that the line never wraps.
        *watch_.progress << progressRedraw
                         << progressLine(progress, std::max(20, watch_.progressColumns - 1))
                         << std::flush;
        shown = true;
    }
    if (shown) *watch_.progress << progressErase << std::flush;
}

void TallyTrace::add(std::int64_t draws, const std::vector<std::int64_t>& tiers) {
    // Chunks that end before the spacing is up are dropped, so the study's last chunk may have no
    // point.
    if (draws < next_) return;
    if (points_.size() == mostPoints) {
        // Point 0 stays where it is: a vector moved onto itself is left empty.
        std::size_t kept = 1;
        for (std::size_t i = 2; i < points_.size(); i += 2)
            points_[kept++] = std::move(points_[i]);
        points_.resize(kept);
        // Doubling alone would lag behind large chunks. With 512 points 1000 draws apart, 256
        // stay, the last at 511000, and the spacing goes from 1 straight to 511000 / 256 = 1996.
        spacing_ = std::max(2 * spacing_, points_.back().draws / static_cast<std::int64_t>(kept));
    }
    points_.push_back({draws, tiers});
    next_ = draws + spacing_;
}

}  // namespace zelkpick
