/*
 * Draws three text charts: draws by tier, the chance of a jackpot within N draws, and the waits
 * over many runs. Each chart gives fixed columns to labels and numbers and leaves the rest of the
 * style's width, down to a minimum, to the bars. Values are scaled to cells, barWithMark lays out
 * the bar with its expected mark, and padding aligns the columns. Alignment relies on
 * displayWidth, since colour codes and block characters take more bytes than columns.
 */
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

// The glyphs of the charts: block characters, or ASCII where the terminal cannot show them.
struct ChartGlyphs {
    // The index is the number of eighths, so entry 0 must be empty: a whole number of cells then
    // adds nothing.
    std::array<std::string_view, 9> eighths;  // a cell's eighths, none to full
    std::string_view expected;
    std::string_view run;
};

// U+258F one eighth to U+2589 seven eighths, then the full block; a box bar, a left triangle.
constexpr ChartGlyphs unicodeGlyphs = {
    {"", "\u258f", "\u258e", "\u258d", "\u258c", "\u258b", "\u258a", "\u2589", "\u2588"},
    "\u2502",
    "\u25c0",
};
// Half a cell and more is a cell.
constexpr ChartGlyphs asciiGlyphs = {{"", "", "", "", "#", "#", "#", "#", "#"}, "|", "<"};

const ChartGlyphs& glyphsOf(const ChartStyle& style) {
    return style.unicode ? unicodeGlyphs : asciiGlyphs;
}

// Empty text comes back without colour codes.
std::string coloured(const std::string& text, std::string_view colour, const ChartStyle& style) {
    if (!style.colour || text.empty()) return text;
    return std::string(colour) + text + std::string(chartColourEnd);
}

// A bar of `cells` columns in a field of `field` columns, with the expected mark at `mark`
// (none when negative): the mark stands over the bar or in the blanks after it.
std::string barWithMark(double cells, double mark, int field, const ChartStyle& style) {
    cells = std::clamp(cells, 0.0, static_cast<double>(field));
    // The mark is held to the last column, so an expected value at the full scale still falls
    // inside the field.
    const int markAt = mark < 0 ? -1 : std::min(field - 1, static_cast<int>(mark));
    const std::string bar = barText(cells, style.unicode);
    const int drawn = displayWidth(bar);
    const std::string expected =
        coloured(std::string(glyphsOf(style).expected), chartExpectedColour, style);
    std::string out;
    // The mark replaces one column of the bar. With 10 cells and the mark at 4 this gives 4 cells,
    // the mark, then 5 cells. With 3.5 cells and the mark at 3 the remainder would be negative,
    // hence the max.
    if (markAt >= 0 && markAt < drawn) {
        out += coloured(barText(markAt, style.unicode), chartObservedColour, style) + expected;
        out += coloured(barText(std::max(0.0, cells - markAt - 1), style.unicode),
                        chartObservedColour, style);
    } else {
        out += coloured(bar, chartObservedColour, style);
        // A bar of 3 columns with the mark at 7 gets 4 blanks between them.
        if (markAt >= 0)
            out += std::string(static_cast<std::size_t>(markAt - drawn), ' ') + expected;
    }
    out += std::string(static_cast<std::size_t>(std::max(0, field - displayWidth(out))), ' ');
    return out;
}

// Text wider than the column is kept whole, so it pushes the rest of its row to the right.
std::string padded(const std::string& text, int columns, bool right) {
    const int blanks = std::max(0, columns - displayWidth(text));
    const std::string fill(static_cast<std::size_t>(blanks), ' ');
    return right ? fill + text : text + fill;
}

std::string legend(const ChartStyle& style, const char* scale) {
    return "  " + coloured(std::string(glyphsOf(style).eighths[8]), chartObservedColour, style) +
           " observed  " +
           coloured(std::string(glyphsOf(style).expected), chartExpectedColour, style) +
           " expected  (" + scale + ")\n";
}

