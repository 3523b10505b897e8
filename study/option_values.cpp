/*
 * Turns the text of command-line options into checked numbers, giving either the value or a
 * message that can follow the option's name. Reals go through strtod and must use up the whole
 * text. Whole numbers are tried as plain digits first and fall back to the real reader for texts
 * such as 3e9. Money is split at its point and built from digits alone, so no rounding touches the
 * cents.
 */
#include "study/option_values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/input_text.h"

namespace zelkpick {

namespace {

std::string quoted(std::string_view text) {
    return quotedInput(text);
}

}  // namespace

OptionValue<double> parseReal(std::string_view text) {
    if (text.empty()) return {std::nullopt, "is empty: a number is needed"};
    // strtod reads hexadecimal too ("0x10" is 16); a number here is written in decimal.
    if (text.find_first_of("xX") != std::string_view::npos)
        return {std::nullopt, quoted(text) + " is not a number in decimal digits"};
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // strtod stops at the first character it cannot use, so "7a" ends short of the text. It also
    // skips leading blanks, which is why a space in front is tested apart.
    if (end != copy.c_str() + copy.size() || copy.front() == ' ') {
        return {std::nullopt, quoted(text) + " is not a number"};
    }
    // strtod accepts "inf" and "nan", and gives infinity for a number too large, such as 1e999.
    if (!std::isfinite(value)) return {std::nullopt, quoted(text) + " is not a finite number"};
    return {value, {}};
}

OptionValue<double> parseSeedReal(std::string_view text) {
    const char* const needed = "a real number such as 7 or 0.25 is needed";
    if (text.empty()) return {std::nullopt, std::string("is empty: ") + needed};
    OptionValue<double> seed = parseReal(text);
    if (!seed.value) seed.error += std::string(": ") + needed;
    return seed;
}

OptionValue<std::int64_t> parseWhole(std::string_view text, std::int64_t least, std::int64_t most) {
    const std::string range =
        " from " + std::to_string(least) + " to " + std::to_string(most) + " is needed";
    std::int64_t whole = 0;
    // Plain digits are read as an integer, so large values stay exact where a double would round
    // above 2^53. Digits too many for 64 bits fail here, and the real reader below then lets them
    // be reported as out of range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (text.empty() || end != text.data() + text.size() || error != std::errc{}) {
        const OptionValue<double> real = parseReal(text);
        if (text.empty()) return {std::nullopt, "is empty: a whole number" + range};
        if (!real.value) return {std::nullopt, real.error + ": a whole number" + range};
        const double value = *real.value;
        if (value != std::floor(value)) {
            return {std::nullopt, quoted(text) + " is not a whole number: a whole number" + range};
        }
        // 2^63 and -2^63 are exact doubles: outside them no 64-bit integer holds the value.
        constexpr double bound = 0x1p63;
        if (value < static_cast<double>(least) || value > static_cast<double>(most) ||
            value >= bound || value < -bound) {
            return {std::nullopt, quoted(text) + " is out of range: a whole number" + range};
        }
        whole = static_cast<std::int64_t>(value);
    }
    // The limits are tested again as integers: plain digits have not met them yet, and above 2^53
    // the limits taken as doubles may have been rounded.
    if (whole < least || whole > most) {
        return {std::nullopt, quoted(text) + " is out of range: a whole number" + range};
    }
    return {whole, {}};
}

OptionValue<std::int64_t> parseCents(std::string_view text) {
    const std::string example = "an amount such as 2 or 2.50 is needed";
    if (!text.empty() && text.front() == '-')
        return {std::nullopt, quoted(text) + " is negative: " + example};
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // A point needs a digit after it but none before: ".5" is 50 cents, while "2." and "." are
    // refused.
    if ((whole.empty() && decimals.empty()) || !digits(whole) || !digits(decimals) ||
        (point != std::string_view::npos && decimals.empty())) {
        return {std::nullopt, quoted(text) + " is not an amount: " + example};
    }
    if (decimals.size() > 2)
        return {std::nullopt, quoted(text) + " has more than two decimals: " + example};
    std::int64_t units = 0;
    if (!whole.empty()) {
        const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), units);
        // At this limit units * 100 + 99 still fits in 64 bits; one unit more could overflow with
        // its cents.
        if (error != std::errc{} || units > std::int64_t{92'233'720'368'547'757}) {
            return {std::nullopt, quoted(text) + " is too large"};
        }
    }
    std::int64_t cents = 0;
    // Missing decimals count as zeros: "2.5" gives 5, then 50, and so 250 cents, while "2.05"
    // gives 205.
    for (std::size_t i = 0; i < 2; ++i)
        cents = cents * 10 + (i < decimals.size() ? decimals[i] - '0' : 0);
    return {units * 100 + cents, {}};
}

}  // namespace zelkpick
