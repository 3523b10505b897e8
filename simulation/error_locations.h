#pragma once

#include <cstdint>

namespace zelkpick::location {

// The Simulation's statement checks, each with its own number in the error report.
inline constexpr std::uint32_t storePick = 1001;
inline constexpr std::uint32_t countRun = 1002;
inline constexpr std::uint32_t readClock = 1003;
inline constexpr std::uint32_t computeRate = 1004;
inline constexpr std::uint32_t loopIndex = 1005;

}  // namespace zelkpick::location
