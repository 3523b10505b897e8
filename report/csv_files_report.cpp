// The tables that --csv leaves out, each a file of its own, as a spreadsheet opens one table a
// file: a row for each ticket with its own odds, and a row for each wait of --runs.
#include "report/csv_rows.h"
#include "report/report_file.h"
#include "report/report_format.h"
#include "report/report_writers.h"

namespace zelkpick {

// Builds the whole table in memory, then writes it in one go to the file named by
// options.csvTickets, which must be set before the call. The report string is left untouched and
// so has no name here.
std::optional<std::string> writeTicketsCsv(const StudyRecord& record, std::string&) {
    const TicketSet& tickets = *record.tickets;
    const Game& game = tickets.game;
    std::vector<std::string> header = {"ticket",
                                       "numbers",
                                       "jackpotProbability",
                                       "jackpotOneIn",
                                       "expectedWonPerDrawCents",
                                       "expectedValueCents"};
    // Header and rows walk the tiers in the same order, highest first; if one changes the other
    // must follow, or probabilities land under the wrong tier.
    for (int tier = tierCount(game) - 1; tier >= 0; --tier)
        header.push_back("probability " + tierText(game, tier));
    std::string text;
    addCsvRow(text, header);
    TicketOddsTable table(record);
    for (std::int64_t t = 0; t < tickets.count; ++t) {
        const TicketFigures& figures = table.of(t);
        // A jackpot chance of 0 leaves the one-in field empty instead of dividing by zero, and a
        // missing expected value leaves its field empty too. Tickets are numbered from 1.
        std::vector<std::string> row = {
            std::to_string(t + 1),
            ticketText(tickets, t),
            jsonNumber(figures.jackpot),
            figures.jackpot > 0 ? jsonNumber(1 / figures.jackpot) : "",
            jsonNumber(figures.expectedWonCents),
            figures.expectedValueCents ? jsonNumber(*figures.expectedValueCents) : ""};
        for (int tier = tierCount(game) - 1; tier >= 0; --tier)
            row.push_back(jsonNumber(figures.probability[static_cast<std::size_t>(tier)]));
        addCsvRow(text, row);
    }
    if (const auto error = writeReportFile(*record.options.csvTickets, text))
        return "--csv-tickets: " + *error;
    return std::nullopt;
}

// Needs options.csvWaits to be set; with no waits the file holds the header alone.
std::optional<std::string> writeWaitsCsv(const StudyRecord& record, std::string&) {
    // At 3 draws a week a year has 156 draws, so a wait of 312 draws is written as 2 years.
    const double drawsPerYear = 52 * record.options.money.drawsPerWeek;
    std::string text;
    addCsvRow(text, {"run", "waitDraws", "waitYears"});
    const auto& waits = record.result.waits;
    for (std::size_t r = 0; r < waits.size(); ++r) {
        addCsvRow(text, {std::to_string(r + 1), std::to_string(waits[r]),
                         jsonNumber(static_cast<double>(waits[r]) / drawsPerYear)});
    }
    if (const auto error = writeReportFile(*record.options.csvWaits, text))
        return "--csv-waits: " + *error;
    return std::nullopt;
}

}  // namespace zelkpick
