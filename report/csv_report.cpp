// The tiers as CSV: a header row, then one row a tier, highest first, each line ended by CRLF
// as RFC 4180 has it.
#include "report/csv_rows.h"
#include "report/report_format.h"
#include "report/report_writers.h"

namespace zelkpick {

std::optional<std::string> writeCsvReport(const StudyRecord& record, std::string& out) {
    const Game& game = record.tickets->game;
    addCsvRow(out, {"main", "extra", "count", "expected", "probability"});
    for (int tier = tierCount(game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        addCsvRow(out, {std::to_string(tierMain(game, tier)), std::to_string(tierExtra(game, tier)),
                        std::to_string(record.result.tally.tiers[t]),
                        jsonNumber(record.expected[t]), jsonNumber(record.odds.probability[t])});
    }
    return std::nullopt;
}

}  // namespace zelkpick