// One style for every count of a column: grouped digits while the largest fits in `columns`,
// else scientific notation for all, each count rounded and shown as such.
struct CountStyle {
    // Decided once from the largest count, so the numbers of a column are not mixed between the
    // two notations; only zero looks the same in both.
    bool scientific = false;
    CountStyle(double largest, int columns)
        : scientific(static_cast<int>(groupedDecimal(largest, 0).size()) > columns) {}

    std::string operator()(double value) const {
        if (value == 0) return "0";
        // One decimal is shown only for a broken value below 10: 2.5 stays 2.5, while 12.5 is
        // rounded to a whole number.
        if (!scientific)
            return groupedDecimal(value, value < 10 && value != std::floor(value) ? 1 : 0);
        char text[32];
        std::snprintf(text, sizeof text, "%.1e", value);
        return text;
    }
};

}  // namespace

std::string barText(double cells, bool unicode) {
    const auto& eighths = unicode ? unicodeGlyphs.eighths : asciiGlyphs.eighths;
    // Rounds to whole eighths: 2.3 cells make 18, which is two full blocks and a quarter block. In
    // ASCII that quarter is dropped, while 2.5 cells make three signs.
    const auto total = static_cast<long>(std::lround(std::max(0.0, cells) * 8));
    std::string out;
    for (long i = 0; i < total / 8; ++i)
        out += eighths[8];
    out += eighths[static_cast<std::size_t>(total % 8)];
    return out;
}

// Counts one column for each character outside escape sequences, so a coloured "ab" is 2 wide.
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
    // A width of 80 leaves 51 columns for the bars.
    const int field = std::max(20, style.width - labelColumns - countColumns - 1);
    // Starting at 1 keeps the logarithm from going below zero, also with no tiers or only zero
    // counts.
    double largest = 1;
    for (const TierBar& tier : tiers)
        largest = std::max({largest, tier.observed, tier.expected});
    // At least one decade, or a largest count of 1 would divide by zero below. A largest count of
    // 1234 gives 4 decades.
    const double decades = std::max(1.0, std::ceil(std::log10(largest)));
    // Count c sits at log10(1 + c) decades: 0 at the axis, 1 one eighth of a cell on.
    const auto place = [&](double count) {
        // On 4 decades and 51 columns, a count of 999 reaches 3 / 4 of the field, 38.25 cells. A
        // largest count of exactly 1000 lands just past the field, and barWithMark clamps it.
        return count <= 0 ? 0 : std::max(0.125, std::log10(1 + count) / decades * field);
    };

    const CountStyle count(largest, 9);  // each of "observed / expected"
    char scale[64];
    std::snprintf(scale, sizeof scale, "log scale, 1 to 1e%d", static_cast<int>(decades));
    std::string out = "draws by tier\n" + legend(style, scale);
    for (const TierBar& tier : tiers) {
        out += padded(tier.label, labelColumns - 1, true) + " ";
        // An expected count of 0 passes -1, which draws no mark.
        out += barWithMark(place(tier.observed), tier.expected > 0 ? place(tier.expected) : -1,
                           field, style);
        out += " " +
               padded(count(tier.observed) + " / " + count(tier.expected), countColumns, true) +
               "\n";
    }
    return out;
}

