#pragma once

#include <cstdint>
#include <optional>

namespace zelkpick {

// Every seed leads, after a tail of a few hundred draws, into one cycle of draws that takes
// each of the 2^32 generator states once. A draw starting at state s takes c fractions and
// the next draw starts at s stepped c times.
struct CycleFacts {
    std::int64_t length = 0;       // draws around the cycle
    std::uint64_t fractions = 0;   // generator steps around the cycle
    std::int64_t sixes = 0;        // draws of the cycle that match all the picks
    std::int64_t longestWait = 0;  // most draws from one six to the next, around the cycle
};

// Draws per six around the cycle; absent when the cycle holds no six.
inline std::optional<double> meanWait(const CycleFacts& facts) {
    if (facts.sixes == 0) return std::nullopt;
    return static_cast<double>(facts.length) / static_cast<double>(facts.sixes);
}

}  // namespace zelkpick
