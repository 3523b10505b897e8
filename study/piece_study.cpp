/*
 * Moves figures between a run and its piece, both ways: one path copies a plan and its result into
 * a Piece, the other rebuilds a StudyResult and the report options from pieces already merged.
 * Single runs and merges set their waits through the same helper, so a report counts runs alike
 * for both. Draw indices are those of the whole study, while a run's tally counts from its own
 * first draw, so the two are added to find where a stretch ends. When stretches are missing, the
 * mark goes into the finished report text, not into the result.
 */
#include "study/piece_study.h"

#include "report/report_format.h"

namespace zelkpick {

namespace {

// An open wait has no length to list but still counts as a run: three ended waits and an open one
// give runs = 4 with three entries in result.waits.
void setWaits(DrawWaits waits, StudyResult& result, ReportOptions& report) {
    result.waits = std::move(waits.waits);
    report.runs = static_cast<std::int64_t>(result.waits.size()) + (waits.open ? 1 : 0);
}

// The word kept in the piece's stop field. Any stop not recorded as the terminate signal reads as
// "interrupt".
const char* stopName(const StudyResult& result, const ReportOptions& report) {
    if (!result.stopped) return "draws";
    return report.stoppedBy == StopRequest::terminateSignal ? "terminate" : "interrupt";
}

}  // namespace

void addDrawWaits(StudyResult& result, ReportOptions& report) {
    // Without --waits, report.runs may hold the count given with --runs, so it is left as it is.
    if (!report.waitsOfDraws) return;
    // The end comes from the draws made, not those asked for: a run from draw 1000 stopped after
    // 500 ends at 1500, and the open wait takes in no draw that was never made.
    const std::uint64_t end = result.firstDraw + static_cast<std::uint64_t>(result.tally.draws);
    setWaits(drawWaits(result.jackpotDraws, result.firstDraw, end), result, report);
}

Piece pieceOf(const HeadlessPlan& plan, const StudyResult& result, const ReportOptions& report) {
    Piece piece;
    piece.generator = plan.study.generator->name;
    piece.seed = plan.study.seed;
    piece.game = plan.tickets.game;
    piece.ticketCount = plan.tickets.count;
    piece.ticketsDigest = ticketsDigest(plan.tickets);
    // Quick picks come last in the ticket set and can be made again from the seed, so only the
    // tickets before them are written out: with 10 tickets, 4 of them quick picks, indices 0 to 5.
    for (std::int64_t t = 0; t < plan.tickets.count - plan.quickPicks; ++t)
        piece.listedTickets.push_back(ticketText(plan.tickets, t));
    piece.quickPicks = plan.quickPicks;
    piece.money = plan.report.money;
    // By now plan.study.draws may have been cut to this piece's stretch; plan.studyDraws still
    // holds the length of the whole study.
    piece.studyDraws = static_cast<std::uint64_t>(plan.studyDraws);
    const std::uint64_t first = plan.study.firstDraw;
    piece.asked = {first, first + static_cast<std::uint64_t>(plan.study.draws.value_or(0))};
    piece.made = {first, first + static_cast<std::uint64_t>(result.tally.draws)};
    piece.stop = stopName(result, report);
    piece.seconds = result.seconds;
    piece.threads = plan.study.threads;
    piece.tiers = result.tally.tiers;
    const MoneyFigures money =
        moneyFigures(plan.report.money, plan.tickets.count, result.tally.draws, result.tally.tiers);
    piece.spentCents = money.spent;
    piece.wonCents = money.won;
    piece.waits = plan.study.jackpotDraws;
    piece.jackpots = result.jackpotDraws;
    // Evenly spaced points of the run's own trace, its last among them.
    if (const std::size_t points = result.trace.size(); points > 0) {
        // Rounded up, so that at most 64 points remain. 100 points give a stride of 2 and a start
        // at 99 % 2 = 1, so 1, 3, ... 99 are kept: 50 points ending on the last. With no points
        // the stride would be 0, hence the test above.
        const std::size_t stride = (points + pieceTracePoints - 1) / pieceTracePoints;
        for (std::size_t i = (points - 1) % stride; i < points; i += stride)
            piece.trace.push_back(result.trace[i]);
    }
    return piece;
}

StudyResult mergedResult(const MergedStudy& study, ReportOptions& report) {
    StudyResult result;
    result.generator = generatorNamed(study.generator);
    result.seed = study.seed;
    result.tally.draws = study.draws;
    result.tally.tiers = study.tiers;
    result.seconds = study.seconds;
    // Thinned as one run's trace is, its last point the study's end.
    TallyTrace trace;
    // The last end is held back and added after take(), where thinning cannot drop it. Writing i +
    // 1 on the left keeps an empty list from wrapping size() - 1.
    for (std::size_t i = 0; i + 1 < study.ends.size(); ++i)
        trace.add(study.ends[i].draws, study.ends[i].tiers);
    result.trace = trace.take();
    if (!study.ends.empty())
        result.trace.push_back({study.ends.back().draws, study.ends.back().tiers});
    report.money = study.money;
    report.waitsOfDraws = study.waits;
    if (study.waits) setWaits(study.drawWaits, result, report);
    return result;
}

// Every check comes before the first assignment, so an error leaves the report options untouched.
std::string readMergeReport(const MergeArguments& arguments, const MergedStudy& study,
                            ReportOptions& report) {
    if (arguments.plot) {
        if (auto error = readPlot(*arguments.plot); !error.empty()) return "--plot: " + error;
    }
    if (auto error =
            readReportFiles(arguments.saveTickets, arguments.csvTickets, arguments.csvWaits);
        !error.empty())
        return error;
    if (arguments.csvWaits && !study.waits)
        return "--csv-waits: the pieces were made without --waits, so they hold no waits";
    report.plot = arguments.plot;
    report.saveTickets = arguments.saveTickets;
    report.csvTickets = arguments.csvTickets;
    report.csvWaits = arguments.csvWaits;
    report.charts = !arguments.noChart;
    report.lists = !arguments.noLists;
    return {};
}

std::string markedPartial(const std::string& report, const MergedStudy& study, bool json) {
    if (study.missing.empty()) return report;
    if (json) {
        std::string fields =
            ",\"partial\":true,\"studyDraws\":" + std::to_string(study.studyDraws) +
            ",\"missing\":[";
        for (std::size_t m = 0; m < study.missing.size(); ++m)
            fields += (m ? ",\"" : "\"") + rangeText(study.missing[m]) + "\"";
        // The last brace closes the outer object, so the fields become its final members, and
        // whatever follows the brace is kept. They begin with a comma, so the object must already
        // have a member: {"a":1} becomes {"a":1,"partial":true,...}.
        const std::size_t close = report.rfind('}');
        return report.substr(0, close) + fields + "]" + report.substr(close);
    }
    // Each missing stretch is written as the option that would make it.
    std::string missing;
    for (const Stretch& stretch : study.missing)
        missing += " --range " + rangeText(stretch);
    std::string line;
    addLine(line, "partial",
            groupedNumber(study.draws) + " of the study's " +
                groupedNumber(static_cast<std::int64_t>(study.studyDraws)) +
                " draws; missing:" + missing);
    return line + "\n" + report;
}

}  // namespace zelkpick
