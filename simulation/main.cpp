#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <thread>

#include "console/keyboard.h"
#include "console/platform/fresh_seed.h"
#include "console/platform/progress_terminal.h"
#include "console/platform/signals.h"
#include "console/platform/standard_output.h"
#include "console/platform/terminal.h"
#include "console/platform/usable_cores.h"
#include "engines/kernels_chosen.h"
#include "report/report_writers.h"
#include "simulation/draw_pace.h"
#include "simulation/program.h"
#include "study/headless_options.h"

using namespace zelkpick;

// Fontconfig, under the charts' text in --plot, keeps its caches to the end of the process by
// design.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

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

// A headless report that is lost (a full disk, a closed output) must not look like success.
constexpr int reportNotWrittenStatus = 74;

int writeReport(const std::string& report) {
    if (const auto failure = writeAndCloseStandardOutput(report)) {
        std::fprintf(stderr, "zelkpick: cannot write the report: %s\n", failure->c_str());
        return reportNotWrittenStatus;
    }
    return 0;
}

int runHeadlessCommand(const HeadlessArguments& arguments, const StudyOptions& options,
                       const ReportOptions& report) {
    HeadlessPlanParse parsed = planHeadless(arguments);
    if (!parsed.plan) {
        std::fprintf(stderr, "zelkpick: %s\n", parsed.error.c_str());
        return 2;
    }
    HeadlessPlan& plan = *parsed.plan;
    plan.run.threads = options.threads;
    plan.run.engine = options.engine;
    plan.report.format = report.format;
    plan.report.charts = plan.report.charts && stdoutIsTerminal();
    const char* noColour = std::getenv("NO_COLOR");
    plan.report.chartColour = noColour == nullptr || *noColour == '\0';

    // Ctrl+C and SIGTERM end the draws early, and the report of the draws made follows.
    const HeadlessStopSignals signals;
    StudyWatch watch;
    watch.stop = &signals.stopRequested();
    if (stderrIsTerminal()) {
        watch.progress = &std::cerr;
        watch.progressColumns = stderrColumns();
    }
    StudyResult result = makeStudy(plan.tickets, plan.run, watch);
    const StopSignal caught = signals.caught();
    const bool stopped = result.stopped;
    if (stopped) {
        plan.report.stoppedBy =
            caught == StopSignal::terminate ? StopRequest::terminateSignal : StopRequest::breakKey;
    }
    const StudyRecord record = studyRecord(std::move(result), plan.tickets, plan.report);
    std::ostringstream out;
    const int status = writeStudyReport(record, out, std::cerr);
    const int written = writeReport(out.str());
    if (status != 0) return status;
    if (written != 0) return written;
    return stopped ? HeadlessStopSignals::statusOf(caught) : 0;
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
    app.set_version_flag("--version",
                         [] { return "zelkpick " ZELKPICK_VERSION "\n" + kernelsChosen(); });
    ProgramOptions program;
    HeadlessArguments headless;
    StudyOptions run;
    run.threads = usableCores();
    ReportOptions report;
    app.add_option("--seed", headless.seed,
                   "Seed the generator with this real instead of the time of day");
    std::string engineName = "fast";
    app.add_option("--engine", engineName, "Draw engine: fast (the default) or literal")
        ->check(CLI::IsMember({"fast", "literal"}));
    // Any of these runs headless: no screen, the draws and a report.
    auto* picksOption = app.add_option("--picks", headless.picks,
                                       "Run headless with this ticket, e.g. 5,12,33,7,41,2 or "
                                       "3,11,19,27,35+7; once for each ticket")
                            ->expected(1)
                            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    auto* ticketsOption =
        app.add_option("--tickets", headless.ticketsFile, "Headless: one ticket a line of FILE");
    auto* quickOption = app.add_option("--quick-picks", headless.quickPicks,
                                       "Headless: add N tickets chosen at random from the seed");
    std::vector<CLI::Option*> needTickets;
    needTickets.push_back(app.add_option("--game", headless.game,
                                         "Headless: the game K/N or K/N+E/M (default 6/46)"));
    needTickets.push_back(app.add_option("--draws", headless.draws,
                                         "Headless: make exactly N draws (3e9 allowed), not "
                                         "stopping at a jackpot"));
    needTickets.push_back(
        app.add_option("--threads", run.threads,
                       "Headless: draw threads (default: the cores it may run on)")
            ->check(CLI::Range(1u, 1024u)));
    // The report's formats other than text, each from its writer.
    std::vector<CLI::Option*> formatOptions;
    for (const ReportWriter& writer : reportWriters()) {
        if (writer.option.empty()) continue;
        formatOptions.push_back(app.add_flag_callback(
            std::string(writer.option), [&report, &writer] { report.format = writer.name; },
            std::string(writer.help)));
        needTickets.push_back(formatOptions.back());
    }
    for (CLI::Option* format : formatOptions) {
        for (CLI::Option* other : formatOptions) {
            if (other != format) format->excludes(other);
        }
    }
    needTickets.push_back(app.add_option("--generator", headless.generator,
                                         "Headless: program (the default) or philox, a "
                                         "counter-based generator for large studies"));
    needTickets.push_back(app.add_option("--runs", headless.runs,
                                         "Headless: N runs to the jackpot one after another, "
                                         "and the spread of their waits"));
    needTickets.push_back(app.add_option("--plot", headless.plot,
                                         "Headless: draw the charts into FILE.png or FILE.svg"));
    needTickets.push_back(app.add_flag("--no-chart", headless.noChart,
                                       "Headless: leave the charts out of the text report"));
    needTickets.push_back(app.add_flag("--cycle", headless.cycle,
                                       "Headless: also walk the generator's whole draw cycle"));
    needTickets.push_back(
        app.add_option("--price", headless.price, "Headless: the price of a ticket for a draw"));
    needTickets.push_back(app.add_option("--prize", headless.prizes,
                                         "Headless: what a tier pays, e.g. 6=1000000 or 5+1=250; "
                                         "once for each tier")
                              ->expected(1)
                              ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
    needTickets.push_back(app.add_option("--draws-per-week", headless.drawsPerWeek,
                                         "Headless: draws a week, for the years and the savings "
                                         "(default 2)"));
    needTickets.push_back(app.add_option("--interest", headless.interest,
                                         "Headless: the savings rate in percent a year (default "
                                         "0)"));
    // These watch the interactive run; the headless run has no screen to watch.
    auto* paceOption =
        app.add_option("--pace", program.watching.pace,
                       "Make at most N draws a second, spread evenly over time, to watch the run")
            ->type_name("N")
            ->check(paceCheck());
    auto* liveOption = app.add_flag(
        "--live", program.watching.live,
        "Refresh the panel at every tick of the clock (about 18 a second), not only on D");
    for (CLI::Option* headlessOnly : {picksOption, ticketsOption, quickOption}) {
        paceOption->excludes(headlessOnly);
        liveOption->excludes(headlessOnly);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version end well; every mistake on the command line is status 2, as a bad
        // --picks is.
        const int status = app.exit(error);
        return status == 0 ? 0 : 2;
    }
    program.engine = engineName == "literal" ? DrawEngine::literal : DrawEngine::fast;
    run.engine = program.engine;
    headless.literalEngine = program.engine == DrawEngine::literal;

    const bool headlessRun =
        picksOption->count() + ticketsOption->count() + quickOption->count() > 0;
    if (!headlessRun) {
        for (const CLI::Option* option : needTickets) {
            if (option->count() > 0) {
                std::fprintf(stderr, "zelkpick: %s needs --picks, --tickets or --quick-picks\n",
                             option->get_name().c_str());
                return 2;
            }
        }
        const OptionValue<double> seed = parseSeedOption(headless.seed);
        if (!seed.error.empty()) {
            std::fprintf(stderr, "zelkpick: %s\n", seed.error.c_str());
            return 2;
        }
        program.seed = seed.value;
        return runInteractive(program);
    }
    headless.freshSeed = freshSeed();
    return runHeadlessCommand(headless, run, report);
}
