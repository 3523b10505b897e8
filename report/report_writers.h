#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_charts.h"
#include "study/study_record.h"

namespace zelkpick {

// A writer appends its part of the report to `out`, or writes its own file; it gives the
// reason when it cannot.
using ReportWrite = std::optional<std::string> (*)(const StudyRecord& record, std::string& out);

// One writer of the report. A format with an option is chosen by it (ReportOptions::format
// becomes its name) in place of the text report; the others say when they are wanted.
struct ReportWriter {
    std::string_view name;
    std::string_view option;  // the command line's flag for the format; empty: none
    std::string_view help;    // the flag's line in --help
    bool (*wanted)(const ReportOptions& options);  // null: when the format is its name
    ReportWrite write;
};

// Every writer, in the order their parts are written.
std::span<const ReportWriter> reportWriters();

// The writer of that name, or null.
const ReportWriter* reportWriter(std::string_view name);

// The tiers as the charts and the picture show them, highest first.
std::vector<TierBar> tierBars(const StudyRecord& record);

// What a study ends with: the chosen writers' report on `out` and status 0; after draws that
// filled runCount before a six, as the interactive program, error 6's report on `err` and
// status 6. A writer that cannot write its file says so on `err`, with status 2.
int writeStudyReport(const StudyRecord& record, std::ostream& out, std::ostream& err);

}  // namespace zelkpick