std::string jackpotChanceChart(double p, std::uint64_t markedDraws, double drawsPerYear,
                               const ChartStyle& style, bool median) {
    constexpr int drawsColumns = 16;
    constexpr int percentColumns = 9;
    constexpr int markColumns = 2;
    // p must be above 0. With p = 0.01 the mean is 100, and the fixed rows stand at 10, 25, 50,
    // 100, 200, 300 and 500 draws.
    const double mean = 1 / p;
    constexpr std::array<double, 7> ofMean = {0.1, 0.25, 0.5, 1, 2, 3, 5};

    // The rows in order of their draws, this run's among them.
    struct Row {
        double draws;
        bool run;
    };
    std::array<Row, ofMean.size() + 1> rows{};
    std::size_t count = 0;
    bool placed = false;
    for (const double share : ofMean) {
        const double draws = std::max(1.0, std::round(share * mean));
        // The marked row goes before the first fixed row that is not smaller, so 120 stands
        // between 100 and 200. If it exceeds them all it is added after the loop; the array has
        // one spare place for it.
        if (!placed && static_cast<double>(markedDraws) <= draws) {
            rows[count++] = {static_cast<double>(markedDraws), true};
            placed = true;
        }
        rows[count++] = {draws, false};
    }
    if (!placed) rows[count++] = {static_cast<double>(markedDraws), true};
    double longest = 1;
    for (std::size_t r = 0; r < count; ++r)
        longest = std::max(longest, rows[r].draws);
    const CountStyle draws(longest, drawsColumns - 1);
    // Years with one decimal, in a column as wide as the longest needs.
    const auto yearsText = [&](double draws) {
        return groupedDecimal(draws / drawsPerYear, 1) + " yr";
    };
    // The column is measured on the longest row, so a tiny chance with very many years widens it
    // and narrows the bars.
    const int yearsColumns = std::max(11, displayWidth(yearsText(longest))) + 1;
    const int field =
        std::max(8, style.width - drawsColumns - yearsColumns - percentColumns - markColumns - 1);
    const std::string mark = coloured(std::string(glyphsOf(style).run), chartMarkColour, style);
    std::string out = "chance of a jackpot within N draws (" + mark +
                      (median ? " the median run)\n" : " this run)\n");
    for (std::size_t r = 0; r < count; ++r) {
        const Row& row = rows[r];
        // The chance lies between 0 and 1, so the bar scale is linear and a full field means
        // certainty.
        const double chance = waitAtMost(p, row.draws);
        out += padded(draws(row.draws), drawsColumns - 1, true) + " " +
               padded(yearsText(row.draws), yearsColumns - 1, true) + " " +
               barWithMark(chance * field, -1, field, style) + " " +
               padded(shareText(chance), percentColumns, true) + (row.run ? " " + mark : "") + "\n";
    }
    return out;
}

// The histogram must have at least one bin, because bins.back() is read to choose the number
// style.
std::string waitChart(const WaitHistogram& histogram, const ChartStyle& style) {
    constexpr int rangeColumns = 24;
    constexpr int countColumns = 14;
    const int field = std::max(20, style.width - rangeColumns - countColumns - 2);
    double largest = 1;
    for (const WaitBin& bin : histogram.bins)
        largest = std::max({largest, static_cast<double>(bin.observed), bin.expected});
    // Runs per cell: with a largest count of 100 and 40 columns it is 2.5, so 50 runs fill 20
    // cells. The floor of 1 above keeps it from being zero.
    const double perCell = largest / field;
    const CountStyle waits(static_cast<double>(histogram.bins.back().to), 10);
    const CountStyle runs(largest, 5);

    std::string out = "waits to the jackpot, in draws\n" + legend(style, "runs per bin");
    for (std::size_t b = 0; b < histogram.bins.size(); ++b) {
        const WaitBin& bin = histogram.bins[b];
        // The last bin is open-ended, so its upper bound is not printed.
        const bool last = b + 1 == histogram.bins.size();
        const std::string range = waits(static_cast<double>(bin.from)) +
                                  (last ? " and more" : " - " + waits(static_cast<double>(bin.to)));
        out += padded(range, rangeColumns - 1, true) + " ";
        out += barWithMark(static_cast<double>(bin.observed) / perCell, bin.expected / perCell,
                           field, style);
        out += " " +
               padded(runs(static_cast<double>(bin.observed)) + " / " + runs(bin.expected),
                      countColumns, true) +
               "\n";
    }
    return out;
}

}  // namespace zelkpick
