/*
 * Keeps the table of report writers and runs the ones that the options choose. A writer is chosen
 * by the format's name or by its own test, so one study can print a report and also write several
 * side files. Their text gathers in one string, which goes to the output stream once, after the
 * last writer or at the first failure. A study whose count is full gets an error report instead
 * and reaches no writer.
 */
#include "report/report_writers.h"

#include "console/keyboard.h"
#include "console/run_error.h"
#include "simulation/error_locations.h"

namespace zelkpick {

// The writers, each in a file of its own.
std::optional<std::string> writeTextReport(const StudyRecord& record, std::string& out);
std::optional<std::string> writeChartsReport(const StudyRecord& record, std::string& out);
std::optional<std::string> writeJsonReport(const StudyRecord& record, std::string& out);
std::optional<std::string> writeCsvReport(const StudyRecord& record, std::string& out);
std::optional<std::string> writePlotReport(const StudyRecord& record, std::string& out);
std::optional<std::string> writeTicketsFile(const StudyRecord& record, std::string& out);
std::optional<std::string> writeTicketsCsv(const StudyRecord& record, std::string& out);
std::optional<std::string> writeWaitsCsv(const StudyRecord& record, std::string& out);

namespace {

// The charts are plain text added after the text report; in JSON or CSV output they would break
// the format, so the format is tested too.
bool chartsWanted(const ReportOptions& options) {
    return options.format == "text" && options.charts;
}

// This test and the three below ignore the format, so a side file can go with JSON or CSV as well
// as with text.
bool plotWanted(const ReportOptions& options) {
    return options.plot.has_value();
}

bool ticketsWanted(const ReportOptions& options) {
    return options.saveTickets.has_value();
}

bool ticketsCsvWanted(const ReportOptions& options) {
    return options.csvTickets.has_value();
}

bool waitsCsvWanted(const ReportOptions& options) {
    return options.csvWaits.has_value();
}

// A null test marks a format, chosen by comparing names; with a test, the writer's name plays no
// part in the choice.
bool chosen(const ReportWriter& writer, const ReportOptions& options) {
    return writer.wanted ? writer.wanted(options) : options.format == writer.name;
}

}  // namespace

std::span<const ReportWriter> reportWriters() {
    // Static because the returned span and the pointers from reportWriter refer to these rows
    // after the call. The order of the rows is the order of the output, so charts must stay after
    // text.
    static constexpr ReportWriter writers[] = {
        {"text", "", "", nullptr, writeTextReport},
        {"charts", "", "", chartsWanted, writeChartsReport},
        {"json", "--json", "Print the result as one JSON line", nullptr, writeJsonReport},
        {"csv", "--csv", "Print the tiers as CSV", nullptr, writeCsvReport},
        {"plot", "", "", plotWanted, writePlotReport},
        {"tickets", "", "", ticketsWanted, writeTicketsFile},
        {"csv-tickets", "", "", ticketsCsvWanted, writeTicketsCsv},
        {"csv-waits", "", "", waitsCsvWanted, writeWaitsCsv},
    };
    return writers;
}

const ReportWriter* reportWriter(std::string_view name) {
    // The loop takes references: the address returned must be that of the table's row, not of a
    // copy that ends with the loop.
    for (const ReportWriter& writer : reportWriters()) {
        if (writer.name == name) return &writer;
    }
    return nullptr;
}

int writeStudyReport(const StudyRecord& record, std::ostream& out, std::ostream& err) {
    if (record.result.countFull) {
        err << errorReport(errorOverflow, location::countRun) << '\n';
        return errorOverflow;
    }
    std::string text;
    for (const ReportWriter& writer : reportWriters()) {
        if (!chosen(writer, record.options)) continue;
        // The first failure ends the report, but the text gathered so far is still printed. If the
        // picture fails, the text and charts appear and the ticket files after it are not written.
        // Flushing first puts the report ahead of the error where both streams share a terminal.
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
