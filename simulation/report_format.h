#pragma once

#include <cstdint>
#include <string>

namespace zelkpick {

// A whole number with thousands separators: 9366819 -> "9,366,819".
std::string groupedNumber(std::int64_t value);

// A real with this many decimals and thousands separators in its whole part.
std::string groupedDecimal(double value, int decimals);

// Lotteries of this kind draw twice a week.
inline constexpr std::int64_t drawsPerYear = 2 * 52;

double yearsOfPlay(std::int64_t draws);

// "9,366,819 draws: 90,065 years of two draws a week"; whole years, counted in weeks when
// the draws do not fill one.
std::string playTimeText(std::int64_t draws);

}  // namespace zelkpick
