/*
 * Gathers the figures of a study record into the data for the plot and hands them to the plot
 * writer.
 */
#include "report/report_format.h"
#include "report/report_plot.h"
#include "report/report_writers.h"

namespace zelkpick {

PlotData plotDataOf(const StudyRecord& record) {
    const TicketSet& tickets = *record.tickets;
    const StudyResult& result = record.result;
    PlotData data;
    data.title = gameWords(tickets.game) + ", " +
                 (tickets.count == 1 ? "one ticket" : groupedNumber(tickets.count) + " tickets") +
                 ", " + std::string(result.generator->seedLabel) + " " + record.seedText + ": " +
                 groupedNumber(result.tally.draws) + " draws";
    if (record.options.runs)
        data.title +=
            " in " + groupedNumber(static_cast<std::int64_t>(result.waits.size())) + " runs";
    data.tiers = tierBars(record);
    // A game without a jackpot chance is passed on as 0.
    data.jackpotChance = record.odds.jackpot.value_or(0);
    data.markedDraws = record.markedDraws;
    // The mark is a median only when runs were asked for and a summary of their waits exists.
    data.markedIsMedian = record.options.runs && record.waits;
    // Two draws a week give 104 a year.
    data.drawsPerYear = 52 * record.options.money.drawsPerWeek;
    data.waits = record.waitHistogram;
    data.money = record.moneyTrace;
    // Scaled by the number of tickets: 12.5 cents with 4 tickets gives 50 per draw.
    data.expectedWonCentsPerDraw = record.expectedWonCents * static_cast<double>(tickets.count);
    return data;
}

// options.plot must be set. The text output stays untouched, and writePlot's result is passed on.
std::optional<std::string> writePlotReport(const StudyRecord& record, std::string&) {
    return writePlot(*record.options.plot, plotDataOf(record));
}

}  // namespace zelkpick
