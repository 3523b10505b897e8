#include <cstdio>

#include "report/report_format.h"
#include "report/report_writers.h"

namespace zelkpick {

namespace {

const char* stopName(const StudyRecord& record) {
    const StudyResult& result = record.result;
    if (result.stopped)
        return record.options.stoppedBy == StopRequest::terminateSignal ? "terminate" : "interrupt";
    if (!result.tally.jackpot) return "draws";
    return isProgramGame(record.tickets->game) ? "six" : "jackpot";
}

std::string jsonCents(const std::optional<std::int64_t>& cents) {
    return cents ? std::to_string(*cents) : "null";
}

template <class Values>
std::string jsonArray(const Values& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + jsonNumber(values[i]);
    return out + "]";
}

std::string jsonCycle(const StudyRecord& record) {
    const CycleFacts& cycle = *record.result.cycle;
    const auto& wait = record.cycleMeanWait;
    return "{\"length\":" + std::to_string(cycle.length) +
           ",\"sixes\":" + std::to_string(cycle.sixes) +
           ",\"meanWait\":" + (wait ? jsonNumber(*wait) : "null") +
           ",\"longestWait\":" + (wait ? std::to_string(cycle.longestWait) : "null") +
           ",\"fractions\":" + std::to_string(cycle.fractions) + "}";
}

std::string jsonFit(const StudyRecord& record) {
    const bool tested = record.fitTested && record.fit.degreesOfFreedom > 0;
    return ",\"chiSquare\":" + (tested ? jsonNumber(record.fit.chiSquare) : "null") +
           ",\"degreesOfFreedom\":" + std::to_string(tested ? record.fit.degreesOfFreedom : 0) +
           ",\"pValue\":" + (tested ? jsonNumber(record.fit.pValue) : "null");
}

// The generator's fields: the default generator's seed and its state, or another's name and
// seed.
std::string seedFields(const StudyRecord& record) {
    const StudyResult& result = record.result;
    if (!record.defaultGenerator) {
        return "\"generator\":\"" + std::string(result.generator->name) +
               "\",\"seed\":" + record.seedText;
    }
    std::string out = "\"seed\":" + record.seedText;
    if (result.state) out += ",\"state\":" + std::to_string(*result.state);
    return out;
}

std::string numberOf(const char* format, double value) {
    char number[64];
    std::snprintf(number, sizeof number, format, value);
    return number;
}

// The fields of the program's game with one ticket, as the headless run has always given them.
std::string sixFields(const StudyRecord& record, const SixFigures& six) {
    const TicketSet& tickets = *record.tickets;
    const StudyResult& result = record.result;
    std::string out = "{\"picks\":[";
    for (int i = 0; i < 6; ++i)
        out += (i ? "," : "") + std::to_string(tickets.ticket(0)[i]);
    out += "]," + seedFields(record) + ",\"runs\":" + std::to_string(result.tally.draws) +
           ",\"tally\":[";
    for (std::size_t k = 1; k <= 6; ++k)
        out += (k > 1 ? "," : "") + std::to_string(result.tally.tiers[k]);
    out += "],\"seconds\":" + numberOf("%.6g", result.seconds);
    out += ",\"runsPerSecond\":" + numberOf("%.0f", record.drawsPerSecond) + ",\"stop\":\"" +
           stopName(record) + "\"";
    out += ",\"expected\":" + jsonArray(record.expected) +
           ",\"probability\":" + jsonArray(record.odds.probability) + jsonFit(record) +
           ",\"meanDrawsToSix\":" + jsonNumber(six.meanDrawsToSix) +
           ",\"sixWithin\":" + jsonNumber(six.sixWithin) +
           ",\"years\":" + jsonNumber(yearsOfPlay(result.tally.draws));
    if (result.cycle) out += ",\"cycle\":" + jsonCycle(record);
    return out;
}

std::string jsonTiers(const StudyRecord& record) {
    const TicketSet& tickets = *record.tickets;
    const MoneyOptions& money = record.options.money;
    std::string out = "[";
    for (int tier = tierCount(tickets.game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        const std::int64_t prize = t < money.prizeCents.size() ? money.prizeCents[t] : 0;
        out += std::string(out.size() > 1 ? "," : "") +
               "{\"main\":" + std::to_string(tierMain(tickets.game, tier)) +
               ",\"extra\":" + std::to_string(tierExtra(tickets.game, tier)) +
               ",\"count\":" + std::to_string(record.result.tally.tiers[t]) +
               ",\"expected\":" + jsonNumber(record.expected[t]) +
               ",\"probability\":" + jsonNumber(record.odds.probability[t]) +
               ",\"prize\":" + std::to_string(prize) + "}";
    }
    return out + "]";
}

std::string jsonWaits(const StudyRecord& record) {
    const StudyResult& result = record.result;
    std::string out = "{\"runs\":" + std::to_string(*record.options.runs) +
                      ",\"finished\":" + std::to_string(result.waits.size());
    if (record.waits) {
        const WaitSummary& summary = *record.waits;
        out += ",\"mean\":" + jsonNumber(summary.mean) +
               ",\"median\":" + jsonNumber(summary.median) +
               ",\"lowerQuartile\":" + jsonNumber(summary.lowerQuartile) +
               ",\"upperQuartile\":" + jsonNumber(summary.upperQuartile) +
               ",\"shortest\":" + std::to_string(summary.shortest) +
               ",\"longest\":" + std::to_string(summary.longest);
    }
    const auto& histogram = record.waitHistogram;
    const bool tested = histogram && histogram->fit.degreesOfFreedom > 0;
    out += ",\"chiSquare\":" + (tested ? jsonNumber(histogram->fit.chiSquare) : "null") +
           ",\"degreesOfFreedom\":" + std::to_string(tested ? histogram->fit.degreesOfFreedom : 0) +
           ",\"pValue\":" + (tested ? jsonNumber(histogram->fit.pValue) : "null");
    out += ",\"repeatsAfterRun\":" +
           (result.repeat ? std::to_string(result.repeat->run) : std::string("null")) +
           ",\"repeatsRun\":" +
           (result.repeat ? std::to_string(result.repeat->earlier) : std::string("null"));
    return out + "}";
}

}  // namespace

std::optional<std::string> writeJsonReport(const StudyRecord& record, std::string& out) {
    const TicketSet& tickets = *record.tickets;
    const StudyResult& result = record.result;
    const MoneyOptions& money = record.options.money;
    out += record.six ? sixFields(record, *record.six) + "," : "{" + seedFields(record) + ",";
    out += "\"game\":\"" + gameText(tickets.game) +
           "\",\"tickets\":" + std::to_string(tickets.count) +
           ",\"draws\":" + std::to_string(result.tally.draws);
    if (!record.six) {
        out += ",\"seconds\":" + numberOf("%.6g", result.seconds) + ",\"stop\":\"" +
               stopName(record) + "\"";
    }
    out += ",\"drawsPerSecond\":" + numberOf("%.0f", record.drawsPerSecond) +
           ",\"tiers\":" + jsonTiers(record);
    if (!record.six) {
        out += jsonFit(record) + ",\"meanDrawsToJackpot\":" +
               (record.meanDrawsToJackpot ? jsonNumber(*record.meanDrawsToJackpot) : "null") +
               ",\"years\":" + jsonNumber(yearsOfPlay(result.tally.draws, money.drawsPerWeek));
    }
    out += ",\"pastDrawCycle\":" + std::string(record.pastCycle ? "true" : "false");
    if (!money.prizeCents.empty() || money.priceCents)
        out += ",\"wonCents\":" + jsonCents(record.money.won);
    if (money.priceCents) {
        out += ",\"spentCents\":" + jsonCents(record.money.spent) +
               ",\"netCents\":" + jsonCents(record.money.net) +
               ",\"savingsCents\":" + jsonCents(record.money.savings);
    }
    if (record.options.runs) out += ",\"waits\":" + jsonWaits(record);
    out += "}\n";
    return std::nullopt;
}

}  // namespace zelkpick
