#pragma once

#include <cstdint>

namespace zelkpick {

// Run-time error numbers, as the one-line report shows them.
inline constexpr std::int16_t errorIllegalFunctionCall = 5;
inline constexpr std::int16_t errorOverflow = 6;
inline constexpr std::int16_t errorDivisionByZero = 11;

// The places in the console and clock services that notice errors. Each has its own fixed
// number in the report; the Simulation's own places number from 1000 on.
namespace location {
inline constexpr std::uint32_t setColourForeground = 101;
inline constexpr std::uint32_t setColourBackground = 102;
inline constexpr std::uint32_t locateCursor = 103;
inline constexpr std::uint32_t substringArguments = 104;
inline constexpr std::uint32_t numberTextValue = 105;
inline constexpr std::uint32_t setTimeOfDayText = 106;
}  // namespace location

}  // namespace zelkpick
