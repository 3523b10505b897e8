#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "console/keyboard.h"

namespace zelkpick {

namespace {

constexpr int mostMantissaDigits = 18;
constexpr int largestExponentDigits = 324;
constexpr int largestScale = 306;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value of a digit 0-9 or A-F in either case, or -1.
int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    const char u = upper(c);
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// What follows "&": an optional base letter and digits, a whole number of 16 bits read as
// signed. Octal when no base letter is given.
long double parseBased(std::string_view text) {
    int base = 8;
    if (!text.empty()) {
        const char letter = upper(text.front());
        if (letter == 'B' || letter == 'H' || letter == 'O' || letter == 'Q') {
            base = letter == 'B' ? 2 : letter == 'H' ? 16 : 8;
            text.remove_prefix(1);
        }
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = digitValue(c);
        if (digit < 0 || digit >= base) break;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        if (value > 0xFFFF) return 0;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// digits x 10^scale, rounded once to the extended format. The conversion of the text
// "<digits>e<scale>" is exactly that, and the powers of ten up to 10^18 need no rounding.
long double scaleByPowerOfTen(std::uint64_t digits, int scale) {
    char text[48] = {};
    char* const exponentLetter = std::to_chars(text, text + 20, digits).ptr;  // 19 digits at most
    *exponentLetter = 'e';
    char* const end = std::to_chars(exponentLetter + 1, text + sizeof text, scale).ptr;
    long double value = 0;
    std::from_chars(text, end, value, std::chars_format::scientific);
    return value;
}

// An optional sign, integer digits, a point and fraction digits, an optional exponent.
long double parseDecimal(std::string_view text) {
    std::size_t at = 0;
    const auto peek = [&text, &at] { return at < text.size() ? text[at] : '\0'; };
    const bool negative = peek() == '-';
    if (peek() == '+' || peek() == '-') ++at;

    std::uint64_t digits = 0;
    int digitCount = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (;; ++at) {
        const char c = peek();
        if (c == '.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!isDigit(c)) break;
        if (++digitCount <= mostMantissaDigits)
            digits = digits * 10 + static_cast<unsigned>(c - '0');
        if (inFraction) ++fractionDigits;
    }
    if (digitCount == 0) return negative ? -0.0L : 0.0L;  // a lone "-" is a negative zero
    if (digitCount > mostMantissaDigits) return 0;

    int exponent = 0;
    const char letter = upper(peek());
    if (letter == 'E' || letter == 'D') {
        ++at;
        const bool negativeExponent = peek() == '-';
        if (peek() == '+' || peek() == '-') ++at;
        if (!isDigit(peek())) return 0;  // the letter without digits spoils the whole value
        for (; isDigit(peek()); ++at) {
            exponent = exponent * 10 + (peek() - '0');
            if (exponent > largestExponentDigits) return 0;
        }
        if (negativeExponent) exponent = -exponent;
    }
    const int scale = exponent - fractionDigits;
    if (scale < -largestScale || scale > largestScale) return 0;
    const long double magnitude = scaleByPowerOfTen(digits, scale);
    return negative ? -magnitude : magnitude;
}

}  // namespace

long double parseNumber(const Text& line) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == Text::npos) return 0;
    const std::string_view text = std::string_view(line).substr(start);
    if (text.front() == '&') return parseBased(text.substr(1));
    return parseDecimal(text);
}

}  // namespace zelkpick
