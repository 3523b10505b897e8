#pragma once

#include <array>
#include <cstddef>

namespace zelkpick {

// Bell tones booked and not yet begun, first in first out: at most 32 besides the one sounding.
// The tones play back to back, so each one's start is known when it is booked.
struct ToneQueue {
    static constexpr std::size_t capacity = 32;
    // Start times of the waiting tones on the monotonic clock, in seconds, oldest at `first`.
    std::array<double, capacity> startSeconds{};
    std::size_t first = 0;
    std::size_t count = 0;
    // When the last tone booked stops sounding.
    double endSeconds = 0;
};

}  // namespace zelkpick
