#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>

#include "console/keyboard.h"
#include "console/platform/fresh_seed.h"
#include "console/platform/progress_terminal.h"
#include "console/platform/report_look.h"
#include "console/platform/signals.h"
#include "console/platform/standard_output.h"
#include "console/platform/terminal.h"
#include "console/platform/usable_cores.h"
#include "report/report_writers.h"
#include "simulation/command_line.h"
#include "simulation/program.h"
#include "study/headless_options.h"
#include "study/piece_study.h"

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

// The charts only on a terminal; the report in the columns, characters and colours it has.
void addTerminalCharts(ReportOptions& report) {
    report.charts = report.charts && stdoutIsTerminal();
    const ReportLook look = stdoutReportLook();
    report.columns = look.columns;
    report.chartUnicode = look.unicode;
    report.chartColour = look.colour;
}

// The report of the study on standard output; its status, or that of a report not written.
int writeStudy(const StudyRecord& record, const MergedStudy* merged = nullptr) {
    std::ostringstream out;
    const int status = writeStudyReport(record, out, std::cerr);
    const std::string text =
        merged ? markedPartial(out.str(), *merged, record.options.format == "json") : out.str();
    const int written = writeReport(text);
    return status != 0 ? status : written;
}

int studyCommand(const HeadlessArguments& arguments, const StudyOptions& options,
                 const ReportOptions& report) {
    HeadlessPlanParse parsed = planHeadless(arguments);
    if (!parsed.plan) {
        std::fprintf(stderr, "zelkpick: %s\n", parsed.error.c_str());
        return 2;
    }
    if (const std::string leftOut = leftOutText(arguments); !leftOut.empty())
        std::fprintf(stderr, "zelkpick: %s\n", leftOut.c_str());
    HeadlessPlan& plan = *parsed.plan;
    plan.study.threads = options.threads;
    plan.study.engine = options.engine;
    plan.report.format = report.format;
    addTerminalCharts(plan.report);

    // Ctrl+C and SIGTERM end the draws early, and the report of the draws made follows.
    const HeadlessStopSignals signals;
    StudyWatch watch;
    watch.stop.flag = &signals.stopRequested();
    if (stderrIsTerminal()) {
        watch.progress = &std::cerr;
        watch.progressColumns = stderrColumns();
    }
    StudyResult result = makeStudy(plan.tickets, plan.study, watch);
    const StopSignal caught = signals.caught();
    const bool stopped = result.stopped;
    if (stopped) {
        plan.report.stoppedBy =
            caught == StopSignal::terminate ? StopRequest::terminateSignal : StopRequest::breakKey;
    }
    addDrawWaits(result, plan.report);
    // A piece file that cannot be written, as a picture that cannot: the report, then why.
    const std::optional<std::string> notSaved =
        plan.save ? writePieceFile(*plan.save, pieceOf(plan, result, plan.report)) : std::nullopt;
    const StudyRecord record = studyRecord(std::move(result), plan.tickets, plan.report);
    if (const int status = writeStudy(record); status != 0) return status;
    if (notSaved) {
        std::fprintf(stderr, "zelkpick: --save: %s\n", notSaved->c_str());
        return 2;
    }
    // A signal that came after the draws, while the report was made, still gives its status.
    return HeadlessStopSignals::statusOf(signals.caught());
}

int mergeCommand(const MergeArguments& arguments, ReportOptions report) {
    const MergeOutcome merged = mergePieceFiles(arguments.files, arguments.partial);
    if (!merged.study) {
        std::fprintf(stderr, "zelkpick: merge: %s\n", merged.error.c_str());
        return 2;
    }
    if (auto error = readMergeReport(arguments, *merged.study, report); !error.empty()) {
        std::fprintf(stderr, "zelkpick: merge: %s\n", error.c_str());
        return 2;
    }
    addTerminalCharts(report);
    StudyResult result = mergedResult(*merged.study, report);
    const StudyRecord record = studyRecord(std::move(result), merged.study->tickets, report);
    return writeStudy(record, &*merged.study);
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = readCommandLine(argc, argv, usableCores());
    if (line.exitStatus) return *line.exitStatus;
    if (line.merge) return mergeCommand(*line.merge, line.report);
    if (!line.isStudy) return runInteractive(line.program);
    line.headless.freshSeed = freshSeed();
    return studyCommand(line.headless, line.study, line.report);
}
