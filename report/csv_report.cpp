// The tiers as CSV: a header row, then one row a tier, highest first, each line ended by CRLF
// as RFC 4180 has it.
#include "report/report_format.h"
#include "report/report_writers.h"

namespace zelkpick {

namespace {

// A field as RFC 4180 writes it: in double quotes, its own doubled, when it holds a comma, a
// quote or a line break.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void addRow(std::string& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) out += ',';
        out += csvField(field);
        first = false;
    }
    out += "\r\n";
}

}  // namespace

std::optional<std::string> writeCsvReport(const StudyRecord& record, std::string& out) {
    const Game& game = record.tickets->game;
    addRow(out, {"main", "extra", "count", "expected", "probability"});
    for (int tier = tierCount(game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        addRow(out, {std::to_string(tierMain(game, tier)), std::to_string(tierExtra(game, tier)),
                     std::to_string(record.result.tally.tiers[t]), jsonNumber(record.expected[t]),
                     jsonNumber(record.odds.probability[t])});
    }
    return std::nullopt;
}

}  // namespace zelkpick
