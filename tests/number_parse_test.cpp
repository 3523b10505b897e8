/*
 * Checks the value parseNumber gives for a typed line: decimal numbers with exponents, whole
 * numbers after '&', and lines that count as zero. Fixed tables cover the accepted forms and the
 * limits, each line paired with its exact value. A random test then builds decimal lines digit by
 * digit and works out the expected value alongside, without reading the text back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "console/keyboard.h"

namespace zelkpick {
namespace {

struct Case {
    const char* line;
    long double value;
};

// Compares exactly, with no tolerance, so an error in the last bit fails. Zero and minus zero are
// equal here, so the tables say nothing about the sign of a zero.
void expectValues(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        EXPECT_EQ(parseNumber(c->line), c->value) << '"' << c->line << '"';
    }
}

TEST(ParseNumber, DecimalNumbers) {
    const Case cases[] = {
        {"7", 7},
        {"   12", 12},
        {"+5", 5},
        {"-3", -3},
        {"46.5", 46.5L},
        {".5", 0.5L},
        {"5.", 5},
        {"4.6E1", 46},
        {"4.6e+1", 46},
        {"460D-1", 46},
        {"2d2", 200},
        {"1E-2", 0.01L},  // divided once in extended precision, not rounded through double
        {"0.1", 0.1L},
        {"32767.5", 32767.5L},
        {"12abc", 12},
        {"12,13", 12},
        {"1 2", 1},
        {"1.2.3", 1.2L},
        {"1e5x", 100000},
        {"12+3", 12},
        {"000000000000000046", 46},  // 18 digits, leading zeros included
        {"1E306", 1e306L},
        {"1E-306", 1e-306L},
        {"1E0000000000306", 1e306L},  // leading zeros of the exponent do not pass 324
        {".000000000000000001E324", 1e306L},
        {"123456789012345678E-300", 123456789012345678E-300L},
        {"999999999999999999E288", 999999999999999999E288L},
    };
    expectValues(std::begin(cases), std::end(cases));
}

TEST(ParseNumber, LinesThatGiveZero) {
    // Several lines lie one step past a limit that DecimalNumbers just meets: 19 digits against
    // 18, 1E307 against 1E306, 1E-307 against 1E-306, and an exponent of 325 against 324.
    const Case cases[] = {
        {"abc", 0},
        {"", 0},
        {"    ", 0},
        {"- 5", 0},
        {"+", 0},
        {".", 0},
        {"1E", 0},
        {"1E+", 0},
        {"1.5d-", 0},
        {"1E307", 0},
        {"1E-307", 0},
        {"1E325", 0},
        {".000000000000000001E325", 0},  // the exponent's digits pass 324 before the scale counts
        {"0000000000000000046", 0},      // 19 digits
        {"1.000000000000000000", 0},
    };
    expectValues(std::begin(cases), std::end(cases));
    // Needs signbit, as a minus zero passes any comparison with 0.
    EXPECT_TRUE(std::signbit(parseNumber("-")));
    EXPECT_TRUE(std::signbit(parseNumber("-x")));
}

TEST(ParseNumber, BasedWholeNumbers) {
    // Results are 16-bit signed numbers: &HFFFF is 65535 - 65536 = -1 and &H8000 is -32768, while
    // &H10000 needs a 17th bit and gives 0. Without a letter the digits are octal, so &56 is 5 * 8
    // + 6 = 46. The first character that is no digit of the base ends the number: &b102 stops at
    // the 2 and gives 2.
    const Case cases[] = {
        {"&H2E", 46},   {"&h2e", 46},       {"&O56", 46},      {"&Q56", 46},    {"&q56", 46},
        {"&56", 46},    {"  &56", 46},      {"&B101110", 46},  {"&b102", 2},    {"&H2EG", 46},
        {"&HFFFF", -1}, {"&H8000", -32768}, {"&H7FFF", 32767}, {"&177777", -1}, {"&H10000", 0},
        {"&HFFFFF", 0}, {"&H", 0},          {"&", 0},          {"&8", 0},       {"&D1", 0},
        {"& 5", 0},     {"&H-1", 0},
    };
    expectValues(std::begin(cases), std::end(cases));
}

// Random decimal lines with their value computed the plain way: the digits as a whole number
// times or divided by an exact power of ten, rounded once.
TEST(ParseNumber, RandomDecimalLinesMatchTheirDigitsTimesAPowerOfTen) {
    std::mt19937_64 random(46);
    // The remainder is used instead of a standard distribution, whose results may differ between
    // libraries.
    const auto below = [&random](int n) { return static_cast<int>(random() % n); };
    // None begins with a digit, a point or an exponent letter, so an ending cannot become part of
    // the number before it.
    const char* const endings[] = {"", " ", ",", "x", "+1", "-", " 7", "&H1"};
    const char exponentLetters[] = "EeDd";
    for (int i = 0; i < 300000; ++i) {
        std::string line(static_cast<std::size_t>(below(3)), ' ');
        const int sign = below(3);
        if (sign == 1) line += '+';
        if (sign == 2) line += '-';
        const int integerDigits = below(10);
        // Keeps the digits to 18 in all, the most a line may have; whole then stays below 10^18
        // and fits 64 bits.
        const int fractionDigits = below(19 - integerDigits);
        const bool point = fractionDigits > 0 || below(2) == 0;
        std::uint64_t whole = 0;
        for (int d = 0; d < integerDigits + fractionDigits; ++d) {
            if (d == integerDigits && point) line += '.';
            const int digit = below(10);
            line += static_cast<char>('0' + digit);
            whole = whole * 10 + static_cast<std::uint64_t>(digit);
        }
        if (integerDigits + fractionDigits == 0) line += '0';
        // The loop writes the point only ahead of a fraction digit, so a point with none after it
        // is added here, as in "12.".
        if (point && fractionDigits == 0) line += '.';
        int exponent = 0;
        if (below(2) == 0) {
            exponent = below(19) - 9;
            line += exponentLetters[below(4)];
            if (exponent < 0 || below(2) == 0) line += exponent < 0 ? '-' : '+';
            line += std::to_string(std::abs(exponent));
        }
        line += endings[below(8)];
        // For "12.5E-2", whole is 125 and the scale is -2 - 1 = -3, giving 125 / 1000. The scale
        // runs from -27 to 9, and 10^27 is still exact in a 64-bit significand, so only the one
        // division or multiplication rounds.
        const int scale = exponent - fractionDigits;
        long double expected = static_cast<long double>(whole);
        if (scale >= 0) expected *= std::pow(10.0L, scale);
        if (scale < 0) expected /= std::pow(10.0L, -scale);
        if (sign == 2) expected = -expected;
        ASSERT_EQ(parseNumber(line), expected) << '"' << line << '"';
    }
}

}  // namespace
}  // namespace zelkpick
