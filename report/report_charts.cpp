#include "report/report_charts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "console/report_terminal.h"
#include "report/report_format.h"

namespace zelkpick {

namespace {

// The eighths of a cell, U+258F one eighth to U+2589 seven eighths, then the full block.
constexpr std::array<std::string_view, 9> eighths = {
    "", "\u258f", "\u258e", "\u258d", "\u258c", "\u258b", "\u258a", "\u2589", "\u2588",
};
constexpr std::string_view expectedMark = "\u2502";  // │
constexpr std::string_view drawsMark = "\u25c0";     // ◀

std::string coloured(const std::string& text, std::string_view colour, const ChartStyle& style) {
    if (!style.colour || text.empty()) return text;
    return std::string(colour) + text + std::string(chartColourEnd);
}

// A bar of `cells` columns in a field of `field` columns, with the expected mark at `mark`
// (none when negative): the mark stands over the bar or in the blanks after it.
std::string barWithMark(double cells, double mark, int field, const ChartStyle& style) {
    cells = std::clamp(cells, 0.0, static_cast<double>(field));
    const int markAt = mark < 0 ? -1 : std::min(field - 1, static_cast<int>(mark));
    const int barCells = static_cast<int>(std::ceil(cells));
    std::string out;
    if (markAt >= 0 && markAt < barCells) {
        out += coloured(barText(markAt), chartObservedColour, style);
        out += coloured(std::string(expectedMark), chartExpectedColour, style);
        out += coloured(barText(std::max(0.0, cells - markAt - 1)), chartObservedColour, style);
        out += std::string(static_cast<std::size_t>(field - std::max(barCells, markAt + 1)), ' ');
        return out;
    }
    out += coloured(barText(cells), chartObservedColour, style);
    if (markAt >= 0) {
        out += std::string(static_cast<std::size_t>(markAt - barCells), ' ');
        out += coloured(std::string(expectedMark), chartExpectedColour, style);
        out += std::string(static_cast<std::size_t>(field - markAt - 1), ' ');
    } else {
        out += std::string(static_cast<std::size_t>(field - barCells), ' ');
    }
    return out;
}

std::string padded(const std::string& text, int columns, bool right) {
    const int blanks = std::max(0, columns - displayWidth(text));
    const std::string fill(static_cast<std::size_t>(blanks), ' ');
    return right ? fill + text : text + fill;
}

std::string legend(const ChartStyle& style, const char* scale) {
    return "  " + coloured("\u2588", chartObservedColour, style) + " observed  " +
           coloured(std::string(expectedMark), chartExpectedColour, style) + " expected  (" +
           scale + ")\n";
}

// A count in few characters: 1,234 then 1.2e+07 from ten million on.
std::string shortCount(double value) {
    if (value < 1e7) return groupedDecimal(value, value < 10 && value != std::floor(value) ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%.1e", value);
    return text;
}

// A whole count in full, with separators, where it fits the columns; otherwise in short.
std::string fullCount(double value, int columns) {
    const std::string full = groupedDecimal(std::floor(value), 0);
    return static_cast<int>(full.size()) <= columns ? full : shortCount(value);
}

}  // namespace

std::string barText(double cells) {
    const auto total = static_cast<long>(std::lround(std::max(0.0, cells) * 8));
    std::string out;
    for (long i = 0; i < total / 8; ++i)
        out += eighths[8];
    out += eighths[static_cast<std::size_t>(total % 8)];
    return out;
}

int displayWidth(const std::string& text) {
    int columns = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0x1b) {
            // CSI: parameters up to the final byte, a letter.
            while (i + 1 < text.size() && !std::isalpha(static_cast<unsigned char>(text[i + 1])))
                ++i;
            ++i;
            continue;
        }
        if ((byte & 0xc0) != 0x80) ++columns;  // not a UTF-8 continuation byte
    }
    return columns;
}

