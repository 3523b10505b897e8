#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/report_charts.h"
#include "study/plot_format.h"
#include "study/study_record.h"
#include "study/wait_statistics.h"

namespace zelkpick {

// What the picture shows: the tiers, the chance of a jackpot with the study's draws marked, and
// when given the waits of many runs and the money over the study.
struct PlotData {
    std::string title;  // the game, the tickets and the seed, say
    std::vector<TierBar> tiers;
    double jackpotChance = 0;  // per draw
    std::uint64_t markedDraws = 0;
    bool markedIsMedian = false;  // the marked draws are the median wait of many runs
    double drawsPerYear = 104;
    std::optional<WaitHistogram> waits;
    std::vector<MoneyPoint> money;
    double expectedWonCentsPerDraw = 0;  // all the tickets together, by the odds
};

struct PlotSize {
    int width = 1200;
    int height = 800;
};

// Draws the charts into a PNG or an SVG file, chosen by the name's ending. The file appears
// whole or not at all: it is written beside its place under another name, then renamed.
// Returns the reason when it cannot be written.
std::optional<std::string> writePlot(const std::string& path, const PlotData& data,
                                     const PlotSize& size = {});

}  // namespace zelkpick
