#pragma once

#include <cstdint>

namespace zelkpick {

// Where two chains that walk one round in step meet: the first start among one chain's overrun
// that is also among the next chain's first starts. Both lists hold places in the stream in
// the order walked, so one pass over the two finds it.
struct ChainMeeting {
    std::uint32_t overrun = 0;  // its index among the overrun's starts, or their count
    std::uint32_t start = 0;    // its index among the next chain's starts, or their count
    bool met = false;
};

template <typename Place>
ChainMeeting firstMeeting(const Place* overrunStarts, std::uint32_t overrunCount,
                          const Place* starts, std::uint32_t startCount) {
    std::uint32_t o = 0;
    std::uint32_t k = 0;
    while (o < overrunCount && k < startCount && overrunStarts[o] != starts[k]) {
        const bool behind = overrunStarts[o] < starts[k];
        o += behind;
        k += !behind;
    }
    return {o, k, o < overrunCount && k < startCount};
}

}  // namespace zelkpick
