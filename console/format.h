#pragma once

#include <cstdint>
#include <optional>

#include "console/text.h"

namespace zelkpick {

// The one text form of a number: a sign position ("-" or a blank), then the digits in fixed or
// exponent form. Whole numbers below 2^52 are written in full; other values are rounded to 16
// significant digits from the exact binary value they hold. Integers and single-precision reals
// convert to double exactly, so one signature serves every value of the program.
// An infinity or NaN has no number text (writeNumber raises error 6 for it); it gives "%".
Text numberText(double value);

// Fills the digit picture ("###.####": p digit positions, a point, q positions) with the value,
// right-aligned, or returns the "%" overflow text when the value does not fit.
Text formatPicture(const Text& picture, double value);

// At most count characters from position start (counted from 1); empty past the end. None for
// a negative count or a start below 1, for which the caller raises error 5.
std::optional<Text> substring(const Text& text, std::int16_t start, std::int16_t count);

// Bytes a to z become A to Z; every other byte stays.
Text upperCase(const Text& text);

// Same length and the same bytes.
bool textEquals(const Text& left, const Text& right);

}  // namespace zelkpick
