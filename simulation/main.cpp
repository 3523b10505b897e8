#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <thread>

#include "console/keyboard.h"
#include "console/platform/standard_output.h"
#include "console/platform/terminal_session.h"
#include "simulation/headless.h"
#include "simulation/headless_report.h"
#include "simulation/program.h"

using namespace zelkpick;

namespace {

// The interactive program on the terminal. Every way it stops comes back here: the end after a
// six or the break key as ProgramEnd, a run-time error as RuntimeError, reported on the screen.
int runInteractive(const ProgramOptions& options) {
    if (const auto problem = terminalProblem()) {
        std::fprintf(stderr, "zelkpick: %s\n", problem->c_str());
        return 1;
    }
    SimulationState state;
    ConsoleState console;
    KeyboardState keyboard;
    RandomState random;
    // The keyboard outlives the terminal session, so that the break key cannot stop the program
    // while the terminal is being given back.
    const KeyboardInput keyboardInput(keyboard);
    TerminalSession session;
    int status = 0;
    try {
        runProgram(state, console, keyboard, random, options);
    } catch (const ProgramEnd& end) {
        status = end.exitStatus;
    } catch (const RuntimeError& error) {
        writeErrorReport(console, error);
        status = error.number;
    }
    session.end({console.cursorRow, console.cursorColumn, console.cursorShown});
    return status;
}

// A headless report that is lost (a full disk, a closed output) must not look like success.
constexpr int reportNotWrittenStatus = 74;

int writeReport(const std::string& report) {
    if (const auto failure = writeAndCloseStandardOutput(report)) {
        std::fprintf(stderr, "zelkpick: cannot write the report: %s\n", failure->c_str());
        return reportNotWrittenStatus;
    }
    return 0;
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
    return writeReport(headlessReport(runHeadless(run), report));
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
