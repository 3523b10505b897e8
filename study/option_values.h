#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelkpick {

// A value read from the command line, or what is wrong with it (to follow the option's name).
template <class Value>
struct OptionValue {
    std::optional<Value> value;
    std::string error;
};

// A whole number from `least` to `most`, in digits or with an exponent: "3000000000" or "3e9".
OptionValue<std::int64_t> parseWhole(std::string_view text, std::int64_t least, std::int64_t most);

// A finite real.
OptionValue<double> parseReal(std::string_view text);

// A seed of the program generator: a finite real, and the message says so.
OptionValue<double> parseSeedReal(std::string_view text);

// An amount of money that is not negative, with at most two decimals, in cents: "2.5" is 250.
// Percentages are read the same way, in hundredths of a percent.
OptionValue<std::int64_t> parseCents(std::string_view text);

}  // namespace zelkpick
