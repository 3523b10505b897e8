/*
 * Turns a finished run into a text or JSON report and writes it out. writeHeadlessOutcome gets the
 * whole report as one string from headlessReport, which walks the draw cycle if asked and then
 * hands over to headlessText or headlessJson. Both take their odds, expected counts, fit and money
 * from figuresOf, so the two forms agree. One tier index serves the tally, the expected counts,
 * the probabilities and the prizes. The add helpers append to the string they are given, so the
 * order of calls is the order on the page.
 */
#include "report/headless_report.h"

#include <cmath>
#include <cstdio>

#include "console/keyboard.h"
#include "console/run_error.h"
#include "game/game_odds.h"
#include "game/match_probability.h"
#include "report/report_fit.h"
#include "report/report_format.h"
#include "report/report_study.h"
#include "simulation/error_locations.h"
#include "study/goodness_of_fit.h"

namespace zelkpick {

namespace {

// Everything the text and the JSON say, worked out once.
struct Figures {
    GameOdds odds;
    std::vector<double> expected;  // by tier
    BinFit fit;
    bool fitTested = false;  // one ticket: the tiers of a draw are one observation
    MoneyFigures money;
    StudyFigures study() const { return {expected, odds.jackpot}; }
};

// Works out the odds first, because the expected counts, and through them the fit, are built on
// them. With any number of tickets but one the fit keeps its defaults, so fitTested must be asked
// before it is used.
Figures figuresOf(const GameResult& result, const TicketSet& tickets, const MoneyOptions& money) {
    Figures figures;
    figures.odds = gameOdds(tickets);
    // A check is one ticket against one draw: 1,000 draws with 3 tickets are 3,000 checks, and a
    // tier of probability 0.01 is then expected 30 times.
    const double checks = static_cast<double>(result.tally.draws * tickets.count);
    for (const double p : figures.odds.probability)
        figures.expected.push_back(checks * p);
    figures.fitTested = tickets.count == 1;
    if (figures.fitTested) {
        const std::vector<std::uint64_t> observed(result.tally.tiers.begin(),
                                                  result.tally.tiers.end());
        figures.fit = pearsonFit(observed, figures.expected);
    }
    figures.money = moneyFigures(money, tickets.count, result.tally.draws, result.tally.tiers);
    return figures;
}

// A run timed at 0 seconds reports a speed of 0 instead of dividing by zero.
double drawsPerSecond(const GameResult& result) {
    return result.seconds > 0 ? static_cast<double>(result.tally.draws) / result.seconds : 0.0;
}

// Gives the word for the JSON's "stop" field. A requested stop is asked about first, so it wins
// over a jackpot in the tally; a request other than the terminate signal reads "interrupt", the
// break key included.
const char* stopName(const GameResult& result, const TicketSet& tickets,
                     const ReportOptions& options) {
    if (result.stopped)
        return options.stoppedBy == StopRequest::terminateSignal ? "terminate" : "interrupt";
    if (!result.tally.jackpot) return "draws";
    return isProgramGame(tickets.game) ? "six" : "jackpot";
}

bool pastTheCycle(const GameResult& result, const TicketSet& tickets) {
    // Philox makes a draw from the seed and the draw's index, so there is no walk through
    // generator states to come round again.
    if (result.generator == Generator::philox) return false;
    if (isProgramGame(tickets.game)) return result.tally.draws > programDrawCycle;
    // Other games are measured by the fractions they used, not by their draws. Exactly 2^32
    // fractions is not yet a repeat, hence the strict comparison.
    return result.tally.fractions > (std::uint64_t{1} << 32);
}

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

// Lists at most five tickets: eight give "8: ", the first five and "and 3 more". A single ticket
// goes without the count.
std::string ticketsLine(const TicketSet& tickets) {
    constexpr std::int64_t listed = 5;
    std::string text = tickets.count == 1 ? "" : groupedNumber(tickets.count) + ": ";
    for (std::int64_t t = 0; t < std::min(listed, tickets.count); ++t)
        text += (t ? "  " : "") + ticketText(tickets, t);
    if (tickets.count > listed) text += "  and " + groupedNumber(tickets.count - listed) + " more";
    return text;
}

void addTierTable(std::string& out, const GameResult& result, const TicketSet& tickets,
                  const Figures& figures) {
    char line[256];
    std::snprintf(line, sizeof line, "%-10s %15s %18s %16s %18s\n", "tier", "observed", "expected",
                  "probability", "1 in");
    out += line;
    for (int tier = tierCount(tickets.game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        const double p = figures.odds.probability[t];
        // The column widths repeat those of the heading and must change with them. The temporary
        // strings behind c_str() last until the call ends, long enough for snprintf to copy them.
        // A tier of probability 0 reads "never" instead of dividing by zero.
        std::snprintf(line, sizeof line, "%-10s %15s %18s %16.12f %18s\n",
                      tierText(tickets.game, tier).c_str(),
                      groupedNumber(result.tally.tiers[t]).c_str(),
                      groupedDecimal(figures.expected[t], 2).c_str(), p,
                      p > 0 ? groupedDecimal(1 / p, 2).c_str() : "never");
        out += line;
    }
}

// The wording continues addFit's sentence: a p-value of 0.03 gives "3.00% of runs, " followed by
// "unusual, but one run in so many is".
std::string fitVerdict(double pValue, const std::string& what) {
    if (pValue >= 0.05) return "so these " + what + " fit the odds";
    if (pValue >= 0.001) return "unusual, but one run in so many is";
    return "so these " + what + " do not fit the odds";
}

void addFit(std::string& out, const Figures& figures) {
    // This has to be asked before the degrees of freedom, as the fit is filled in for a single
    // ticket only.
    if (!figures.fitTested) {
        addLine(out, "chi-square",
                "not tested: with several tickets the tiers of one draw are not independent");
        return;
    }
    const BinFit& fit = figures.fit;
    if (fit.degreesOfFreedom == 0) {
        addLine(out, "chi-square", "not tested: fewer than two tiers are expected 5 times");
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

// stoppedBy is looked at only when the run was stopped. With --runs the answer is the last run's
// jackpot, whatever the tally's flag says.
std::string stoppedByText(const GameResult& result, const ReportOptions& options) {
    if (result.stopped) {
        const char* by = options.stoppedBy == StopRequest::terminateSignal ? "the signal SIGTERM"
                         : options.stoppedBy == StopRequest::breakKey
                             ? "the break key (Ctrl+C or SIGINT)"
                             : "a stop request";
        return std::string(by) + ": the figures are exact for the draws made";
    }
    if (options.runs) return "the last run's jackpot";
    return result.tally.jackpot ? "a jackpot: a ticket matched every number" : "the --draws count";
}

void addJackpotOdds(std::string& out, const GameResult& result, const ReportOptions& options,
                    const Figures& figures) {
    const std::int64_t drawsPerWeek = options.money.drawsPerWeek;
    const std::int64_t draws = result.tally.draws;
    if (figures.odds.jackpot && *figures.odds.jackpot > 0) {
        const double p = *figures.odds.jackpot;
        // With chance p in a draw, the first jackpot takes 1 / p draws on average.
        addLine(out, "mean wait", meanText(1 / p) + " draws to a jackpot");
        // A series of runs leaves out the chance line below, so the years are written here and the
        // method ends.
        if (options.runs) return addLine(out, "years of play", playTimeText(draws, drawsPerWeek));
        // This is 1 - (1 - p)^draws. For a tiny p, 1 - p would round away digits of p, which log1p
        // and expm1 avoid: p = 0.00000001 over 100,000,000 draws gives about 1 - 1/e, shown as
        // 63.21%.
        const double within = -std::expm1(static_cast<double>(draws) * std::log1p(-p));
        addLine(out, "jackpot this soon",
                percentText(within) + " of runs have a jackpot within " + groupedNumber(draws) +
                    (draws == 1 ? " draw" : " draws"));
    }
    addLine(out, "years of play", playTimeText(draws, drawsPerWeek));
}

void addMoney(std::string& out, const GameResult& result, const TicketSet& tickets,
              const MoneyOptions& money, const Figures& figures) {
    // An empty amount is a sum that did not fit 64 bits, told in words in place of a figure.
    const auto amount = [](const std::optional<std::int64_t>& cents) {
        return cents ? centsText(*cents) : std::string("more than 64 bits of cents hold");
    };
    const MoneyFigures& m = figures.money;
    if (money.priceCents) {
        addLine(out, "price", centsText(*money.priceCents) + " a ticket, a draw");
        addLine(out, "spent", amount(m.spent));
    }
    addLine(out, "won", amount(m.won));
    for (int tier = tierCount(tickets.game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        // The prize list may be shorter than the tier list; tiers past its end are passed over
        // like those with a prize of 0.
        if (t >= money.prizeCents.size() || money.prizeCents[t] == 0) continue;
        addLine(out, ("  tier " + tierText(tickets.game, tier)).c_str(),
                groupedNumber(result.tally.tiers[t]) + " x " + centsText(money.prizeCents[t]) +
                    " = " + amount(m.wonByTier[t]));
    }
    // Probability times prize, summed over the tiers, is what a ticket wins on average in one
    // draw. The loop runs to the end of the prize list, which must therefore not be longer than
    // the list of probabilities.
    double expectedCents = 0;
    for (std::size_t t = 0; t < money.prizeCents.size(); ++t)
        expectedCents += figures.odds.probability[t] * static_cast<double>(money.prizeCents[t]);
    const double checks = static_cast<double>(result.tally.draws * tickets.count);
    // 50,000 cents won in 1,000 checks are 50 cents a check, shown as 0.5000. A sum that did not
    // fit, or a run without checks, leaves the line out.
    if (m.won && checks > 0) {
        addLine(out, "won per ticket",
                groupedDecimal(static_cast<double>(*m.won) / checks / 100, 4) +
                    " a draw; the odds give " + groupedDecimal(expectedCents / 100, 4));
    }
    // Net, return and savings all rest on the price, so without one the section ends here.
    if (!money.priceCents) return;
    addLine(out, "net", amount(m.net));
    if (m.won && m.spent && *m.spent > 0) {
        // Both figures are cents over cents and need no division by 100: an expected 60 cents on a
        // price of 200 gives 0.3000.
        addLine(out, "return",
                groupedDecimal(static_cast<double>(*m.won) / static_cast<double>(*m.spent), 4) +
                    " per 1.00 spent; the odds give " +
                    groupedDecimal(expectedCents / static_cast<double>(*money.priceCents), 4));
    }
    char rate[64];
    // The rate is held in hundredths of a percent, so 350 prints as 3.50%.
    std::snprintf(rate, sizeof rate, "%.2f%%", static_cast<double>(money.interestHundredths) / 100);
    addLine(out, "savings",
            amount(m.savings) + ": the same payments saved at " + rate + " a year, " +
                std::to_string(money.drawsPerWeek) + " draws a week");
}

void addCycle(std::string& out, const GameResult& result, const CycleFacts& cycle) {
    char state[128];
    std::snprintf(state, sizeof state, "%08X, the state the seed gives, where the walk starts",
                  result.state);
    addLine(out, "generator state", state);
    addLine(out, "draw cycle",
            groupedNumber(cycle.length) + " draws from " + groupedNumber(cycle.fractions) +
                " generator states");
    addLine(out, "sixes in cycle", groupedNumber(cycle.sixes));
    // An empty mean wait is taken as a cycle without a six, so the longest wait is then given in
    // words and not as a number.
    if (const auto wait = meanWait(cycle)) {
        addLine(out, "mean wait", groupedDecimal(*wait, 2) + " draws between sixes");
        addLine(out, "longest wait",
                groupedNumber(cycle.longestWait) + " draws: the longest run these picks allow");
    } else {
        addLine(out, "longest wait", "no six in the cycle: these picks never win");
    }
}

std::string jsonCents(const std::optional<std::int64_t>& cents) {
    return cents ? std::to_string(*cents) : "null";
}

// Works for a container with size() and an index; an empty one gives "[]".
template <class Values>
std::string jsonArray(const Values& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + jsonNumber(values[i]);
    return out + "]";
}

// Without a mean wait longestWait is null too, so its number cannot be taken for a real wait.
std::string jsonCycle(const CycleFacts& cycle) {
    const auto wait = meanWait(cycle);
    return "{\"length\":" + std::to_string(cycle.length) +
           ",\"sixes\":" + std::to_string(cycle.sixes) +
           ",\"meanWait\":" + (wait ? jsonNumber(*wait) : "null") +
           ",\"longestWait\":" + (wait ? std::to_string(cycle.longestWait) : "null") +
           ",\"fractions\":" + std::to_string(cycle.fractions) + "}";
}

// The three keys are there even when nothing was tested, with null for the figures and 0 degrees
// of freedom. The piece starts with a comma, so it must follow another field.
std::string jsonFit(const Figures& figures) {
    const bool tested = figures.fitTested && figures.fit.degreesOfFreedom > 0;
    return ",\"chiSquare\":" + (tested ? jsonNumber(figures.fit.chiSquare) : "null") +
           ",\"degreesOfFreedom\":" + std::to_string(tested ? figures.fit.degreesOfFreedom : 0) +
           ",\"pValue\":" + (tested ? jsonNumber(figures.fit.pValue) : "null");
}

// The fields of the program's game with one ticket, as the headless run has always given them.
// The generator's fields: the program generator's real seed and state, or philox's integer seed.
std::string seedFields(const GameResult& result) {
    if (result.generator == Generator::philox)
        return "\"generator\":\"philox\",\"seed\":" + seedText(result);
    return "\"seed\":" + seedText(result) + ",\"state\":" + std::to_string(result.state);
}

// Leaves the object open: headlessJson adds the comma, the common fields and the closing brace.
// The first ticket must exist and hold six numbers, which are read by position.
std::string programFields(const GameResult& result, const TicketSet& tickets,
                          const ReportOptions& options, const Figures& figures,
                          const std::optional<CycleFacts>& cycle) {
    std::string out = "{\"picks\":[";
    for (int i = 0; i < 6; ++i)
        out += (i ? "," : "") + std::to_string(tickets.ticket(0)[i]);
    char number[64];
    // "runs" holds the number of draws here, the same value headlessJson gives again as "draws".
    out += "]," + seedFields(result) + ",\"runs\":" + std::to_string(result.tally.draws) +
           ",\"tally\":[";
    // The tally leaves out tier 0 while expected and probability start with it, so entry k - 1
    // here belongs with entry k there.
    for (std::size_t k = 1; k <= 6; ++k)
        out += (k > 1 ? "," : "") + std::to_string(result.tally.tiers[k]);
    std::snprintf(number, sizeof number, "%.6g", result.seconds);
    out += "],\"seconds\":" + std::string(number);
    std::snprintf(number, sizeof number, "%.0f", drawsPerSecond(result));
    out += ",\"runsPerSecond\":" + std::string(number) + ",\"stop\":\"" +
           stopName(result, tickets, options) + "\"";
    const MatchOdds odds =
        matchOdds({tickets.ticket(0)[0], tickets.ticket(0)[1], tickets.ticket(0)[2],
                   tickets.ticket(0)[3], tickets.ticket(0)[4], tickets.ticket(0)[5]});
    out += ",\"expected\":" + jsonArray(figures.expected) +
           ",\"probability\":" + jsonArray(figures.odds.probability) + jsonFit(figures) +
           ",\"meanDrawsToSix\":" + jsonNumber(meanDrawsToSix(odds)) +
           ",\"sixWithin\":" + jsonNumber(sixWithin(odds, result.tally.draws)) +
           ",\"years\":" + jsonNumber(yearsOfPlay(result.tally.draws));
    if (cycle) out += ",\"cycle\":" + jsonCycle(*cycle);
    return out;
}

std::string jsonTiers(const GameResult& result, const TicketSet& tickets, const Figures& figures,
                      const MoneyOptions& money) {
    std::string out = "[";
    for (int tier = tierCount(tickets.game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        const std::int64_t prize = t < money.prizeCents.size() ? money.prizeCents[t] : 0;
        // The text starts as "[", so a length above 1 means an entry is already there and a comma
        // is due.
        out += std::string(out.size() > 1 ? "," : "") +
               "{\"main\":" + std::to_string(tierMain(tickets.game, tier)) +
               ",\"extra\":" + std::to_string(tierExtra(tickets.game, tier)) +
               ",\"count\":" + std::to_string(result.tally.tiers[t]) +
               ",\"expected\":" + jsonNumber(figures.expected[t]) +
               ",\"probability\":" + jsonNumber(figures.odds.probability[t]) +
               ",\"prize\":" + std::to_string(prize) + "}";
    }
    return out + "]";
}

}  // namespace

// Appends the sections in reading order, the optional ones after an empty line. The money section
// needs a price or a prize list; waits and charts follow their options, and the cycle appears when
// headlessReport has walked it.
std::string headlessText(const GameResult& result, const TicketSet& tickets,
                         const ReportOptions& options, const std::optional<CycleFacts>& cycle) {
    const Figures figures = figuresOf(result, tickets, options.money);
    std::string out;
    addLine(out, "game", gameWords(tickets.game));
    addLine(out, tickets.count == 1 ? "ticket" : "tickets", ticketsLine(tickets));
    if (result.generator == Generator::philox) {
        addLine(out, "generator",
                "philox (Philox4x32-10): each draw made from the seed and its index");
        // When seedChosen is set, the line also spells out the option that repeats the run.
        addLine(out, "seed",
                seedText(result) + (options.seedChosen ? ", chosen for this run: --seed " +
                                                             seedText(result) + " repeats it"
                                                       : ""));
    } else {
        addLine(out, "seed", seedText(result));
    }
    out += "\n";
    addTierTable(out, result, tickets, figures);
    addFit(out, figures);
    out += "\n";
    addLine(out, "draws", groupedNumber(result.tally.draws));
    addLine(out, "draws per second", groupedDecimal(drawsPerSecond(result), 0));
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.6f", result.seconds);
    addLine(out, "seconds", seconds);
    addLine(out, "stopped by", stoppedByText(result, options));
    addJackpotOdds(out, result, options, figures);
    if (pastTheCycle(result, tickets)) {
        addLine(out, "note",
                isProgramGame(tickets.game)
                    ? "more draws than the generator's draw cycle of 675,880,434: the draws repeat"
                    : "more fractions than the generator's 4,294,967,296 states: the draws repeat");
    }
    if (options.money.priceCents || !options.money.prizeCents.empty()) {
        out += "\n";
        addMoney(out, result, tickets, options.money, figures);
    }
    if (options.runs) {
        out += "\n";
        out += waitsText(result, options, figures.study());
    }
    if (cycle) {
        out += "\n";
        addCycle(out, result, *cycle);
    }
    if (options.charts) out += chartsText(result, tickets, options, figures.study());
    return out;
}

std::string headlessJson(const GameResult& result, const TicketSet& tickets,
                         const ReportOptions& options, const std::optional<CycleFacts>& cycle) {
    const Figures figures = figuresOf(result, tickets, options.money);
    // Several tickets take the general form even in the program's game, because programFields
    // describes the first ticket alone.
    const bool program = isProgramGame(tickets.game) && tickets.count == 1;
    std::string out;
    if (program) {
        out = programFields(result, tickets, options, figures, cycle) + ",";
    } else {
        out = "{" + seedFields(result) + ",";
    }
    out += "\"game\":\"" + gameText(tickets.game) +
           "\",\"tickets\":" + std::to_string(tickets.count) +
           ",\"draws\":" + std::to_string(result.tally.draws);
    char number[64];
    // programFields has already written seconds and stop, and writing them again would repeat a
    // key in the object. The same goes for the fit and the years further down.
    if (!program) {
        std::snprintf(number, sizeof number, "%.6g", result.seconds);
        out += ",\"seconds\":" + std::string(number) + ",\"stop\":\"" +
               stopName(result, tickets, options) + "\"";
    }
    std::snprintf(number, sizeof number, "%.0f", drawsPerSecond(result));
    out += ",\"drawsPerSecond\":" + std::string(number) +
           ",\"tiers\":" + jsonTiers(result, tickets, figures, options.money);
    if (!program) {
        const auto& jackpot = figures.odds.jackpot;
        // Null stands for a jackpot chance that is missing or 0, where 1 / p has no value to give.
        out += jsonFit(figures) + ",\"meanDrawsToJackpot\":" +
               (jackpot && *jackpot > 0 ? jsonNumber(1 / *jackpot) : "null") + ",\"years\":" +
               jsonNumber(yearsOfPlay(result.tally.draws, options.money.drawsPerWeek));
    }
    out += ",\"pastDrawCycle\":" + std::string(pastTheCycle(result, tickets) ? "true" : "false");
    // Either a price or a prize list brings in the winnings, while the fields after them need the
    // price itself.
    if (!options.money.prizeCents.empty() || options.money.priceCents)
        out += ",\"wonCents\":" + jsonCents(figures.money.won);
    if (options.money.priceCents) {
        out += ",\"spentCents\":" + jsonCents(figures.money.spent) +
               ",\"netCents\":" + jsonCents(figures.money.net) +
               ",\"savingsCents\":" + jsonCents(figures.money.savings);
    }
    if (options.runs) out += ",\"waits\":" + waitsJson(result, options, figures.study());
    return out + "}";
}

std::string headlessReport(const GameResult& result, const TicketSet& tickets,
                           const ReportOptions& options) {
    std::optional<CycleFacts> cycle;
    if (options.cycle) {
        // The walk takes its six picks from the first ticket, so options.cycle calls for a ticket
        // of at least six numbers. It starts from the result's generator state.
        std::array<std::int16_t, 6> picks{};
        for (std::size_t i = 0; i < picks.size(); ++i)
            picks[i] = tickets.ticket(0)[i];
        cycle = walkDrawCycle(picks, result.state, options.threads);
    }
    // headlessJson ends at its closing brace, so the line end is added here.
    return options.json ? headlessJson(result, tickets, options, cycle) + "\n"
                        : headlessText(result, tickets, options, cycle);
}

// A full count writes nothing to `out`: the message goes to `err` and the overflow code is
// returned. Otherwise the report comes first, and a plot that cannot be written changes the return
// value from 0 to 2.
int writeHeadlessOutcome(const GameResult& result, const TicketSet& tickets,
                         const ReportOptions& options, std::ostream& out, std::ostream& err) {
    if (result.countFull) {
        err << errorReport(errorOverflow, location::countRun) << '\n';
        return errorOverflow;
    }
    out << headlessReport(result, tickets, options);
    // Flushed before the plot is tried, so the report does not wait in the stream's buffer while
    // the plot is written.
    out.flush();
    if (options.plot) {
        // Worked out again because headlessReport hands back text and keeps its figures to itself.
        const Figures figures = figuresOf(result, tickets, options.money);
        if (const auto error =
                writePlot(*options.plot, plotDataOf(result, tickets, options, figures.study()))) {
            err << "zelkpick: " << *error << '\n';
            return 2;
        }
    }
    return 0;
}

}  // namespace zelkpick
