#include "report/report_writers.h"

#include "console/keyboard.h"
#include "console/run_error.h"
#include "simulation/error_locations.h"

namespace zelkpick {

namespace {

bool chartsWanted(const ReportOptions& options) {
    return options.format == "text" && options.charts;
}

bool plotWanted(const ReportOptions& options) {
    return options.plot.has_value();
}

bool chosen(const ReportWriter& writer, const ReportOptions& options) {
    return writer.wanted ? writer.wanted(options) : options.format == writer.name;
}

}  // namespace

std::span<const ReportWriter> reportWriters() {
    static constexpr ReportWriter writers[] = {
        {"text", "", "", nullptr, writeTextReport},
        {"charts", "", "", chartsWanted, writeChartsReport},
        {"json", "--json", "Headless: print the result as one JSON line", nullptr, writeJsonReport},
        {"plot", "", "", plotWanted, writePlotReport},
    };
    return writers;
}

int writeStudyReport(const StudyRecord& record, std::ostream& out, std::ostream& err) {
    if (record.result.countFull) {
        err << errorReport(errorOverflow, location::countRun) << '\n';
        return errorOverflow;
    }
    std::string text;
    for (const ReportWriter& writer : reportWriters()) {
        if (!chosen(writer, record.options)) continue;
        if (const auto error = writer.write(record, text)) {
            out << text;
            out.flush();
            err << "zelkpick: " << *error << '\n';
            return 2;
        }
    }
    out << text;
    out.flush();
    return 0;
}

}  // namespace zelkpick
