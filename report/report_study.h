#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/tickets.h"
#include "report/report_plot.h"
#include "study/game_run.h"
#include "study/report_options.h"
#include "study/wait_statistics.h"

namespace zelkpick {

// The parts of the report of a large study: the waits of many runs, the charts and the
// picture. `expected` is by tier; `jackpot` the chance of a jackpot in a draw, when known.
struct StudyFigures {
    std::vector<double> expected;
    std::optional<double> jackpot;
};

// The waits' histogram against the odds, when there are waits and the odds are known.
std::optional<WaitHistogram> waitsHistogramOf(const GameResult& result,
                                              const std::optional<double>& jackpot);

// The lines on the runs of --runs: how many, the waits' spread and fit, and a repeat.
std::string waitsText(const GameResult& result, const ReportOptions& options,
                      const StudyFigures& figures);
// The same as a JSON object.
std::string waitsJson(const GameResult& result, const ReportOptions& options,
                      const StudyFigures& figures);

// The text charts at the end of the report.
std::string chartsText(const GameResult& result, const TicketSet& tickets,
                       const ReportOptions& options, const StudyFigures& figures);

// What the picture shows.
PlotData plotDataOf(const GameResult& result, const TicketSet& tickets,
                    const ReportOptions& options, const StudyFigures& figures);

// The seed as the report gives it: a real for the program generator, an integer for philox.
std::string seedText(const GameResult& result);

}  // namespace zelkpick
