#pragma once

#include <array>
#include <cstddef>

namespace zelkpick {

// Bell tones waiting to sound, first in first out: at most 32 besides the one sounding.
struct ToneQueue {
    static constexpr std::size_t capacity = 32;
    // Start times of the scheduled tones on the monotonic clock, in seconds.
    std::array<double, capacity + 1> startSeconds{};
    std::size_t first = 0;
    std::size_t count = 0;
};

}  // namespace zelkpick
