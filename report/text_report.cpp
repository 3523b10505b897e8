/*
 * Lays out the text report from a study record whose figures are already worked out.
 * writeTextReport sets the order of the sections and passes a Page to the helper for each, which
 * appends labelled lines to the caller's string. Optional fields of the record decide which lines
 * appear, and some are read on the strength of another: a mean in draws needs its mean in years, a
 * return needs its expected return. Whoever fills the record must set such pairs together.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/report_format.h"
#include "report/report_writers.h"

namespace zelkpick {

namespace {

// The text report under way: every line within the columns the report is given.
struct Page {
    // A reference to the caller's string, so the const methods can still append to it and the Page
    // must not outlive it.
    std::string& out;
    int columns;

    void line(const char* label, const std::string& value) const {
        addLine(out, label, value, columns);
    }
    void gap() const { out += "\n"; }
};

// Draws to two decimals, as the waits' mean, median and quartiles fall, whole when they are.
std::string drawsText(double draws) {
    // Rounds before the test for whole numbers, so that 7.999 is shown as 8 and not as 8.00.
    const double rounded = std::round(draws * 100) / 100;
    return groupedDecimal(rounded, rounded == std::floor(rounded) ? 0 : 2) + " draws";
}

// Takes a double because expected values can fall between whole cents; 250 cents give 2.50.
std::string moneyText(double cents) {
    return groupedDecimal(cents / 100, 2);
}

// Lists at most five tickets. One ticket stands without a count; eight give the count, five
// tickets and "and 3 more".
std::string ticketsLine(const TicketSet& tickets) {
    constexpr std::int64_t listed = 5;
    std::string text = tickets.count == 1 ? "" : groupedNumber(tickets.count) + ": ";
    for (std::int64_t t = 0; t < std::min(listed, tickets.count); ++t)
        text += (t ? "  " : "") + ticketText(tickets, t);
    if (tickets.count > listed) text += "  and " + groupedNumber(tickets.count - listed) + " more";
    return text;
}

// The tier table in the page's columns: the label, then four numbers, each in scientific
// notation where it does not fit its column.
void addTierTable(const Page& page, const StudyRecord& record) {
    const TicketSet& tickets = *record.tickets;
    constexpr int labelColumns = 5;
    constexpr int chanceColumns = 11;
    // The three number columns share what the label, the probability and the four spaces between
    // columns leave. 60 columns give (60 - 5 - 11 - 4) / 3 = 13 each, and 80 give 20, cut to 17.
    // The lower limit of 11 makes the table at least 53 columns wide, even on a narrower page.
    const int number = std::clamp((page.columns - labelColumns - chanceColumns - 4) / 3, 11, 17);
    char line[256];
    std::snprintf(line, sizeof line, "%-*s %*s %*s %*s %*s\n", labelColumns, "tier", number,
                  "observed", number, "expected", chanceColumns, "probability", number, "1 in");
    page.out += line;
    std::vector<double> observed, expected, oneIn;
    // The values are gathered before a row is printed because fittedColumn takes a whole column at
    // a time.
    for (int tier = tierCount(tickets.game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        const double p = record.odds.probability[t];
        observed.push_back(static_cast<double>(record.result.tally.tiers[t]));
        expected.push_back(record.expected[t]);
        // An impossible tier has no "1 in" figure, and leaving it out avoids a division by zero.
        // This list can therefore be shorter than the other two.
        if (p > 0) oneIn.push_back(1 / p);
    }
    const std::vector<std::string> observedTexts = fittedColumn(observed, 0, number);
    const std::vector<std::string> expectedTexts = fittedColumn(expected, 2, number);
    const std::vector<std::string> oneInTexts = fittedColumn(oneIn, 2, number);
    // Its own index into oneInTexts, moved on only by tiers that can occur. With chances 0, 0.1
    // and 0.5 from the top, the first row says "never" and the second takes entry 0, which is 10.
    std::size_t possible = 0;
    // The lists were filled from the highest tier down, so row counts up while tier counts down;
    // the record's own arrays are still read by tier.
    for (int tier = tierCount(tickets.game) - 1, row = 0; tier >= 0; --tier, ++row) {
        const auto t = static_cast<std::size_t>(tier);
        const auto r = static_cast<std::size_t>(row);
        const double p = record.odds.probability[t];
        std::snprintf(line, sizeof line, "%-*s %*s %*s %*s %*s\n", labelColumns,
                      tierText(tickets.game, tier).c_str(), number, observedTexts[r].c_str(),
                      number, expectedTexts[r].c_str(), chanceColumns, chanceText(p).c_str(),
                      number, p > 0 ? oneInTexts[possible++].c_str() : "never");
        page.out += line;
    }
}

// "once in 43 studies": how rare a p-value is, in whole studies.
std::string onceIn(double pValue) {
    // A p-value of 0.023 gives 43.48, so once in 43 studies. The one caller passes values from
    // 0.001 up to 0.05, so the division never meets a zero.
    return "once in " + groupedDecimal(std::round(1 / pValue), 0) + " studies";
}

// Shared by the draws and the waits, so both are judged by the same limits. A value equal to a
// limit gets the milder verdict.
std::string fitVerdict(double pValue, const std::string& what) {
    if (pValue >= 0.05) return "so these " + what + " fit the odds.";
    if (pValue >= 0.001) return "unusual, but fair " + what + " do this " + onceIn(pValue) + ".";
    return "so these " + what + " do not fit the odds.";
}

void addFit(const Page& page, const StudyRecord& record) {
    // This comes before the look at the fit: the chi-square test assumes independent results,
    // which the tiers of several tickets in one draw are not.
    if (!record.fitTested) {
        page.line("chi-square",
                  "not tested: with several tickets the tiers of one draw are not independent.");
        return;
    }
    const BinFit& fit = record.fit;
    // Zero degrees of freedom stands for a test that could not be made, so no p-value is shown.
    if (fit.degreesOfFreedom == 0) {
        page.line("chi-square", "not tested: too few draws to form two groups expected 5 times.");
        return;
    }
    char value[512];
    std::snprintf(value, sizeof value, "%.4f on %d degrees of freedom", fit.chiSquare,
                  fit.degreesOfFreedom);
    page.line("chi-square", value);
    std::snprintf(value, sizeof value, "%.4f: fair draws stray this far from the odds in %s of",
                  fit.pValue, shareText(fit.pValue).c_str());
    page.line("p-value", std::string(value) + " studies, " + fitVerdict(fit.pValue, "draws"));
}

std::string stoppedByText(const StudyRecord& record) {
    const StudyResult& result = record.result;
    const ReportOptions& options = record.options;
    // A stop outranks the other reasons, because a stopped study may already hold jackpots from
    // earlier runs.
    if (result.stopped) {
        const char* by = options.stoppedBy == StopRequest::terminateSignal ? "the signal SIGTERM"
                         : options.stoppedBy == StopRequest::breakKey
                             ? "the break key (Ctrl+C or SIGINT)"
                             : "a stop request";
        return std::string(by) + ": the figures are exact for the draws made";
    }
    // Only runs that each play on to a jackpot end this way. Where the runs are cut from a set of
    // draws, the lines below give the reason.
    if (options.runs && !options.waitsOfDraws) return "the last run's jackpot";
    return result.tally.jackpot ? "a jackpot: a ticket matched every number" : "the --draws count";
}

void addJackpotOdds(const Page& page, const StudyRecord& record) {
    const double drawsPerWeek = record.options.money.drawsPerWeek;
    const std::int64_t draws = record.result.tally.draws;
    // meanYearsToJackpot is read without a test of its own, so it must be set whenever
    // meanDrawsToJackpot is.
    if (record.meanDrawsToJackpot) {
        page.line("mean wait", oddsText(*record.meanDrawsToJackpot) + " draws to a jackpot, " +
                                   yearsText(*record.meanYearsToJackpot) + " of play");
        // When each run plays on to its jackpot, the number of draws follows from the jackpots,
        // and asking how likely one was within that number says nothing. The line is kept for a
        // single study and for waits taken from a set of draws.
        if (!record.options.runs || record.options.waitsOfDraws) {
            page.line("jackpot this soon",
                      shareText(record.jackpotWithin) + " of studies have a jackpot within " +
                          groupedNumber(draws) + (draws == 1 ? " draw" : " draws"));
        }
    }
    page.line("years of play", playTimeText(draws, drawsPerWeek));
}

// Needs both the expected value and the price; addMoney calls it only once it knows there is a
// price.
void addExpectedValue(const Page& page, const StudyRecord& record) {
    const MoneyOptions& money = record.options.money;
    const double value = *record.expectedValueCents;
    const double price = static_cast<double>(*money.priceCents);
    std::string text = moneyText(value) + " a ticket, a draw: ";
    // A loss is shown as a positive amount and as a share of the price: -100 cents on a price of
    // 200 is a loss of 1.00, half the price. A value of exactly zero is worded as a gain of 0.00.
    if (value < 0) {
        text += "an expected loss of " + moneyText(-value) + ", " + shareText(-value / price) +
                " of the price";
    } else {
        text += "an expected gain of " + moneyText(value);
    }
    page.line("expected value", text);
    if (!record.breakEvenJackpotCents) return;
    const double jackpot = *record.breakEvenJackpotCents;
    // Zero or less means the smaller prizes already cover the price, so a sum would make no sense
    // here.
    page.line("break-even jackpot",
              jackpot <= 0 ? "none needed: the other prizes return the price by themselves"
                           : moneyText(jackpot) +
                                 ": the jackpot prize at which a ticket's expected value is nil, "
                                 "the other prizes as given");
}

void addMoney(const Page& page, const StudyRecord& record) {
    const TicketSet& tickets = *record.tickets;
    const MoneyOptions& money = record.options.money;
    // An empty amount means a total too large for 64 bits of cents, and the line says so instead
    // of showing a wrong number.
    const auto amount = [](const std::optional<std::int64_t>& cents) {
        return cents ? centsText(*cents) : std::string("more than 64 bits of cents hold");
    };
    const MoneyFigures& m = record.money;
    if (money.priceCents) {
        page.line("price", centsText(*money.priceCents) + " a ticket, a draw");
        page.line("spent", amount(m.spent));
    }
    page.line("won", amount(m.won));
    for (int tier = tierCount(tickets.game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        // The prize list may be shorter than the tiers, so the bound is tested before the entry is
        // read. Tiers without a prize get no line.
        if (t >= money.prizeCents.size() || money.prizeCents[t] == 0) continue;
        page.line(("  tier " + tierText(tickets.game, tier)).c_str(),
                  groupedNumber(record.result.tally.tiers[t]) + " x " +
                      centsText(money.prizeCents[t]) + " = " + amount(m.wonByTier[t]));
    }
    // wonPerDraw is already in whole units of money while expectedWonCents is in cents, hence the
    // division by 100 on one side only.
    if (record.wonPerDraw) {
        page.line("won per ticket", groupedDecimal(*record.wonPerDraw, 4) +
                                        " a draw; the odds give " +
                                        groupedDecimal(record.expectedWonCents / 100, 4));
    }
    // What follows compares winnings with the price and reads it directly, so without a price the
    // section ends here.
    if (!money.priceCents) return;
    addExpectedValue(page, record);
    page.line("net", amount(m.net));
    if (record.returnPerSpent) {
        page.line("return", groupedDecimal(*record.returnPerSpent, 4) +
                                " per 1.00 spent; the odds give " +
                                groupedDecimal(*record.expectedReturn, 4));
    }
    char rate[64];
    // The rate is held in hundredths of a percent: 350 prints as 3.50%.
    std::snprintf(rate, sizeof rate, "%.2f%%", static_cast<double>(money.interestHundredths) / 100);
    page.line("savings", amount(m.savings) + ": the same payments saved at " + rate + " a year, " +
                             drawsPerWeekText(money.drawsPerWeek) + " draws a week");
}

// Several tickets: what each one's odds are. The draws are tallied over the tickets together.
void addTicketOdds(const Page& page, const StudyRecord& record) {
    const TicketSet& tickets = *record.tickets;
    TicketOddsTable table(record);
    // The test for a chance above zero also guards the division, so a ticket that cannot win reads
    // "no jackpot".
    const auto oddsOf = [&](const TicketFigures& figures) {
        std::string text =
            figures.jackpot > 0 ? "jackpot 1 in " + oddsText(1 / figures.jackpot) : "no jackpot";
        if (figures.expectedValueCents)
            text += ", expected value " + moneyText(*figures.expectedValueCents);
        return text;
    };
    // Unless tickets.repeats is set, the figures of ticket 0 stand for each ticket and one line is
    // enough.
    if (!tickets.repeats) {
        page.line("each ticket",
                  oddsOf(table.of(0)) + " a draw; the tiers above are the tickets' together.");
        return;
    }
    // At most ten tickets get a line and a look-up in the table; the rest are only counted.
    constexpr std::int64_t listed = 10;
    for (std::int64_t t = 0; t < std::min(listed, tickets.count); ++t)
        page.line(("  " + ticketText(tickets, t)).c_str(), oddsOf(table.of(t)));
    if (tickets.count > listed) {
        page.line("", "and " + groupedNumber(tickets.count - listed) +
                          " more: --csv-tickets lists every ticket's odds.");
    }
}

// The pointer to member picks which figure of the law goes beside the observed one, so the mean
// and the median share this wording. Without a law the observed text stands alone.
std::string withTheOdds(const std::string& observed, const std::optional<WaitLaw>& law,
                        double WaitLaw::*figure) {
    return law ? observed + "; the odds give " + drawsText((*law).*figure) : observed;
}

void addWaitFit(const Page& page, const WaitHistogram& histogram) {
    const BinFit& fit = histogram.fit;
    if (fit.degreesOfFreedom == 0) {
        page.line("waits: fit", "not tested: too few runs to form two groups expected 5 times.");
        return;
    }
    char value[512];
    std::snprintf(value, sizeof value,
                  "chi-square %.4f on %d degrees of freedom, p-value %.4f against the "
                  "geometric waits of the odds: ",
                  fit.chiSquare, fit.degreesOfFreedom, fit.pValue);
    page.line("waits: fit", value + fitVerdict(fit.pValue, "waits"));
}

// Needs options.runs to be set. The count of finished runs is made signed so that it can be
// compared with it. With waits taken from a set of draws, runs includes the unfinished one: 5 runs
// and 4 waits add "1 more unfinished".
void addWaits(const Page& page, const StudyRecord& record) {
    const StudyResult& result = record.result;
    const std::int64_t runs = *record.options.runs;
    const auto finished = static_cast<std::int64_t>(result.waits.size());
    if (record.options.waitsOfDraws) {
        // The draws after the last jackpot are a run that did not end.
        page.line("runs", groupedNumber(finished) + " to a jackpot, " +
                              std::string(result.generator->runsFrom) +
                              (runs > finished ? "; 1 more unfinished" : ""));
    } else if (finished == runs) {
        page.line("runs", groupedNumber(runs) + " to a jackpot, " +
                              std::string(result.generator->runsFrom));
    } else {
        page.line("runs", groupedNumber(static_cast<std::int64_t>(result.waits.size())) + " of " +
                              groupedNumber(runs) + " ended in a jackpot before the stop");
    }
    // With no summary the section ends after the runs line. When there is one, meanWaitYears must
    // be set too, as the mean line reads it.
    if (!record.waits) return;
    const WaitSummary& summary = *record.waits;
    const auto& law = record.waitLaw;
    page.line("waits: mean", withTheOdds(drawsText(std::round(summary.mean * 100) / 100) + ", " +
                                             yearsText(*record.meanWaitYears),
                                         law, &WaitLaw::mean));
    page.line("waits: median", withTheOdds(drawsText(summary.median), law, &WaitLaw::median));
    // Cuts the six characters of " draws" from the lower figure, so 10 and 20 give "10 and 20
    // draws". A change to the ending in drawsText must be made here too.
    const auto pair = [](double lower, double upper) {
        const std::string text = drawsText(lower);
        return text.substr(0, text.size() - 6) + " and " + drawsText(upper);
    };
    std::string quartiles = pair(summary.lowerQuartile, summary.upperQuartile);
    if (law) quartiles += "; the odds give " + pair(law->lowerQuartile, law->upperQuartile);
    page.line("waits: quartiles", quartiles);
    page.line("waits: shortest", drawsText(static_cast<double>(summary.shortest)));
    page.line("waits: longest", drawsText(static_cast<double>(summary.longest)));
    if (record.waitHistogram) addWaitFit(page, *record.waitHistogram);
    // If run 9 leaves the state that run 2 left, the waits from run 10 on repeat those from run 3
    // on, in a cycle of 9 - 2 = 7 jackpots.
    if (result.repeat) {
        const RepeatedWaits& repeat = *result.repeat;
        page.line("note",
                  "the jackpot of run " + groupedNumber(repeat.run) +
                      " left the generator in the state of run " + groupedNumber(repeat.earlier) +
                      "'s: from run " + groupedNumber(repeat.run + 1) +
                      " on the waits repeat those from run " + groupedNumber(repeat.earlier + 1) +
                      " on, a cycle of " + groupedNumber(repeat.run - repeat.earlier) +
                      " jackpots; " + std::string(result.generator->repeatAdvice));
    }
}

// Called only when the result has a cycle, which it reads without a test.
void addCycle(const Page& page, const StudyRecord& record) {
    const CycleFacts& cycle = *record.result.cycle;
    char state[128];
    // The state is padded to eight hexadecimal digits, so 255 prints as 000000FF; a missing state
    // prints as zeros.
    std::snprintf(state, sizeof state, "%08X, the state the seed gives, where the walk starts",
                  record.result.state.value_or(0));
    page.line("generator state", state);
    page.line("draw cycle", groupedNumber(cycle.length) + " draws from " +
                                groupedNumber(cycle.fractions) + " generator states");
    page.line("sixes in cycle", groupedNumber(cycle.sixes));
    // The mean wait exists only when the cycle holds a six. Without it the longest wait has no
    // number to show, and the line says that the picks never win.
    if (record.cycleMeanWait) {
        page.line("mean wait", groupedDecimal(*record.cycleMeanWait, 2) + " draws between sixes");
        page.line("longest wait",
                  groupedNumber(cycle.longestWait) + " draws: the longest run these picks allow");
    } else {
        page.line("longest wait", "no six in the cycle: these picks never win");
    }
}

}  // namespace

// Only appends to a string, so it has no failure to report and returns nullopt; the return type is
// the one that the table of writers asks for. record.tickets must not be null.
std::optional<std::string> writeTextReport(const StudyRecord& record, std::string& out) {
    const TicketSet& tickets = *record.tickets;
    const StudyResult& result = record.result;
    const ReportOptions& options = record.options;
    const Page page{out, options.columns};
    page.line("game", gameWords(tickets.game));
    page.line(tickets.count == 1 ? "ticket" : "tickets", ticketsLine(tickets));
    if (!result.generator->words.empty())
        page.line("generator", std::string(result.generator->words));
    // A seed the player did not give is shown with the option that repeats the run, since it would
    // otherwise be unknown.
    page.line("seed", record.seedText + (options.seedChosen ? ", chosen for this run: --seed " +
                                                                  record.seedText + " repeats it"
                                                            : ""));
    page.gap();
    addTierTable(page, record);
    addFit(page, record);
    page.gap();
    page.line("draws", groupedNumber(result.tally.draws));
    page.line("draws per second", groupedDecimal(record.drawsPerSecond, 0));
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.6f", result.seconds);
    page.line("seconds", seconds);
    page.line("stopped by", stoppedByText(record));
    addJackpotOdds(page, record);
    if (record.pastCycle) page.line("note", *record.pastCycle);
    // For a single ticket the tier table already gives its odds, so this part is for several.
    if (tickets.count > 1) addTicketOdds(page, record);
    // A price or a list of prizes is enough to open the money section; addMoney leaves out the
    // lines that need the missing one.
    if (options.money.priceCents || !options.money.prizeCents.empty()) {
        page.gap();
        addMoney(page, record);
    }
    if (options.runs) {
        page.gap();
        addWaits(page, record);
    }
    if (result.cycle) {
        page.gap();
        addCycle(page, record);
    }
    return std::nullopt;
}

}  // namespace zelkpick
