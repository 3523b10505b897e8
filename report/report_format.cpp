/*
 * Turns numbers into report text: counts, odds, chances, percentages, spans of play and JSON
 * values. Digits come from std::to_string or snprintf, and groupDigits adds commas to the finished
 * text, so rounding comes before grouping. Where a value may be too wide, fittedNumber and
 * fittedColumn measure the grouped text and fall back to scientific notation. The functions keep
 * no state between calls, and addLine appends to its caller's string.
 */
#include "report/report_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelkpick {

namespace {

// Puts a comma between each group of three digits of the whole part of a formatted number.
std::string groupDigits(const std::string& formatted) {
    const std::size_t sign = !formatted.empty() && formatted[0] == '-' ? 1 : 0;
    std::size_t wholeEnd = formatted.find('.');
    if (wholeEnd == std::string::npos) wholeEnd = formatted.size();
    std::string out = formatted.substr(0, sign);
    for (std::size_t i = sign; i < wholeEnd; ++i) {
        // The digits left to write decide the comma: 1234567 gets one before the 2 and one before
        // the 5. Testing i > sign keeps -123 from becoming -,123.
        if (i > sign && (wholeEnd - i) % 3 == 0) out += ',';
        out += formatted[i];
    }
    return out + formatted.substr(wholeEnd);
}

std::string counted(std::int64_t count, const char* singular, const char* plural) {
    return groupedNumber(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace

std::string groupedNumber(std::int64_t value) {
    return groupDigits(std::to_string(value));
}

std::string groupedDecimal(double value, int decimals) {
    // The largest double has 309 digits before its point, so the buffer must be far longer than
    // usual numbers need.
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return groupDigits(text);
}

std::string drawsPerWeekText(double drawsPerWeek) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", drawsPerWeek);
    std::string shown = text;
    // The point stops the erasing, so 10.000 keeps its own zero: it becomes "10." and then "10",
    // while 1.250 becomes "1.25".
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.') shown.pop_back();
    return shown;
}

double yearsOfPlay(std::int64_t draws, double drawsPerWeek) {
    return static_cast<double>(draws) / (52 * drawsPerWeek);
}

std::string yearsText(double years) {
    const std::string text = groupedDecimal(years, 1);
    // The rounded text decides the singular, so 0.96 years also reads "1.0 year".
    return text + (text == "1.0" ? " year" : " years");
}

std::string playTimeText(std::int64_t draws, double drawsPerWeek) {
    const double weeks = static_cast<double>(draws) / drawsPerWeek;
    // At two draws a week, 104 draws are 52 weeks and read "1.0 year"; 3 draws are 1.5 weeks and
    // read "2 weeks".
    const std::string span =
        weeks >= 52 ? yearsText(weeks / 52)
                    : counted(static_cast<std::int64_t>(std::ceil(weeks)), "week", "weeks");
    const std::string pace =
        drawsPerWeek == 2   ? "two draws a week"
        : drawsPerWeek == 1 ? "one draw a week"
        : drawsPerWeek == std::floor(drawsPerWeek)
            ? groupedNumber(static_cast<std::int64_t>(drawsPerWeek)) + " draws a week"
            : drawsPerWeekText(drawsPerWeek) + " draws a week";
    return counted(draws, "draw", "draws") + ": " + span + " of " + pace;
}

namespace {

// d.ddde+XX: the sign, "d.", the digits, and four for the exponent, in `columns`.
std::string scientificNumber(double value, int columns) {
    const int sign = value < 0 ? 1 : 0;
    // Ten columns give a positive value 4 digits, as in 1.234e+05. That is nine characters, and
    // the spare column takes a third exponent digit.
    const int digits = std::clamp(columns - sign - 6, 1, 6);
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    return text;
}

// Fixed with these decimals, when that fits and the digits are all true.
bool fixedFits(double value, int decimals, int columns) {
    return std::fabs(value) < 1e15 &&
           static_cast<int>(groupedDecimal(value, decimals).size()) <= columns;
}

}  // namespace

std::string fittedNumber(double value, int decimals, int columns) {
    return fixedFits(value, decimals, columns) ? groupedDecimal(value, decimals)
                                               : scientificNumber(value, columns);
}

std::vector<std::string> fittedColumn(const std::vector<double>& values, int decimals,
                                      int columns) {
    const auto fits = [&](int places) {
        return std::all_of(values.begin(), values.end(),
                           [&](double value) { return fixedFits(value, places, columns); });
    };
    // -1 stands for scientific notation; one value that is too wide moves the whole column to the
    // next style.
    const int places = fits(decimals) ? decimals : fits(0) ? 0 : -1;
    std::vector<std::string> texts;
    for (const double value : values) {
        texts.push_back(places >= 0  ? groupedDecimal(value, places)
                        : value == 0 ? "0"
                                     : scientificNumber(value, columns));
    }
    return texts;
}

std::string oddsText(double oneIn) {
    if (oneIn >= 1e12) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4e", oneIn);
        return text;
    }
    return groupedDecimal(oneIn, 2);
}

std::string chanceText(double p) {
    if (p == 0 || p == 1) return p == 0 ? "0" : "1";
    char text[32];
    if (p >= 0.01) {
        std::snprintf(text, sizeof text, "%.4f", p);
    } else if (p >= 0.001) {
        std::snprintf(text, sizeof text, "%.6f", p);
    } else {
        std::snprintf(text, sizeof text, "%.3e", p);
    }
    return text;
}

std::string shareText(double p) {
    if (p <= 0 || p >= 1) return p <= 0 ? "0%" : "100%";
    const double percent = 100 * p;
    char text[64];
    if (percent < 1e-6) {
        std::snprintf(text, sizeof text, "%.2e%%", percent);
        return text;
    }
    int decimals = 2;
    // The leading zeros after the point are added to the decimals: 0.0123 has a logarithm of about
    // -1.9, floored to -2, which gives 4 decimals and keeps the digits 123.
    if (percent < 1) decimals = 2 - static_cast<int>(std::floor(std::log10(percent)));
    // Add decimals until the share no longer reads as all of the runs.
    while (decimals < 15 && groupedDecimal(percent, decimals).rfind("100", 0) == 0)
        ++decimals;
    return groupedDecimal(percent, decimals) + "%";
}

void addLine(std::string& out, const char* label, const std::string& value, int columns) {
    constexpr std::size_t labelColumns = 18;
    // At 80 columns the value gets 61: 18 go to the label and one to the space after it.
    const std::size_t room =
        static_cast<std::size_t>(std::max(20, columns - static_cast<int>(labelColumns) - 1));
    std::string head = label;
    head.resize(std::max(head.size(), labelColumns), ' ');
    std::size_t start = 0;
    while (true) {
        std::size_t end = value.size();
        if (end - start > room) {
            // The last space that keeps the line within its room, else the first after it.
            end = value.rfind(' ', start + room);
            // A break at or before start would make no progress, so a word longer than the room is
            // kept whole and passes it.
            if (end == std::string::npos || end <= start) end = value.find(' ', start + room);
            if (end == std::string::npos) end = value.size();
        }
        out += head + " " + value.substr(start, end - start) + "\n";
        if (end >= value.size()) return;
        // Skips the space at the break, so that the next line starts with a word.
        start = end + 1;
        head = std::string(labelColumns, ' ');
    }
}

std::string jsonNumber(double value) {
    // JSON has no notation for infinities or NaN. For finite values, 17 digits are enough to read
    // the same double back.
    if (!std::isfinite(value)) return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace zelkpick
