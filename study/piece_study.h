#pragma once

#include <string>

#include "study/draw_waits.h"
#include "study/headless_options.h"
#include "study/merge.h"
#include "study/piece_file.h"
#include "study/study_run.h"

namespace zelkpick {

// With --waits: the waits between the jackpots the result holds, as --runs gives them, each from
// the draw after the last one's jackpot and the first from the result's first draw; the runs
// count the draws after the last jackpot as one that did not end.
void addDrawWaits(StudyResult& result, ReportOptions& report);

// The piece file's figures of a run made from the plan.
Piece pieceOf(const HeadlessPlan& plan, const StudyResult& result, const ReportOptions& report);

// The result one run of the whole study would have given, from its pieces put together, and
// the report options its money and waits need; the format and charts are left as they are.
StudyResult mergedResult(const MergedStudy& study, ReportOptions& report);

// merge's report options into `report`, or what is wrong with one ("--plot: ...").
std::string readMergeReport(const MergeArguments& arguments, const MergedStudy& study,
                            ReportOptions& report);

// The report of a merge with pieces missing, marked as such: a line at the top of the text; in
// the JSON "partial", "studyDraws" and the "missing" stretches as --range takes them.
std::string markedPartial(const std::string& report, const MergedStudy& study, bool json);

}  // namespace zelkpick
