/*
 * Pins the exact characters that numbers and strings become on the console, first with tables of
 * known results and then with random values. The tables cover number text, picture fields,
 * substrings and upper case, and then the input that is refused, seen either as an empty optional
 * or as a stop recorded in the keyboard state. The random part sends each value through
 * checkNumberText, which compares the text with the C library's own rounding. Table rows use
 * EXPECT, so one wrong row does not hide the others, while the random loops end at their first
 * failure.
 */
#include "console/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

#include "console/run_error.h"
#include "console/screen.h"

namespace zelkpick {
namespace {

TEST(ValueFormatting, ExamplesGiveTheirTexts) {
    struct NumberCase {
        double value;
        Text text;
    };
    // The first character is the sign place, blank for zero, negative zero and positive values. A
    // value below 0.1 takes the exponent form even when its digits are few, so 0.05 is " 5E-002"
    // while 0.1 is " .1".
    const NumberCase numbers[] = {
        {0.0, " 0"},
        {-0.0, " 0"},
        {1, " 1"},
        {0.0f + 1.0f, " 1"},  // a whole number held in a real
        {5, " 5"},
        {-7, "-7"},
        {46, " 46"},
        {2147483647, " 2147483647"},
        {-2147483648.0, "-2147483648"},
        {4503599627370495.0, " 4503599627370495"},
        {9007199254740994.0, " 9007199254740994"},
        {std::nextafter(1e16, 0.0), " 9999999999999998"},
        {0.5, " .5"},
        {2.5, " 2.5"},
        {-12.5, "-12.5"},
        {0.1, " .1"},
        {std::nextafter(0.1, 0.0), " 9.999999999999999E-002"},
        {0.099, " 9.9E-002"},
        {0.05, " 5E-002"},
        {1e16, " 1E+016"},
        {1.5e300, " 1.5E+300"},
        {123456789012345.67, " 123456789012345.7"},
        // The exact binary value, not the shortest decimal that reads back.
        {1e23, " 9.999999999999999E+022"},
        // Just below 10^24: the rounding carries into a new first digit.
        {1e24, " 1E+024"},
        {std::numeric_limits<double>::denorm_min(), " 4.940656458412465E-324"},
        {0.1f, " .1000000014901161"},
        // Exactly 1234.5677490234375 and 1000.0001220703125: ties go to the even digit.
        {1234.5678f, " 1234.567749023438"},
        {1000.0001220703125f, " 1000.000122070312"},
        {9.99996f, " 9.999959945678711"},
        {123.45678f, " 123.4567794799805"},
        {999.99996f, " 999.9999389648438"},
    };
    for (const NumberCase& c : numbers)
        EXPECT_EQ(numberText(c.value), c.text) << c.value;

    struct PictureCase {
        double value;
        Text field;
    };
    // The picture has three places before the point, and a minus sign uses one of them. A value
    // that needs more is written as its number text, without the leading blank, between a percent
    // sign and a space. The rounded value decides: 999.99995 would become 1000.0000 and overflows,
    // while 999.99996f is really 999.99993... and fits as 999.9999.
    const PictureCase pictures[] = {
        {0.0f, "  0.0000"},
        {0.00004f, "  0.0000"},
        {0.00006f, "  0.0001"},
        {0.05f, "  0.0500"},
        {0.5f, "  0.5000"},
        {5.5f, "  5.5000"},
        {9.99996f, " 10.0000"},
        {123.45678f, "123.4568"},
        {999.99996f, "999.9999"},
        {1000.0f, "%1000 "},
        {1234.5678f, "%1234.567749023438 "},
        {999.99995, "%999.99995 "},
        {1e20, "%1E+020 "},
        {-12.5, "-12.5000"},
        {-0.5, " -0.5000"},
        {-123.5, "%-123.5 "},
    };
    for (const PictureCase& c : pictures)
        EXPECT_EQ(formatPicture("###.####", c.value), c.field) << c.value;

    struct SubstringCase {
        Text text;
        std::int16_t start;
        std::int16_t count;
        Text result;
    };
    // Positions count from 1, so starting at 2 drops the sign place of a number text. A count that
    // runs past the end is cut short, and a start past the end gives an empty text, not a refusal.
    const SubstringCase substrings[] = {
        {" 46", 2, 3, "46"},      {" 5", 2, 3, "5"},     {"ABC", 4, 1, ""},    {"ABC", 2, 0, ""},
        {"ABC", 1, 32767, "ABC"}, {"ABC", 32767, 1, ""}, {"ABCD", 2, 2, "BC"},
    };
    for (const SubstringCase& c : substrings)
        EXPECT_EQ(substring(c.text, c.start, c.count), c.result) << c.text << " " << c.start;

    EXPECT_EQ(upperCase("d"), "D");
    EXPECT_EQ(upperCase(""), "");
    // The backquote, brace and at sign are the direct neighbours of the two letter ranges, so a
    // bound that is off by one shows here. The byte above 0x7F must stay as it is.
    EXPECT_EQ(upperCase("`az{@AZ \x82"), "`AZ{@AZ \x82");

    EXPECT_TRUE(textEquals(upperCase("d"), "D"));
    EXPECT_TRUE(textEquals("", ""));
    EXPECT_FALSE(textEquals("", "D"));
    EXPECT_FALSE(textEquals("d", "D"));
    EXPECT_FALSE(textEquals("D ", "D"));
    // The text is built from a list because a string literal would end at its zero byte; the
    // comparison has to count that byte.
    EXPECT_FALSE(textEquals(Text{'\0', 'D'}, "D"));

    // Bad arguments give no text; the caller raises error 5 for them.
    EXPECT_EQ(substring("ABC", 1, -1), std::nullopt);
    EXPECT_EQ(substring("ABC", 0, 1), std::nullopt);
    // A start below 1 is refused even when no characters are asked for.
    EXPECT_EQ(substring("", -5, 0), std::nullopt);
    // An infinity or NaN written as a number raises error 6.
    for (const double value :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        // Fresh states for each value, so that a stop left by the one before cannot satisfy the
        // checks.
        ConsoleState console;
        KeyboardState keyboard;
        EXPECT_EQ(writeNumber(console, keyboard, value), Flow::stop);
        EXPECT_EQ(keyboard.stop.errorNumber, errorOverflow);
        EXPECT_EQ(keyboard.stop.location, location::numberTextValue);
        // The error must come before any output: the cells still equal those of a new console.
        EXPECT_EQ(console.cells, ConsoleState{}.cells);
    }
}

// The number text read back must be the value rounded to 16 significant digits, which the C
// library's own exact conversion gives independently, in the form the magnitude calls for.
void checkNumberText(double value) {
    const Text text = numberText(value);
    // Negative zero is not below zero, so a blank is expected for it too.
    ASSERT_EQ(text[0], value < 0 ? '-' : ' ') << text;

    const double magnitude = std::fabs(value);
    char rounded[40];
    // One digit before the point and fifteen after it make 16 significant digits.
    std::snprintf(rounded, sizeof rounded, "%.15e", magnitude);
    // The magnitude is never negative, so a parse that stores nothing cannot pass for a match.
    double readBack = -1;
    const auto parsed = std::from_chars(text.data() + 1, text.data() + text.size(), readBack);
    ASSERT_EQ(parsed.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(readBack, std::strtod(rounded, nullptr)) << text << " for " << rounded;

    const auto exponentMark = text.find('E');
    // The unrounded magnitude is enough to choose the form, since 16 digits keep even the nearest
    // doubles below the bounds apart from them: the one below 1e16 is still written as
    // 9999999999999998.
    const bool fixedForm = magnitude == 0 || (magnitude >= 0.1 && magnitude < 1e16);
    ASSERT_EQ(exponentMark == Text::npos, fixedForm) << text;
    if (!fixedForm) {
        ASSERT_EQ(text.size(), exponentMark + 5) << text;  // "E", a sign and three digits
    }
}

TEST(ValueFormatting, NumberTextReadsBackAsTheValueRoundedTo16Digits) {
    std::mt19937_64 generator(20240611);
    const auto finiteDouble = [&](std::uint64_t exponentLow, std::uint64_t exponentHigh) {
        const std::uint64_t exponent =
            std::uniform_int_distribution<std::uint64_t>(exponentLow, exponentHigh)(generator);
        // The mask clears the eleven exponent bits, 52 to 62, for the drawn exponent to fill.
        // Callers stay at or below 2046, because 2047 would make an infinity or a NaN; 0 gives
        // zeros and subnormals.
        const std::uint64_t bits =
            (generator() & 0x800FFFFFFFFFFFFFu) | (exponent << 52);  // sign and fraction kept
        return std::bit_cast<double>(bits);
    };
    for (int i = 0; i < 60000; ++i)
        ASSERT_NO_FATAL_FAILURE(checkNumberText(finiteDouble(0, 2046)));
    // From about 0.06 to about 3.6e16: both sides of both form boundaries.
    for (int i = 0; i < 60000; ++i)
        ASSERT_NO_FATAL_FAILURE(checkNumberText(finiteDouble(1019, 1078)));
    for (int i = 0; i < 20000; ++i) {
        const int bits = std::uniform_int_distribution<int>(1, 53)(generator);
        // The shift runs from 63 down to 11, never the undefined 64, and leaves at most 53 bits,
        // which a double holds exactly. Drawing the bit length first gives small whole numbers as
        // good a chance as large ones.
        const double whole = static_cast<double>(generator() >> (64 - bits));
        ASSERT_NO_FATAL_FAILURE(checkNumberText(i % 2 ? whole : -whole));
    }
    for (int i = 0; i < 60000; ++i) {
        const auto bits = static_cast<std::uint32_t>(generator());
        const float single = std::bit_cast<float>(bits);
        // Random bits can also spell an infinity or a NaN, which have no number text to check.
        if (!std::isfinite(single)) continue;
        ASSERT_NO_FATAL_FAILURE(checkNumberText(single));
    }
}

}  // namespace
}  // namespace zelkpick
