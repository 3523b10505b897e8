#include <cmath>
#include <cstdio>

#include "report/report_format.h"
#include "report/report_writers.h"

namespace zelkpick {

namespace {

// A whole number without decimals, any other with two.
std::string meanText(double value) {
    return value == std::floor(value) ? groupedDecimal(value, 0) : groupedDecimal(value, 2);
}

// Enough decimals to show three significant digits of a small percentage.
std::string percentText(double probability) {
    const double percent = 100 * probability;
    int decimals = 2;
    if (percent > 0 && percent < 1)
        decimals = std::min(12, 2 - static_cast<int>(std::floor(std::log10(percent))));
    return groupedDecimal(percent, decimals) + "%";
}

std::string drawsText(double draws) {
    return groupedDecimal(draws, draws == std::floor(draws) ? 0 : 2) + " draws";
}

std::string ticketsLine(const TicketSet& tickets) {
    constexpr std::int64_t listed = 5;
    std::string text = tickets.count == 1 ? "" : groupedNumber(tickets.count) + ": ";
    for (std::int64_t t = 0; t < std::min(listed, tickets.count); ++t)
        text += (t ? "  " : "") + ticketText(tickets, t);
    if (tickets.count > listed) text += "  and " + groupedNumber(tickets.count - listed) + " more";
    return text;
}

void addTierTable(std::string& out, const StudyRecord& record) {
    const TicketSet& tickets = *record.tickets;
    char line[256];
    std::snprintf(line, sizeof line, "%-10s %15s %18s %16s %18s\n", "tier", "observed", "expected",
                  "probability", "1 in");
    out += line;
    for (int tier = tierCount(tickets.game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        const double p = record.odds.probability[t];
        std::snprintf(line, sizeof line, "%-10s %15s %18s %16.12f %18s\n",
                      tierText(tickets.game, tier).c_str(),
                      groupedNumber(record.result.tally.tiers[t]).c_str(),
                      groupedDecimal(record.expected[t], 2).c_str(), p,
                      p > 0 ? groupedDecimal(1 / p, 2).c_str() : "never");
        out += line;
    }
}

std::string fitVerdict(double pValue, const std::string& what) {
    if (pValue >= 0.05) return "so these " + what + " fit the odds";
    if (pValue >= 0.001) return "unusual, but one run in so many is";
    return "so these " + what + " do not fit the odds";
}

void addFit(std::string& out, const StudyRecord& record) {
    if (!record.fitTested) {
        addLine(out, "chi-square",
                "not tested: with several tickets the tiers of one draw are not independent");
        return;
    }
    const BinFit& fit = record.fit;
    if (fit.degreesOfFreedom == 0) {
        addLine(out, "chi-square", "not tested: too few draws to form two groups expected 5 times");
        return;
    }
    char value[512];
    std::snprintf(value, sizeof value, "%.4f on %d degrees of freedom", fit.chiSquare,
                  fit.degreesOfFreedom);
    addLine(out, "chi-square", value);
    std::snprintf(value, sizeof value,
                  "%.4f: fair draws stray this far from the odds in %s of runs, %s", fit.pValue,
                  percentText(fit.pValue).c_str(), fitVerdict(fit.pValue, "draws").c_str());
    addLine(out, "p-value", value);
}

std::string stoppedByText(const StudyRecord& record) {
    const StudyResult& result = record.result;
    const ReportOptions& options = record.options;
    if (result.stopped) {
        const char* by = options.stoppedBy == StopRequest::terminateSignal ? "the signal SIGTERM"
                         : options.stoppedBy == StopRequest::breakKey
                             ? "the break key (Ctrl+C or SIGINT)"
                             : "a stop request";
        return std::string(by) + ": the figures are exact for the draws made";
    }
    if (options.runs && !options.waitsOfDraws) return "the last run's jackpot";
    return result.tally.jackpot ? "a jackpot: a ticket matched every number" : "the --draws count";
}

void addJackpotOdds(std::string& out, const StudyRecord& record) {
    const double drawsPerWeek = record.options.money.drawsPerWeek;
    const std::int64_t draws = record.result.tally.draws;
    if (record.meanDrawsToJackpot) {
        addLine(out, "mean wait", meanText(*record.meanDrawsToJackpot) + " draws to a jackpot");
        if (record.options.runs && !record.options.waitsOfDraws)
            return addLine(out, "years of play", playTimeText(draws, drawsPerWeek));
        addLine(out, "jackpot this soon",
                percentText(record.jackpotWithin) + " of runs have a jackpot within " +
                    groupedNumber(draws) + (draws == 1 ? " draw" : " draws"));
    }
    addLine(out, "years of play", playTimeText(draws, drawsPerWeek));
}

void addMoney(std::string& out, const StudyRecord& record) {
    const TicketSet& tickets = *record.tickets;
    const MoneyOptions& money = record.options.money;
    const auto amount = [](const std::optional<std::int64_t>& cents) {
        return cents ? centsText(*cents) : std::string("more than 64 bits of cents hold");
    };
    const MoneyFigures& m = record.money;
    if (money.priceCents) {
        addLine(out, "price", centsText(*money.priceCents) + " a ticket, a draw");
        addLine(out, "spent", amount(m.spent));
    }
    addLine(out, "won", amount(m.won));
    for (int tier = tierCount(tickets.game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        if (t >= money.prizeCents.size() || money.prizeCents[t] == 0) continue;
        addLine(out, ("  tier " + tierText(tickets.game, tier)).c_str(),
                groupedNumber(record.result.tally.tiers[t]) + " x " +
                    centsText(money.prizeCents[t]) + " = " + amount(m.wonByTier[t]));
    }
    if (record.wonPerDraw) {
        addLine(out, "won per ticket",
                groupedDecimal(*record.wonPerDraw, 4) + " a draw; the odds give " +
                    groupedDecimal(record.expectedWonCents / 100, 4));
    }
    if (!money.priceCents) return;
    addLine(out, "net", amount(m.net));
    if (record.returnPerSpent) {
        addLine(out, "return",
                groupedDecimal(*record.returnPerSpent, 4) + " per 1.00 spent; the odds give " +
                    groupedDecimal(*record.expectedReturn, 4));
    }
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.2f%%", static_cast<double>(money.interestHundredths) / 100);
    addLine(out, "savings",
            amount(m.savings) + ": the same payments saved at " + rate + " a year, " +
                drawsPerWeekText(money.drawsPerWeek) + " draws a week");
}

void addWaits(std::string& out, const StudyRecord& record) {
    const StudyResult& result = record.result;
    const std::int64_t runs = *record.options.runs;
    const auto finished = static_cast<std::int64_t>(result.waits.size());
    if (record.options.waitsOfDraws) {
        // The draws after the last jackpot are a run that did not end.
        addLine(out, "runs",
                groupedNumber(finished) + " to a jackpot, " +
                    std::string(result.generator->runsFrom) +
                    (runs > finished ? "; 1 more unfinished" : ""));
    } else if (finished == runs) {
        addLine(out, "runs",
                groupedNumber(runs) + " to a jackpot, " + std::string(result.generator->runsFrom));
    } else {
        addLine(out, "runs",
                groupedNumber(static_cast<std::int64_t>(result.waits.size())) + " of " +
                    groupedNumber(runs) + " ended in a jackpot before the stop");
    }
    if (!record.waits) return;
    const WaitSummary& summary = *record.waits;
    std::string mean = drawsText(std::round(summary.mean * 100) / 100);
    if (record.meanDrawsToJackpot)
        mean += "; the odds give " + drawsText(std::round(100 / *record.odds.jackpot) / 100);
    addLine(out, "waits: mean", mean);
    addLine(out, "waits: median", drawsText(summary.median));
    addLine(out, "waits: quartiles",
            drawsText(summary.lowerQuartile) + " and " + drawsText(summary.upperQuartile));
    addLine(out, "waits: shortest", drawsText(static_cast<double>(summary.shortest)));
    addLine(out, "waits: longest", drawsText(static_cast<double>(summary.longest)));
    if (record.waitHistogram) {
        const BinFit& fit = record.waitHistogram->fit;
        char value[512];
        if (fit.degreesOfFreedom == 0) {
            std::snprintf(value, sizeof value,
                          "not tested: too few runs to form two groups expected 5 times");
        } else {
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
    if (result.repeat) {
        const RepeatedWaits& repeat = *result.repeat;
        addLine(out, "note",
                "the jackpot of run " + groupedNumber(repeat.run) +
                    " left the generator in the state of run " + groupedNumber(repeat.earlier) +
                    "'s: from run " + groupedNumber(repeat.run + 1) +
                    " on the waits repeat those from run " + groupedNumber(repeat.earlier + 1) +
                    " on, a cycle of " + groupedNumber(repeat.run - repeat.earlier) +
                    " jackpots; " + std::string(result.generator->repeatAdvice));
    }
}

void addCycle(std::string& out, const StudyRecord& record) {
    const CycleFacts& cycle = *record.result.cycle;
    char state[128];
    std::snprintf(state, sizeof state, "%08X, the state the seed gives, where the walk starts",
                  record.result.state.value_or(0));
    addLine(out, "generator state", state);
    addLine(out, "draw cycle",
            groupedNumber(cycle.length) + " draws from " + groupedNumber(cycle.fractions) +
                " generator states");
    addLine(out, "sixes in cycle", groupedNumber(cycle.sixes));
    if (record.cycleMeanWait) {
        addLine(out, "mean wait",
                groupedDecimal(*record.cycleMeanWait, 2) + " draws between sixes");
        addLine(out, "longest wait",
                groupedNumber(cycle.longestWait) + " draws: the longest run these picks allow");
    } else {
        addLine(out, "longest wait", "no six in the cycle: these picks never win");
    }
}

}  // namespace

std::optional<std::string> writeTextReport(const StudyRecord& record, std::string& out) {
    const TicketSet& tickets = *record.tickets;
    const StudyResult& result = record.result;
    const ReportOptions& options = record.options;
    addLine(out, "game", gameWords(tickets.game));
    addLine(out, tickets.count == 1 ? "ticket" : "tickets", ticketsLine(tickets));
    if (!result.generator->words.empty())
        addLine(out, "generator", std::string(result.generator->words));
    addLine(out, "seed",
            record.seedText + (options.seedChosen ? ", chosen for this run: --seed " +
                                                        record.seedText + " repeats it"
                                                  : ""));
    out += "\n";
    addTierTable(out, record);
    addFit(out, record);
    out += "\n";
    addLine(out, "draws", groupedNumber(result.tally.draws));
    addLine(out, "draws per second", groupedDecimal(record.drawsPerSecond, 0));
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.6f", result.seconds);
    addLine(out, "seconds", seconds);
    addLine(out, "stopped by", stoppedByText(record));
    addJackpotOdds(out, record);
    if (record.pastCycle) addLine(out, "note", *record.pastCycle);
    if (options.money.priceCents || !options.money.prizeCents.empty()) {
        out += "\n";
        addMoney(out, record);
    }
    if (options.runs) {
        out += "\n";
        addWaits(out, record);
    }
    if (result.cycle) {
        out += "\n";
        addCycle(out, record);
    }
    return std::nullopt;
}

}  // namespace zelkpick