std::string tierChart(std::span<const TierBar> tiers, const ChartStyle& style) {
    constexpr int labelColumns = 6;
    constexpr int countColumns = 22;
    const int field = std::max(20, style.width - labelColumns - countColumns - 1);
    double largest = 1;
    for (const TierBar& tier : tiers)
        largest = std::max({largest, tier.observed, tier.expected});
    const double decades = std::max(1.0, std::ceil(std::log10(largest)));
    // Count c sits at log10(1 + c) decades: 0 at the axis, 1 one eighth of a cell on.
    const auto place = [&](double count) {
        return count <= 0 ? 0 : std::max(0.125, std::log10(1 + count) / decades * field);
    };

    char scale[64];
    std::snprintf(scale, sizeof scale, "log scale, 1 to 1e%d", static_cast<int>(decades));
    std::string out = "draws by tier\n" + legend(style, scale);
    for (const TierBar& tier : tiers) {
        out += padded(tier.label, labelColumns - 1, true) + " ";
        out += barWithMark(place(tier.observed), tier.expected > 0 ? place(tier.expected) : -1,
                           field, style);
        out += " " +
               padded(shortCount(tier.observed) + " / " + shortCount(tier.expected), countColumns,
                      true) +
               "\n";
    }
    return out;
}

std::string jackpotChanceChart(double p, std::uint64_t markedDraws, double drawsPerYear,
                               const ChartStyle& style) {
    constexpr int drawsColumns = 16;
    constexpr int yearsColumns = 12;
    constexpr int percentColumns = 8;
    constexpr int markColumns = 2;
    const int field =
        std::max(20, style.width - drawsColumns - yearsColumns - percentColumns - markColumns - 2);
    const double mean = 1 / p;
    constexpr std::array<double, 7> ofMean = {0.1, 0.25, 0.5, 1, 2, 3, 5};

    // The rows in order of their draws, the marked draws among them.
    struct Row {
        double draws;
        bool marked;
    };
    std::array<Row, ofMean.size() + 1> rows{};
    std::size_t count = 0;
    bool placed = false;
    for (const double share : ofMean) {
        const double draws = std::max(1.0, std::round(share * mean));
        if (!placed && static_cast<double>(markedDraws) <= draws) {
            rows[count++] = {static_cast<double>(markedDraws), true};
            placed = true;
        }
        rows[count++] = {draws, false};
    }
    if (!placed) rows[count++] = {static_cast<double>(markedDraws), true};

    std::string out = "chance of a jackpot within N draws (" +
                      coloured(std::string(drawsMark), chartMarkColour, style) + " this run)\n";
    for (std::size_t r = 0; r < count; ++r) {
        const Row& row = rows[r];
        const double chance = waitAtMost(p, row.draws);
        char percent[16];
        std::snprintf(percent, sizeof percent, "%6.2f %%", 100 * chance);
        const double years = row.draws / drawsPerYear;
        // Whole years as the report counts them: those completed.
        out += padded(fullCount(row.draws, drawsColumns - 1), drawsColumns - 1, true) + " " +
               padded((years < 10 ? groupedDecimal(years, 1) : fullCount(years, yearsColumns - 4)) +
                          " yr",
                      yearsColumns - 1, true) +
               " " + barWithMark(chance * field, -1, field, style) + " " + percent +
               (row.marked ? " " + coloured(std::string(drawsMark), chartMarkColour, style) : "") +
               "\n";
    }
    return out;
}

std::string waitChart(const WaitHistogram& histogram, const ChartStyle& style) {
    constexpr int rangeColumns = 24;
    constexpr int countColumns = 14;
    const int field = std::max(20, style.width - rangeColumns - countColumns - 2);
    double largest = 1;
    for (const WaitBin& bin : histogram.bins)
        largest = std::max({largest, static_cast<double>(bin.observed), bin.expected});
    const double perCell = largest / field;

    std::string out = "waits to the jackpot, in draws\n" + legend(style, "runs per bin");
    for (std::size_t b = 0; b < histogram.bins.size(); ++b) {
        const WaitBin& bin = histogram.bins[b];
        const bool last = b + 1 == histogram.bins.size();
        const std::string range =
            shortCount(static_cast<double>(bin.from)) +
            (last ? " and more" : " - " + shortCount(static_cast<double>(bin.to)));
        out += padded(range, rangeColumns - 1, true) + " ";
        out += barWithMark(static_cast<double>(bin.observed) / perCell, bin.expected / perCell,
                           field, style);
        out += " " +
               padded(groupedNumber(static_cast<std::int64_t>(bin.observed)) + " / " +
                          shortCount(bin.expected),
                      countColumns, true) +
               "\n";
    }
    return out;
}

}  // namespace zelkpick
