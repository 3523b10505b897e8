#include "report/report_file.h"
#include "report/report_writers.h"

namespace zelkpick {

// The tickets as --tickets reads them, after a comment that says how to play them again.
std::optional<std::string> writeTicketsFile(const StudyRecord& record, std::string&) {
    const TicketSet& tickets = *record.tickets;
    const std::string& path = *record.options.saveTickets;
    std::string text = "# " + std::to_string(tickets.count) +
                       (tickets.count == 1 ? " ticket" : " tickets") + " of " +
                       gameText(tickets.game) + ": zelkpick --game " + gameText(tickets.game) +
                       " --tickets " + path + " plays them again\n";
    for (std::int64_t t = 0; t < tickets.count; ++t)
        text += ticketText(tickets, t) + "\n";
    if (const auto error = writeReportFile(path, text)) return "--save-tickets: " + *error;
    return std::nullopt;
}

}  // namespace zelkpick
