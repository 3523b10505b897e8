#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelkpick {

// A whole number with thousands separators: 9366819 -> "9,366,819".
std::string groupedNumber(std::int64_t value);

// A real with this many decimals and thousands separators in its whole part.
std::string groupedDecimal(double value, int decimals);

// The draws a week as people write them: "2", "0.5", "1.25".
std::string drawsPerWeekText(double drawsPerWeek);

// Years of 52 weeks at this many draws a week.
double yearsOfPlay(std::int64_t draws, double drawsPerWeek = 2);

// "961.5 years"; years with one decimal, "1.0 year" alone in the singular.
std::string yearsText(double years);

// "9,366,819 draws: 90,065.6 years of two draws a week"; counted in whole weeks, rounded up,
// when the draws do not fill a year.
std::string playTimeText(std::int64_t draws, double drawsPerWeek = 2);

// A real in at most `columns` characters: with this many decimals and thousands separators, or
// where that does not fit, in scientific notation with as many digits as fit.
std::string fittedNumber(double value, int decimals, int columns);

// A column of numbers in one style within `columns` characters: with this many decimals when
// they all fit, else whole when they all fit, else every one in scientific notation.
std::vector<std::string> fittedColumn(const std::vector<double>& values, int decimals, int columns);

// Odds of "1 in N" and mean waits, N at least 1: two decimals, scientific from 10^12 on, where
// a double's digits would no longer all be true.
std::string oddsText(double oneIn);

// A chance from 0 to 1 in four significant digits: 0.4098, 0.001249, 1.068e-07.
std::string chanceText(double p);

// A chance as a percentage: two decimals, or three significant digits under 1 %, scientific
// under a millionth of a percent; never 0% or 100% unless it is exact.
std::string shareText(double p);

// A line of the text report: the label in a column of 18, then the value, broken at spaces so
// that no line passes `columns`; the lines after the first start under the value.
void addLine(std::string& out, const char* label, const std::string& value, int columns = 80);

// A real as JSON: 17 significant digits, or null where it is not finite.
std::string jsonNumber(double value);

}  // namespace zelkpick
