/*
 * Appends charts to a study's report: the tiers with observed and expected counts, then the
 * jackpot's chance and the waits where the record has them. The charts share one style, at least
 * 60 columns wide whatever the options say.
 */
#include "report/report_charts.h"
#include "report/report_format.h"
#include "report/report_writers.h"

namespace zelkpick {

std::vector<TierBar> tierBars(const StudyRecord& record) {
    const TicketSet& tickets = *record.tickets;
    std::vector<TierBar> bars;
    for (int tier = tierCount(tickets.game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        bars.push_back({tierText(tickets.game, tier),
                        static_cast<double>(record.result.tally.tiers[t]), record.expected[t]});
    }
    return bars;
}

std::optional<std::string> writeChartsReport(const StudyRecord& record, std::string& out) {
    const ReportOptions& options = record.options;
    const ChartStyle style{options.chartColour, std::max(60, options.columns),
                           options.chartUnicode};
    const std::vector<TierBar> bars = tierBars(record);
    out += "\n" + tierChart(bars, style);
    // A missing or zero jackpot chance gets no chart. 52 weeks times the draws a week gives the
    // draws in a year: 3 a week make 156.
    if (const auto& jackpot = record.odds.jackpot; jackpot && *jackpot > 0) {
        out +=
            "\n" + jackpotChanceChart(*jackpot, record.markedDraws, 52 * options.money.drawsPerWeek,
                                      style, options.runs && record.waits);
    }
    if (record.waitHistogram) out += "\n" + waitChart(*record.waitHistogram, style);
    return std::nullopt;
}

}  // namespace zelkpick
