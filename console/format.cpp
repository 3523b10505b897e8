#include "console/format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace zelkpick {
namespace {

// Below 2^52 a whole number in a double is exact and is written with all its digits.
constexpr double wholeNumberLimit = 4503599627370496.0;
constexpr int significantDigits = 16;

// The value rounded to 16 significant digits: the digits d1 d2 ... d16 and the decimal
// exponent of d1, so that the value is d1.d2...d16 times ten to that exponent.
struct RoundedDigits {
    std::array<char, significantDigits> digits;
    int exponent;
};

RoundedDigits roundedDigits(double magnitude) {
    // The standard conversion works from the exact binary value and rounds to nearest, ties to
    // even; a carry out of the first digit already shows as 1.000... one exponent higher.
    std::array<char, 32> buffer{};
    const auto converted = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                         std::chars_format::scientific, significantDigits - 1);
    // The text is "d.ddddddddddddddde+XX".
    RoundedDigits rounded{};
    rounded.digits[0] = buffer[0];
    for (int i = 1; i < significantDigits; ++i)
        rounded.digits[i] = buffer[i + 1];
    const char* exponentSign = buffer.data() + significantDigits + 2;
    std::from_chars(exponentSign + 1, converted.ptr, rounded.exponent);
    if (*exponentSign == '-') rounded.exponent = -rounded.exponent;
    return rounded;
}

std::string_view withoutTrailingZeros(std::string_view digits) {
    const auto last = digits.find_last_not_of('0');
    return last == std::string_view::npos ? std::string_view{} : digits.substr(0, last + 1);
}

void appendFixedForm(Text& text, const RoundedDigits& rounded) {
    const std::string_view digits(rounded.digits.data(), rounded.digits.size());
    // The form was chosen for a value of at least 0.1, so the exponent is at least -1 and a
    // value below 1 has no integer digit.
    const auto integerDigits = static_cast<std::size_t>(rounded.exponent + 1);
    if (integerDigits >= digits.size()) {
        text += digits;
        text.append(integerDigits - digits.size(), '0');
        return;
    }
    text += digits.substr(0, integerDigits);
    const std::string_view fraction = withoutTrailingZeros(digits.substr(integerDigits));
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
}

void appendExponentForm(Text& text, const RoundedDigits& rounded) {
    const std::string_view digits(rounded.digits.data(), rounded.digits.size());
    text += digits[0];
    const std::string_view following = withoutTrailingZeros(digits.substr(1));
    if (!following.empty()) {
        text += '.';
        text += following;
    }
    text += rounded.exponent < 0 ? "E-" : "E+";
    const int exponent = std::abs(rounded.exponent);
    text += static_cast<char>('0' + exponent / 100);
    text += static_cast<char>('0' + exponent / 10 % 10);
    text += static_cast<char>('0' + exponent % 10);
}

void appendWholeNumber(Text& text, double magnitude) {
    std::array<char, 20> buffer{};
    const auto converted = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                         static_cast<std::uint64_t>(magnitude));
    text.append(buffer.data(), converted.ptr);
}

}  // namespace

Text numberText(double value) {
    if (!std::isfinite(value)) return "%";
    if (value == 0) return " 0";
    Text text(1, value < 0 ? '-' : ' ');
    const double magnitude = std::fabs(value);
    if (magnitude < wholeNumberLimit && magnitude == std::floor(magnitude)) {
        appendWholeNumber(text, magnitude);
    } else if (magnitude >= 0.1 && magnitude < 1e16) {
        // 0.1 as a double lies just above one tenth, and no double lies between them, so this
        // compares with one tenth itself. The form follows the value before its rounding.
        appendFixedForm(text, roundedDigits(magnitude));
    } else {
        appendExponentForm(text, roundedDigits(magnitude));
    }
    return text;
}

}  // namespace zelkpick
