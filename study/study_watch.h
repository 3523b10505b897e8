#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "engines/stop_flag.h"

namespace zelkpick {

// How a study is watched from outside: a flag that stops it between chunks of draws, and
// a terminal for the progress line.
struct StudyWatch {
    StopFlag stop;                     // raised: no further chunk of draws is begun
    std::ostream* progress = nullptr;  // a terminal: the progress line goes there
    int progressColumns = 80;
};

// The progress line of a study that lasts more than a second, redrawn a few times a second from
// another thread and erased when the object goes; nothing when the watch has no terminal.
class ProgressDisplay {
  public:
    ProgressDisplay(const StudyWatch& watch, std::optional<std::uint64_t> total,
                    const std::atomic<std::uint64_t>& draws);
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  private:
    void show();

    const StudyWatch& watch_;
    const std::optional<std::uint64_t> total_;
    const std::atomic<std::uint64_t>& draws_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// The tiers after so many draws of a study.
struct TallyPoint {
    std::int64_t draws = 0;
    std::vector<std::int64_t> tiers;
};

// Points of a study kept at chunk ends, a few hundred at most: when the points fill, every
// other one goes and the spacing doubles, so they stay spread over the whole study.
class TallyTrace {
  public:
    static constexpr std::size_t mostPoints = 512;
    void add(std::int64_t draws, const std::vector<std::int64_t>& tiers);
    const std::vector<TallyPoint>& points() const { return points_; }
    std::vector<TallyPoint> take() { return std::move(points_); }

  private:
    std::vector<TallyPoint> points_;
    std::int64_t spacing_ = 1;
    std::int64_t next_ = 0;
};

}  // namespace zelkpick
