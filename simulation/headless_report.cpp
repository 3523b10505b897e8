/*
 * Turns the result of a headless draw run into a report, either aligned text lines or one JSON
 * object. writeHeadlessOutcome refuses a run that ended with a full count; otherwise
 * headlessReport walks the draw cycle if asked and hands the result to headlessText or
 * headlessJson. Both derive the odds from the picks and the fit from the odds, run count and
 * tally, so the two formats rest on the same figures. The helpers append to a growing string or
 * return a fragment, and keep no state between calls.
 */
#include "simulation/headless_report.h"

#include <cmath>
#include <cstdio>

#include "console/keyboard.h"
#include "simulation/error_locations.h"
#include "simulation/match_probability.h"
#include "simulation/report_fit.h"
#include "simulation/report_format.h"

namespace zelkpick {

namespace {

// Gives 0 for a run too short for the clock to measure, so neither report divides by zero.
double runsPerSecond(const HeadlessResult& result) {
    return result.seconds > 0 ? result.runs / result.seconds : 0.0;
}

// Any stop but a six reads as "draws", countFull included; writeHeadlessOutcome turns that one
// away before a report is made.
const char* stopName(DrawStop stop) {
    return stop == DrawStop::six ? "six" : "draws";
}

std::string matchesLabel(int k) {
    return std::to_string(k) + (k == 1 ? " match" : " matches");
}

// A whole number without decimals, any other with two.
std::string meanText(double value) {
    return value == std::floor(value) ? groupedDecimal(value, 0) : groupedDecimal(value, 2);
}

// Enough decimals to show three significant digits of a small percentage.
std::string percentText(double probability) {
    const double percent = 100 * probability;
    int decimals = 2;
    // Zero must stay out of this branch because its logarithm is minus infinity, which has no int
    // value. For 0.00123 percent the logarithm's floor is -3, so 2 + 3 = 5 decimals show 0.00123.
    // The cap of 12 means that values below 1e-10 percent show fewer than three digits.
    if (percent > 0 && percent < 1)
        decimals = std::min(12, 2 - static_cast<int>(std::floor(std::log10(percent))));
    return groupedDecimal(percent, decimals) + "%";
}

void addLine(std::string& out, const char* label, const std::string& value) {
    char line[512];
    // The label is padded to 18 columns, the width headlessText also uses for its own lines, so
    // the values line up. A value over 491 characters would be cut and lose its newline.
    std::snprintf(line, sizeof line, "%-18s %s\n", label, value.c_str());
    out += line;
}

void addMatchTable(std::string& out, const MatchOdds& odds, const MatchFit& fit) {
    char line[256];
    std::snprintf(line, sizeof line, "%-10s %15s %18s %16s\n", "", "observed", "expected",
                  "probability");
    out += line;
    // Runs over 0 to 6 matches, so losing draws get a row too. The probability is printed as a
    // fraction of 1, not a percentage.
    for (int k = 0; k <= 6; ++k) {
        std::snprintf(line, sizeof line, "%-10s %15s %18s %16.12f\n", matchesLabel(k).c_str(),
                      groupedNumber(fit.observed[k]).c_str(),
                      groupedDecimal(fit.expected[k], 2).c_str(), matchProbability(odds, k));
        out += line;
    }
}

void addFit(std::string& out, const MatchFit& fit) {
    // Zero degrees of freedom marks a fit that was not tested; chiSquare and pValue are then left
    // unprinted, and headlessJson writes null for them.
    if (fit.degreesOfFreedom == 0) {
        addLine(out, "chi-square", "not tested: fewer than two counts are expected 5 times");
        return;
    }
    char value[256];
    std::snprintf(value, sizeof value, "%.4f on %d degrees of freedom", fit.chiSquare,
                  fit.degreesOfFreedom);
    addLine(out, "chi-square", value);
    std::snprintf(value, sizeof value, "%.4f", fit.pValue);
    addLine(out, "p-value", value);
}

void addCycle(std::string& out, const CycleFacts& cycle) {
    addLine(out, "draw cycle",
            groupedNumber(cycle.length) + " draws from " + groupedNumber(cycle.fractions) +
                " generator states");
    addLine(out, "sixes in cycle", groupedNumber(cycle.sixes));
    // An empty mean wait stands for a cycle without a six, so it also decides whether longestWait
    // is worth showing.
    if (const auto wait = meanWait(cycle)) {
        addLine(out, "mean wait", groupedDecimal(*wait, 2) + " draws between sixes");
        addLine(out, "longest wait",
                groupedNumber(cycle.longestWait) + " draws: the longest run these picks allow");
    } else {
        addLine(out, "longest wait", "no six in the cycle: these picks never win");
    }
}

std::string jsonNumber(double value) {
    // JSON has no notation for infinity or NaN, so such values become null.
    if (!std::isfinite(value)) return "null";
    char text[64];
    // Seventeen significant digits let a reader get back exactly the same double.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

template <class Values>
std::string jsonArray(const Values& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + jsonNumber(values[i]);
    return out + "]";
}

std::string jsonCycle(const CycleFacts& cycle) {
    const auto wait = meanWait(cycle);
    // longestWait is null whenever the mean wait is, so a reader never takes a number for a wait
    // that does not exist.
    return "{\"length\":" + std::to_string(cycle.length) +
           ",\"sixes\":" + std::to_string(cycle.sixes) +
           ",\"meanWait\":" + (wait ? jsonNumber(*wait) : "null") +
           ",\"longestWait\":" + (wait ? std::to_string(cycle.longestWait) : "null") +
           ",\"fractions\":" + std::to_string(cycle.fractions) + "}";
}

}  // namespace

std::string headlessText(const HeadlessResult& result, const std::optional<CycleFacts>& cycle) {
    const MatchOdds odds = matchOdds(result.picks);
    const MatchFit fit = fitMatches(odds, result.runs, result.tally);
    std::string out;
    char line[256];
    // The state is shown here as eight hexadecimal digits, while headlessJson writes the same
    // value in decimal.
    std::snprintf(line, sizeof line, "%-18s %.17g\n%-18s %08X\n\n", "seed", result.seed,
                  "generator state", result.state);
    out += line;
    addMatchTable(out, odds, fit);
    addFit(out, fit);
    std::snprintf(line, sizeof line, "\n%-18s %d\n%-18s %.0f\n%-18s %.6f\n%-18s %s\n", "draws",
                  result.runs, "draws per second", runsPerSecond(result), "seconds", result.seconds,
                  "stopped by", stopName(result.stop));
    out += line;
    addLine(out, "mean draws to six", meanText(meanDrawsToSix(odds)));
    // The chance is worked out for the number of draws this run made, not for a fixed count.
    addLine(out, "six this soon",
            percentText(sixWithin(odds, result.runs)) + " of runs have a six within " +
                groupedNumber(result.runs) + (result.runs == 1 ? " draw" : " draws"));
    addLine(out, "years of play", playTimeText(result.runs));
    if (cycle) addCycle(out, *cycle);
    return out;
}

std::string headlessJson(const HeadlessResult& result, const std::optional<CycleFacts>& cycle) {
    std::string out = "{\"picks\":[";
    for (std::size_t i = 0; i < result.picks.size(); ++i) {
        out += (i ? "," : "") + std::to_string(result.picks[i]);
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", result.seed);
    // The buffer is copied into a string at once, since the seconds and the speed are later
    // formatted in the same one.
    out += "],\"seed\":" + std::string(number) + ",\"state\":" + std::to_string(result.state) +
           ",\"runs\":" + std::to_string(result.runs) + ",\"tally\":[";
    // This array starts at one match, so its element 0 is tally[1] and it has six entries. The
    // expected and probability arrays start at zero matches and have seven; a reader must shift
    // the index to compare them.
    for (int k = 1; k <= 6; ++k)
        out += (k > 1 ? "," : "") + std::to_string(result.tally[k]);
    std::snprintf(number, sizeof number, "%.6g", result.seconds);
    out += "],\"seconds\":" + std::string(number);
    std::snprintf(number, sizeof number, "%.0f", runsPerSecond(result));
    out +=
        ",\"runsPerSecond\":" + std::string(number) + ",\"stop\":\"" + stopName(result.stop) + "\"";

    // The odds and the fit; arrays run over the match counts 0 to 6.
    const MatchOdds odds = matchOdds(result.picks);
    const MatchFit fit = fitMatches(odds, result.runs, result.tally);
    std::array<double, 7> probability{};
    for (int k = 0; k <= 6; ++k)
        probability[k] = matchProbability(odds, k);
    const bool tested = fit.degreesOfFreedom > 0;
    out += ",\"expected\":" + jsonArray(fit.expected) +
           ",\"probability\":" + jsonArray(probability) +
           ",\"chiSquare\":" + (tested ? jsonNumber(fit.chiSquare) : "null") +
           ",\"degreesOfFreedom\":" + std::to_string(fit.degreesOfFreedom) +
           ",\"pValue\":" + (tested ? jsonNumber(fit.pValue) : "null") +
           ",\"meanDrawsToSix\":" + jsonNumber(meanDrawsToSix(odds)) +
           ",\"sixWithin\":" + jsonNumber(sixWithin(odds, result.runs)) +
           ",\"years\":" + jsonNumber(yearsOfPlay(result.runs));
    if (cycle) out += ",\"cycle\":" + jsonCycle(*cycle);
    return out + "}";
}

std::string headlessReport(const HeadlessResult& result, const ReportOptions& options) {
    std::optional<CycleFacts> cycle;
    // The walk starts from the state the report prints. Without the option the optional stays
    // empty, and both formats leave the cycle section out.
    if (options.cycle) cycle = walkDrawCycle(result.picks, result.state, options.threads);
    // The text already ends each line itself; only the JSON object needs its newline added.
    return options.json ? headlessJson(result, cycle) + "\n" : headlessText(result, cycle);
}

int writeHeadlessOutcome(const HeadlessResult& result, const ReportOptions& options,
                         std::ostream& out, std::ostream& err) {
    // Tested before anything is formatted, so a full count leaves `out` untouched and also skips
    // the cycle walk.
    if (result.stop == DrawStop::countFull) {
        err << errorReport(errorOverflow, location::countRun) << '\n';
        return errorOverflow;
    }
    out << headlessReport(result, options);
    return 0;
}

}  // namespace zelkpick
