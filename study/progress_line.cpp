/*
 * Puts together the one-line display of a running study from a snapshot of its draws, rate and
 * time. The line grows from left to right: count, share of the total, rate, then the time left or,
 * without a total, the time elapsed. Nothing is kept between calls, and the helpers for durations
 * and rates also work alone.
 */
#include "study/progress_line.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "report/report_format.h"

namespace zelkpick {

std::string durationText(double seconds) {
    if (!(seconds >= 1)) return "< 1 s";  // NaN too
    constexpr double minute = 60, hour = 3600, day = 86400, year = 365.25 * day;
    char text[64];
    // Rounding down keeps the smaller unit below its limit: 119.9 seconds give "1 min 59 s", never
    // "1 min 60 s".
    const auto whole = [](double value) { return static_cast<long long>(std::floor(value)); };
    if (seconds < minute) {
        std::snprintf(text, sizeof text, "%lld s", whole(seconds));
    } else if (seconds < hour) {
        std::snprintf(text, sizeof text, "%lld min %02lld s", whole(seconds / minute),
                      whole(std::fmod(seconds, minute)));
    } else if (seconds < day) {
        std::snprintf(text, sizeof text, "%lld h %02lld min", whole(seconds / hour),
                      whole(std::fmod(seconds, hour) / minute));
    } else if (seconds < year) {
        std::snprintf(text, sizeof text, "%lld d %02lld h", whole(seconds / day),
                      whole(std::fmod(seconds, day) / hour));
    } else {
        const double years = seconds / year;
        // Tested before the cast to an integer, which an infinite or huge value would not fit.
        if (years > 1e9) return "over a billion years";
        return groupedNumber(whole(years)) + (whole(years) == 1 ? " year" : " years");
    }
    return text;
}

std::string rateText(double drawsPerSecond) {
    constexpr std::array<const char*, 5> prefixes = {"", "k ", "M ", "G ", "T "};
    std::size_t prefix = 0;
    // With 0.0 as the first argument, NaN also becomes 0, as negative rates do.
    double value = std::max(0.0, drawsPerSecond);
    while (value >= 1000 && prefix + 1 < prefixes.size()) {
        value /= 1000;
        ++prefix;
    }
    char text[64];
    // Prefixed rates keep about three digits: 12,345 becomes 12.345 with "k" and prints as "12.3 k
    // draws/s". Rates without a prefix print whole.
    const int decimals = prefix == 0 || value >= 100 ? 0 : value >= 10 ? 1 : 2;
    std::snprintf(text, sizeof text, "%.*f %sdraws/s", decimals, value, prefixes[prefix]);
    return text;
}

std::string progressLine(const StudyProgress& progress, int width) {
    std::string line = groupedNumber(static_cast<std::int64_t>(progress.draws)) +
                       (progress.draws == 1 ? " draw" : " draws");
    if (progress.total && *progress.total > 0) {
        const double share =
            static_cast<double>(progress.draws) / static_cast<double>(*progress.total);
        char percent[32];
        // Rounded down to a tenth, so 9,996 draws of 10,000 show 99.9 % and not 100.0 %.
        std::snprintf(percent, sizeof percent, ", %.1f %%", std::floor(1000 * share) / 10);
        line += percent;
    }
    line += ", " + rateText(progress.drawsPerSecond);
    if (progress.total) {
        // The subtraction is unsigned and would wrap if the draws had passed the total.
        const std::uint64_t left =
            *progress.total > progress.draws ? *progress.total - progress.draws : 0;
        // At a rate of 0 there is nothing to divide by, so the time left is not shown.
        if (progress.drawsPerSecond > 0)
            line +=
                ", " + durationText(static_cast<double>(left) / progress.drawsPerSecond) + " left";
    } else {
        line += ", " + durationText(progress.seconds);
    }
    // The cut takes from the right, so the time goes first; a width of 0 or less means no limit.
    if (width > 0 && line.size() > static_cast<std::size_t>(width))
        line.resize(static_cast<std::size_t>(width));
    return line;
}

}  // namespace zelkpick
