/*
 * Reads a comma-separated list of picks, runs the draw loop on state local to the call, and writes
 * the outcome as text or JSON. runHeadless seeds the generator and notes its state before the
 * clock starts, so the seconds cover the draw passes alone. Both writers take the same
 * HeadlessResult and share the rate and the stop name.
 */
#include "simulation/headless.h"

#include <charconv>
#include <cstdio>

#include "console/platform/tick_clock.h"
#include "simulation/seeding.h"

namespace zelkpick {

namespace {

std::optional<std::int16_t> parsePick(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared too: "12x" and
    // "12 " are refused, as are an empty field and one with a leading space or plus sign.
    if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > 46) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

double runsPerSecond(const HeadlessResult& result) {
    // A run too short for the clock to measure gives 0, which avoids a division by zero and an
    // infinity that JSON cannot hold.
    return result.seconds > 0 ? result.runs / result.seconds : 0.0;
}

const char* stopName(DrawStop stop) { return stop == DrawStop::six ? "six" : "draws"; }

}  // namespace

PicksParse parsePicks(const std::string& text) {
    Picks picks{};
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // After the last comma, npos serves as the length and substr takes all that remains.
        const std::string_view field =
            std::string_view(text).substr(start, comma == std::string::npos ? comma : comma - start);
        // Tested before the field is parsed, so a seventh field gets this message even when it is
        // unreadable, and nothing is stored past the end of picks.
        if (count == picks.size()) return {std::nullopt, "more than six numbers in \"" + text + "\""};
        const auto pick = parsePick(field);
        if (!pick) {
            return {std::nullopt, "\"" + std::string(field) + "\" is not a whole number from 1 to 46"};
        }
        picks[count++] = *pick;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (count < picks.size()) {
        return {std::nullopt, "six numbers are needed, \"" + text + "\" has " + std::to_string(count)};
    }
    return {picks, {}};
}

HeadlessResult runHeadless(const HeadlessOptions& options) {
    SimulationState state;
    RandomState random;
    KeyboardState keyboard;
    state.picks = options.picks;

    HeadlessResult result;
    result.picks = options.picks;
    result.seed = seedAndResetClock(random, keyboard, options.seed);
    result.state = random.state;

    DrawLimits limits;
    if (options.draws) {
        limits.runLimit = *options.draws;
        limits.stopAtSix = false;
    }
    const double start = monotonicSeconds();
    result.stop = runDrawPasses(state, random, keyboard, limits);
    result.seconds = monotonicSeconds() - start;
    result.runs = state.runCount;
    result.tally = state.matchTally;
    return result;
}

std::string headlessText(const HeadlessResult& result) {
    std::string out;
    char line[256];
    // Seventeen significant digits read back as exactly the same double, so a printed seed can be
    // used again without loss.
    std::snprintf(line, sizeof line, "%-18s %.17g\n%-18s %08X\n", "seed", result.seed,
                  "generator state", result.state);
    out += line;
    for (int k = 1; k <= 6; ++k) {
        std::snprintf(line, sizeof line, "%-18s %d\n",
                      (std::to_string(k) + (k == 1 ? " match" : " matches")).c_str(),
                      result.tally[k]);
        out += line;
    }
    std::snprintf(line, sizeof line, "%-18s %d\n%-18s %.0f\n%-18s %.6f\n%-18s %s\n", "draws",
                  result.runs, "draws per second", runsPerSecond(result), "seconds",
                  result.seconds, "stopped by", stopName(result.stop));
    out += line;
    return out;
}

// Nothing needs escaping: the values are numbers, apart from the fixed word that stopName returns.
// The generator state is written in decimal here, but as eight hexadecimal digits in headlessText.
std::string headlessJson(const HeadlessResult& result) {
    std::string out = "{\"picks\":[";
    for (std::size_t i = 0; i < result.picks.size(); ++i) {
        out += (i ? "," : "") + std::to_string(result.picks[i]);
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", result.seed);
    out += "],\"seed\":" + std::string(number) + ",\"state\":" + std::to_string(result.state) +
           ",\"runs\":" + std::to_string(result.runs) + ",\"tally\":[";
    for (int k = 1; k <= 6; ++k) out += (k > 1 ? "," : "") + std::to_string(result.tally[k]);
    std::snprintf(number, sizeof number, "%.6g", result.seconds);
    out += "],\"seconds\":" + std::string(number);
    std::snprintf(number, sizeof number, "%.0f", runsPerSecond(result));
    out += ",\"runsPerSecond\":" + std::string(number) + ",\"stop\":\"" + stopName(result.stop) +
           "\"}";
    return out;
}

}  // namespace zelkpick
