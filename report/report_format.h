#pragma once

#include <cstdint>
#include <string>

namespace zelkpick {

// A whole number with thousands separators: 9366819 -> "9,366,819".
std::string groupedNumber(std::int64_t value);

// A real with this many decimals and thousands separators in its whole part.
std::string groupedDecimal(double value, int decimals);

// The draws a week as people write them: "2", "0.5", "1.25".
std::string drawsPerWeekText(double drawsPerWeek);

// Years of 52 weeks at this many draws a week.
double yearsOfPlay(std::int64_t draws, double drawsPerWeek = 2);

// "9,366,819 draws: 90,065 years of two draws a week"; whole years, counted in weeks when
// the draws do not fill one.
std::string playTimeText(std::int64_t draws, double drawsPerWeek = 2);

// A line of the text report: the label in a column of 18, then the value.
void addLine(std::string& out, const char* label, const std::string& value);

// A real as JSON: 17 significant digits, or null where it is not finite.
std::string jsonNumber(double value);

}  // namespace zelkpick
