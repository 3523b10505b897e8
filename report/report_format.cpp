#include "report/report_format.h"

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
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return groupDigits(text);
}

std::string drawsPerWeekText(double drawsPerWeek) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", drawsPerWeek);
    std::string shown = text;
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.') shown.pop_back();
    return shown;
}

double yearsOfPlay(std::int64_t draws, double drawsPerWeek) {
    return static_cast<double>(draws) / (52 * drawsPerWeek);
}

std::string playTimeText(std::int64_t draws, double drawsPerWeek) {
    const double weeks = static_cast<double>(draws) / drawsPerWeek;
    const auto years = static_cast<std::int64_t>(weeks / 52);
    const std::string span =
        years >= 1 ? counted(years, "year", "years")
                   : counted(static_cast<std::int64_t>(std::ceil(weeks)), "week", "weeks");
    const std::string pace =
        drawsPerWeek == 2   ? "two draws a week"
        : drawsPerWeek == 1 ? "one draw a week"
        : drawsPerWeek == std::floor(drawsPerWeek)
            ? groupedNumber(static_cast<std::int64_t>(drawsPerWeek)) + " draws a week"
            : drawsPerWeekText(drawsPerWeek) + " draws a week";
    return counted(draws, "draw", "draws") + ": " + span + " of " + pace;
}

void addLine(std::string& out, const char* label, const std::string& value) {
    char line[1024];
    std::snprintf(line, sizeof line, "%-18s %s\n", label, value.c_str());
    out += line;
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace zelkpick
