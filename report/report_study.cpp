/*
 * Turns a finished study and its expected figures into the waits' lines, the same facts as JSON,
 * the text charts and the data of the picture. waitsHistogramOf is the one gate to the histogram,
 * so the four outputs leave it out under the same conditions, and tierBars gives the charts and
 * the picture the same bars. The functions share no state and may be called in any order.
 * waitsText and waitsJson read options.runs without a check, so the caller must have set it.
 */
#include "report/report_study.h"

#include <cmath>
#include <cstdio>

#include "report/report_charts.h"
#include "report/report_format.h"

namespace zelkpick {

namespace {

// Whole numbers go without decimals and the rest with two: 12 is shown as a whole, 12.5 as 12.50.
std::string drawsText(double draws) {
    return groupedDecimal(draws, draws == std::floor(draws) ? 0 : 2) + " draws";
}

std::vector<TierBar> tierBars(const GameResult& result, const TicketSet& tickets,
                              const StudyFigures& figures) {
    std::vector<TierBar> bars;
    // Counts down so that the highest tier comes first. The tier number indexes both the tally and
    // figures.expected, so expected needs an entry for each tier of the game.
    for (int tier = tierCount(tickets.game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        bars.push_back({tierText(tickets.game, tier), static_cast<double>(result.tally.tiers[t]),
                        figures.expected[t]});
    }
    return bars;
}

// The draws the jackpot chart marks: the run's, or with runs their median wait.
std::uint64_t markedDraws(const GameResult& result, const ReportOptions& options) {
    if (!options.runs || result.waits.empty())
        return static_cast<std::uint64_t>(result.tally.draws);
    // A median can fall between two whole waits; llround takes a half away from zero, so 10.5
    // marks draw 11.
    return static_cast<std::uint64_t>(std::llround(summarizeWaits(result.waits).median));
}

}  // namespace

std::string seedText(const GameResult& result) {
    if (result.generator == Generator::philox) return std::to_string(result.philoxSeed);
    char seed[64];
    // Seventeen significant digits are enough to read the same double back, so the printed seed
    // repeats the study exactly.
    std::snprintf(seed, sizeof seed, "%.17g", result.seed);
    return seed;
}

std::optional<WaitHistogram> waitsHistogramOf(const GameResult& result,
                                              const std::optional<double>& jackpot) {
    // The negated comparison turns away a NaN chance as well as zero and negative ones, none of
    // which gives a law to compare the waits with.
    if (result.waits.empty() || !jackpot || !(*jackpot > 0)) return std::nullopt;
    return waitHistogram(result.waits, *jackpot, waitBinCount(result.waits.size()));
}

std::string waitsText(const GameResult& result, const ReportOptions& options,
                      const StudyFigures& figures) {
    std::string out;
    const auto runs = static_cast<std::uint64_t>(*options.runs);
    const std::string from = result.generator == Generator::philox
                                 ? "each from the draw after the last one's jackpot"
                                 : "each from the generator state where the last one ended";
    // A study stopped early has fewer waits than runs asked for, and then both numbers are given.
    if (result.waits.size() == runs) {
        addLine(out, "runs", groupedNumber(*options.runs) + " to a jackpot, " + from);
    } else {
        addLine(out, "runs",
                groupedNumber(static_cast<std::int64_t>(result.waits.size())) + " of " +
                    groupedNumber(*options.runs) + " ended in a jackpot before the stop");
    }
    // A stop before the first jackpot leaves no waits to summarize, so the text ends with the runs
    // line.
    if (result.waits.empty()) return out;
    const WaitSummary summary = summarizeWaits(result.waits);
    // Rounding comes before drawsText so that its test for whole numbers sees the shown value:
    // 2.999 becomes 3 and loses its decimals.
    std::string mean = drawsText(std::round(summary.mean * 100) / 100);
    // The mean wait by the odds is one over the chance. Dividing 100 by it and rounding keeps two
    // decimals: a chance of 0.003 gives 33333.3, then 33333, then 333.33.
    if (figures.jackpot && *figures.jackpot > 0)
        mean += "; the odds give " + drawsText(std::round(100 / *figures.jackpot) / 100);
    addLine(out, "waits: mean", mean);
    addLine(out, "waits: median", drawsText(summary.median));
    addLine(out, "waits: quartiles",
            drawsText(summary.lowerQuartile) + " and " + drawsText(summary.upperQuartile));
    addLine(out, "waits: shortest", drawsText(static_cast<double>(summary.shortest)));
    addLine(out, "waits: longest", drawsText(static_cast<double>(summary.longest)));
    if (const auto histogram = waitsHistogramOf(result, figures.jackpot)) {
        const BinFit& fit = histogram->fit;
        char value[512];
        // No degrees of freedom means that no test was made, so the chi-square and p-value are not
        // printed.
        if (fit.degreesOfFreedom == 0) {
            std::snprintf(value, sizeof value,
                          "not tested: fewer than two bins are expected 5 times");
        } else {
            // The verdict has three steps, and a p-value on a limit takes the milder one: 0.05
            // still fits, 0.02 is unusual and 0.0004 does not fit.
            std::snprintf(value, sizeof value,
                          "chi-square %.4f on %d degrees of freedom, p-value %.4f against the "
                          "geometric waits of the odds: %s",
                          fit.chiSquare, fit.degreesOfFreedom, fit.pValue,
                          fit.pValue >= 0.05    ? "the waits fit them"
                          : fit.pValue >= 0.001 ? "unusual, but one study in so many is"
                                                : "the waits do not fit them");
        }
        addLine(out, "waits: fit", value);
    }
    // If run 7 ends in the state that run 3 ended in, run 8 repeats run 4, run 9 repeats run 5 and
    // so on, a cycle of 7 - 3 = 4 jackpots. Hence the + 1 on both runs and the plain difference
    // for the length.
    if (result.repeat) {
        const RepeatedWaits& repeat = *result.repeat;
        addLine(out, "note",
                "the jackpot of run " + groupedNumber(repeat.run) +
                    " left the generator in the state of run " + groupedNumber(repeat.earlier) +
                    "'s: from run " + groupedNumber(repeat.run + 1) +
                    " on the waits repeat those from run " + groupedNumber(repeat.earlier + 1) +
                    " on, a cycle of " + groupedNumber(repeat.run - repeat.earlier) +
                    " jackpots; --generator philox has no such cycle");
    }
    return out;
}

std::string waitsJson(const GameResult& result, const ReportOptions& options,
                      const StudyFigures& figures) {
    std::string out = "{\"runs\":" + std::to_string(*options.runs) +
                      ",\"finished\":" + std::to_string(result.waits.size());
    // Without a finished run the keys of the spread are left out altogether, while the keys of the
    // fit and the repeat below are written in either case.
    if (!result.waits.empty()) {
        const WaitSummary summary = summarizeWaits(result.waits);
        out += ",\"mean\":" + jsonNumber(summary.mean) +
               ",\"median\":" + jsonNumber(summary.median) +
               ",\"lowerQuartile\":" + jsonNumber(summary.lowerQuartile) +
               ",\"upperQuartile\":" + jsonNumber(summary.upperQuartile) +
               ",\"shortest\":" + std::to_string(summary.shortest) +
               ",\"longest\":" + std::to_string(summary.longest);
    }
    const auto histogram = waitsHistogramOf(result, figures.jackpot);
    // The histogram is tested first because its fit can be read only when it exists. Untested
    // waits give null, null and 0 degrees of freedom.
    const bool tested = histogram && histogram->fit.degreesOfFreedom > 0;
    out += ",\"chiSquare\":" + (tested ? jsonNumber(histogram->fit.chiSquare) : "null") +
           ",\"degreesOfFreedom\":" + std::to_string(tested ? histogram->fit.degreesOfFreedom : 0) +
           ",\"pValue\":" + (tested ? jsonNumber(histogram->fit.pValue) : "null");
    out += ",\"repeatsAfterRun\":" +
           (result.repeat ? std::to_string(result.repeat->run) : std::string("null")) +
           ",\"repeatsRun\":" +
           (result.repeat ? std::to_string(result.repeat->earlier) : std::string("null"));
    return out + "}";
}

std::string chartsText(const GameResult& result, const TicketSet& tickets,
                       const ReportOptions& options, const StudyFigures& figures) {
    // The charts get at least 60 columns, even when a smaller width is asked for.
    const ChartStyle style{options.chartColour, std::max(60, options.chartWidth)};
    const std::vector<TierBar> bars = tierBars(result, tickets, figures);
    std::string out = "\n" + tierChart(bars, style);
    // With the jackpot's chance unknown or zero there is no curve to draw, and the chart is left
    // out.
    if (figures.jackpot && *figures.jackpot > 0) {
        // Draws per year are taken as 52 weeks of play: two draws a week make 104.
        out += "\n" + jackpotChanceChart(*figures.jackpot, markedDraws(result, options),
                                         52 * options.money.drawsPerWeek, style);
    }
    if (const auto histogram = waitsHistogramOf(result, figures.jackpot))
        out += "\n" + waitChart(*histogram, style);
    return out;
}

PlotData plotDataOf(const GameResult& result, const TicketSet& tickets,
                    const ReportOptions& options, const StudyFigures& figures) {
    PlotData data;
    data.title = gameWords(tickets.game) + ", " +
                 (tickets.count == 1 ? "one ticket" : groupedNumber(tickets.count) + " tickets") +
                 ", " + (result.generator == Generator::philox ? "philox seed " : "seed ") +
                 seedText(result) + ": " + groupedNumber(result.tally.draws) + " draws";
    if (options.runs)
        data.title +=
            " in " + groupedNumber(static_cast<std::int64_t>(result.waits.size())) + " runs";
    data.tiers = tierBars(result, tickets, figures);
    // An unknown chance becomes 0 here, so the picture cannot tell it from a jackpot that is
    // impossible.
    data.jackpotChance = figures.jackpot.value_or(0);
    data.runDraws = markedDraws(result, options);
    data.drawsPerYear = 52 * options.money.drawsPerWeek;
    data.waits = waitsHistogramOf(result, figures.jackpot);
    const MoneyOptions& money = options.money;
    // With neither a price nor prizes the money stays empty. One of the two is enough for the
    // curves, the other side then staying at zero.
    if (!money.priceCents && money.prizeCents.empty()) return data;
    // Both curves start at nothing spent and nothing won before the first draw.
    data.money.push_back({0, 0, 0});
    for (const TallyPoint& point : result.trace) {
        // Spent is price times tickets times draws: 200 cents, 3 tickets and 10 draws make 6000.
        // An empty result means the product did not fit, which differs from the 0 used when no
        // price is given.
        const std::optional<std::int64_t> spent =
            money.priceCents
                ? multiplyCents(multiplyCents(money.priceCents, tickets.count), point.draws)
                : std::optional<std::int64_t>(0);
        std::optional<std::int64_t> won = 0;
        // Prizes and tallies share the tier index, so the prize list must not be longer than the
        // point's tiers.
        for (std::size_t t = 0; t < money.prizeCents.size(); ++t)
            won = addCents(won, multiplyCents(money.prizeCents[t], point.tiers[t]));
        // The curves end at the first total that does not fit; the points before it are kept.
        if (!spent || !won) break;  // past what 64 bits of cents hold
        data.money.push_back({static_cast<std::uint64_t>(point.draws), *spent, *won});
    }
    return data;
}

}  // namespace zelkpick
