#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>

#include "console/keyboard.h"
#include "console/platform/terminal.h"
#include "simulation/draw_pace.h"
#include "simulation/headless.h"
#include "simulation/headless_report.h"
#include "simulation/program.h"

using namespace zelkpick;

namespace {

// The interactive program on the terminal. Every way it stops is recorded in the keyboard's
// record and comes back here: the report of a run-time error is written, the tones play out,
// the terminal is given back, and the status returned. Only a failure to start throws.
int runInteractive(const ProgramOptions& options) {
    if (const auto problem = terminalProblem()) {
        std::fprintf(stderr, "zelkpick: %s\n", problem->c_str());
        return 1;
    }
    try {
        Terminal terminal;
        SimulationState state;
        ConsoleState console;
        console.terminal = &terminal;
        KeyboardState keyboard;
        keyboard.input = &terminal.keys();
        RandomState random;
        static_cast<void>(runProgram(state, console, keyboard, random, options));
        const int status = reportStop(console, keyboard.stop);
        terminal.end({console.cursorRow, console.cursorColumn, console.cursorShown});
        return status;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "zelkpick: %s\n", failure.what());
        return 1;
    }
}

int runHeadlessCommand(const std::string& picksText, const HeadlessOptions& options,
                       const ReportOptions& report) {
    const PicksParse parsed = parsePicks(picksText);
    if (!parsed.picks) {
        std::fprintf(stderr, "zelkpick: --picks: %s\n", parsed.error.c_str());
        return 2;
    }
    HeadlessOptions run = options;
    run.picks = *parsed.picks;
    return writeHeadlessOutcome(runHeadless(run), report, std::cout, std::cerr);
}

// A pace is a whole number of draws a second, from 1 to 10^9.
CLI::Validator paceCheck() {
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            std::int64_t pace = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, pace);
            if (error == std::errc{} && stop == end && pace >= 1 && pace <= fastestPace) return {};
            return "the pace is a whole number of draws a second from 1 to 1000000000, not '" +
                   text + "'";
        },
        "1 to 10^9");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "zelkpick: a lottery simulator. Type six numbers from 1 to 46; the program draws six of "
        "46 until a draw matches all six. Press D to update the screen, Ctrl+C to stop.",
        "zelkpick"};
    app.set_version_flag("--version", "zelkpick " ZELKPICK_VERSION);
    std::string picksText;
    ProgramOptions program;
    HeadlessOptions headless;
    headless.threads = std::max(1u, std::thread::hardware_concurrency());
    ReportOptions report;
    app.add_option("--seed", program.seed,
                   "Seed the generator with this real instead of the time of day");
    std::string engineName = "fast";
    app.add_option("--engine", engineName, "Draw engine: fast (the default) or literal")
        ->check(CLI::IsMember({"fast", "literal"}));
    auto* picksOption = app.add_option("--picks", picksText,
                                       "Run headless with these six picks, e.g. 5,12,33,7,41,2");
    app.add_option("--pace", program.watching.pace,
                   "Make at most N draws a second, spread evenly over time, to watch the run")
        ->type_name("N")
        ->check(paceCheck())
        ->excludes(picksOption);
    app.add_flag("--live", program.watching.live,
                 "Refresh the panel at every tick of the clock (about 18 a second), not only on D")
        ->excludes(picksOption);
    app.add_option("--draws", headless.draws,
                   "Headless: make exactly N draws, not stopping at a six")
        ->check(CLI::Range(1, 2147483647))
        ->needs(picksOption);
    app.add_option("--threads", headless.threads,
                   "Headless: draw threads (default: the number of cores)")
        ->check(CLI::Range(1u, 1024u))
        ->needs(picksOption);
    app.add_flag("--json", report.json, "Headless: print the result as one JSON line")
        ->needs(picksOption);
    app.add_flag("--cycle", report.cycle, "Headless: also walk the generator's whole draw cycle")
        ->needs(picksOption);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version end well; every mistake on the command line is status 2, as a bad
        // --picks is.
        const int status = app.exit(error);
        return status == 0 ? 0 : 2;
    }
    program.engine = engineName == "literal" ? DrawEngine::literal : DrawEngine::fast;

    if (picksOption->count() == 0) return runInteractive(program);
    headless.seed = program.seed;
    headless.engine = program.engine;
    report.threads = headless.threads;
    return runHeadlessCommand(picksText, headless, report);
}
