/*
 * Reads six picks from text and runs the program's draw loop on picks without a console.
 * parsePicks cuts the text at its commas and ends at the first bad field; runHeadless seeds the
 * generator, times the draw passes and copies their figures out of the state.
 */
#include "study/headless.h"

#include <charconv>

#include "console/clock_random.h"
#include "simulation/seeding.h"

namespace zelkpick {

namespace {

std::optional<std::int16_t> parsePick(std::string_view text) {
    int value = 0;
    // from_chars skips no blanks and takes no plus sign, and the end test refuses trailing
    // characters, so " 7", "+7" and "7x" all fail, as does an empty field.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > 46) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace

PicksParse parsePicks(const std::string& text) {
    Picks picks{};
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view field = std::string_view(text).substr(
            start, comma == std::string::npos ? comma : comma - start);
        // Tested before the field is read, so a seventh field never reaches picks[count].
        if (count == picks.size())
            return {std::nullopt, "more than six numbers in \"" + text + "\""};
        const auto pick = parsePick(field);
        if (!pick) {
            return {std::nullopt,
                    "\"" + std::string(field) + "\" is not a whole number from 1 to 46"};
        }
        picks[count++] = *pick;
        // A comma at the end leads to one more, empty field, which is refused.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (count < picks.size()) {
        return {std::nullopt,
                "six numbers are needed, \"" + text + "\" has " + std::to_string(count)};
    }
    return {picks, {}};
}

HeadlessResult runHeadless(const HeadlessOptions& options) {
    SimulationState state;
    RandomState random;
    state.picks = options.picks;

    HeadlessResult result;
    result.picks = options.picks;
    result.seed = seedAndResetClock(random, options.seed);
    result.state = random.state;

    DrawRun run;
    // Without a draw count the defaults of DrawRun stand.
    if (options.draws) {
        run.runLimit = *options.draws;
        run.stopAtSix = false;
    }
    const double start = steadySeconds();
    result.stop = runDrawPasses(state, random, run, options.engine, options.threads);
    result.seconds = steadySeconds() - start;
    result.runs = state.runCount;
    result.tally = state.matchTally;
    return result;
}

}  // namespace zelkpick
