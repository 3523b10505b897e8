#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "study/wait_statistics.h"

namespace zelkpick {

// Text charts for the end of the report, drawn with block characters, or in ASCII where the
// terminal cannot show them, each line at most `width` columns (at least 60). With colour the
// bars and marks carry SGR colours.
struct ChartStyle {
    bool colour = false;
    int width = 80;
    bool unicode = true;
};

// One tier of the tier table: its label ("6", "5+1") and its counts.
struct TierBar {
    std::string label;
    double observed = 0;
    double expected = 0;
};

// Observed bars against expected marks, on a log scale from 1 to the largest count.
std::string tierChart(std::span<const TierBar> tiers, const ChartStyle& style);

// The chance of at least one jackpot within N draws, for N from a tenth to five times the mean
// wait and the marked draws (the study's, or the median wait of its runs), in draws and in years
// of play; their row is marked, called the median run where it is the median wait.
std::string jackpotChanceChart(double p, std::uint64_t markedDraws, double drawsPerYear,
                               const ChartStyle& style, bool median = false);

// The histogram of waits, observed bars against expected marks, on a linear scale.
std::string waitChart(const WaitHistogram& histogram, const ChartStyle& style);

// A bar `cells` columns long in eighths: full blocks, then one of the partial blocks; in ASCII
// a '#' a cell, rounded to whole cells.
std::string barText(double cells, bool unicode = true);

// Display columns of text with SGR sequences and UTF-8: escapes count none, characters one.
int displayWidth(const std::string& text);

}  // namespace zelkpick
