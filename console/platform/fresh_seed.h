#pragma once

#include <cstdint>

namespace zelkpick {

// A seed for a run that was given none: 64 bits from the system's random source, or from the
// clock where it has none.
std::uint64_t freshSeed() noexcept;

}  // namespace zelkpick
