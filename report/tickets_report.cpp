#include <cstring>
#include <fstream>

#include "report/report_writers.h"

namespace zelkpick {

// The tickets as --tickets reads them, after a comment that says how to play them again.
std::optional<std::string> writeTicketsFile(const StudyRecord& record, std::string&) {
    const TicketSet& tickets = *record.tickets;
    const std::string& path = *record.options.saveTickets;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "# " << tickets.count << (tickets.count == 1 ? " ticket" : " tickets") << " of "
         << gameText(tickets.game) << ": zelkpick --game " << gameText(tickets.game)
         << " --tickets " << path << " plays them again\n";
    std::string line;
    for (std::int64_t t = 0; t < tickets.count && file; ++t) {
        line = ticketText(tickets, t);
        line += '\n';
        file.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    file.close();
    if (!file) return "--save-tickets: cannot write " + path + " (" + std::strerror(errno) + ")";
    return std::nullopt;
}

}  // namespace zelkpick
