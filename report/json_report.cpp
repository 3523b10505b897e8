/*
 * Turns one finished study record into a single line of JSON appended to the caller's string.
 * Values reach the object builder as ready JSON text, so the small helpers decide between a
 * number, a quoted string and null before a field is added. For the program's game its own fields
 * go in first and the common fields follow. Names already taken are skipped then, which lets both
 * groups be written without checking each other. Nested objects and lists are built as text and
 * passed in as field values.
 */
#include <cstdio>
#include <set>

#include "report/report_format.h"
#include "report/report_writers.h"

namespace zelkpick {

namespace {

// The version of docs/report.schema.json that the line follows.
constexpr int schemaVersion = 1;

// One JSON object, its fields in the order given; a name given twice keeps its first value, so
// that the fields of the program's game come first in their old order and the common fields
// after them name each figure once.
class JsonObject {
  public:
    // The value goes in as it stands, so it must already be valid JSON: strings come through
    // quoted(), numbers as digits, a missing figure as null. Returning the object lets calls be
    // chained.
    JsonObject& field(const std::string& name, const std::string& value) {
        // insert() reports false for a name already present, and then neither the comma nor the
        // value is added.
        if (names_.insert(name).second)
            text_ += (text_.empty() ? "" : ",") + quoted(name) + ":" + value;
        return *this;
    }
    std::string text() const { return "{" + text_ + "}"; }

    // Only adds the quotation marks and escapes nothing, so the text must hold no quote, backslash
    // or control character.
    static std::string quoted(const std::string& text) { return "\"" + text + "\""; }

  private:
    std::set<std::string> names_;
    std::string text_;
};

// An absent figure becomes null rather than 0, so a reader can tell "not known" from a true zero.
std::string nullable(const std::optional<double>& value) {
    return value ? jsonNumber(*value) : "null";
}

// Whole numbers are printed from the integer itself, so large cent amounts keep every digit.
std::string nullable(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : "null";
}

// The format must take exactly one double. snprintf is bounded by the buffer, so longer output
// would be cut, not written past its end.
std::string numberOf(const char* format, double value) {
    char number[64];
    std::snprintf(number, sizeof number, format, value);
    return number;
}

// Calls format on each element for its JSON text and puts a comma before all but the first; an
// empty container gives [].
template <class Values, class Format>
std::string jsonList(const Values& values, Format format) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + format(values[i]);
    return out + "]";
}

template <class Values>
std::string jsonArray(const Values& values) {
    return jsonList(values, [](double value) { return jsonNumber(value); });
}

// The stop flag is tested before the jackpot, so a stopped run is reported by its signal whatever
// its tally holds. With neither flag nor jackpot the run ended at its number of draws.
const char* stopName(const StudyRecord& record) {
    const StudyResult& result = record.result;
    if (result.stopped)
        return record.options.stoppedBy == StopRequest::terminateSignal ? "terminate" : "interrupt";
    if (!result.tally.jackpot) return "draws";
    return isProgramGame(record.tickets->game) ? "six" : "jackpot";
}

// Without a test, or with zero degrees of freedom, the statistic and the p-value are null and the
// degrees are 0, so the three fields agree. For the program's game this runs twice on one object,
// and the second call adds nothing.
void addFit(JsonObject& out, const StudyRecord& record) {
    const bool tested = record.fitTested && record.fit.degreesOfFreedom > 0;
    out.field("chiSquare", tested ? jsonNumber(record.fit.chiSquare) : "null")
        .field("degreesOfFreedom", std::to_string(tested ? record.fit.degreesOfFreedom : 0))
        .field("pValue", tested ? jsonNumber(record.fit.pValue) : "null");
}

std::string jsonCycle(const StudyRecord& record) {
    const CycleFacts& cycle = *record.result.cycle;
    // Without a mean wait the longest wait is written as null too, so the two are given or missing
    // together.
    const auto& wait = record.cycleMeanWait;
    return JsonObject()
        .field("length", std::to_string(cycle.length))
        .field("sixes", std::to_string(cycle.sixes))
        .field("meanWait", nullable(wait))
        .field("longestWait", wait ? std::to_string(cycle.longestWait) : "null")
        .field("fractions", std::to_string(cycle.fractions))
        .text();
}

// The fields of the program's game with one ticket, as a study has always given them.
void addSixFields(JsonObject& out, const StudyRecord& record, const SixFigures& six) {
    // Reads six numbers of ticket 0 and tiers 1 to 6, so it suits only a record whose six figures
    // are set.
    const TicketSet& tickets = *record.tickets;
    const StudyResult& result = record.result;
    std::string picks = "[";
    for (int i = 0; i < 6; ++i)
        picks += (i ? "," : "") + std::to_string(tickets.ticket(0)[i]);
    // Tier 0 is left out: the first element of the list is tiers[1] and the sixth is tiers[6].
    std::string tally = "[";
    for (std::size_t k = 1; k <= 6; ++k)
        tally += (k > 1 ? "," : "") + std::to_string(result.tally.tiers[k]);
    out.field("picks", picks + "]");
    // With the default generator the name is not written here; writeJsonReport adds it later,
    // after the common fields begin. A missing state is likewise left for later, where it becomes
    // null.
    if (!record.defaultGenerator)
        out.field("generator", JsonObject::quoted(std::string(result.generator->name)));
    out.field("seed", record.seedText);
    if (result.state) out.field("state", std::to_string(*result.state));
    out.field("runs", std::to_string(result.tally.draws))
        .field("tally", tally + "]")
        .field("seconds", numberOf("%.6g", result.seconds))
        .field("runsPerSecond", numberOf("%.0f", record.drawsPerSecond))
        .field("stop", JsonObject::quoted(stopName(record)))
        .field("expected", jsonArray(record.expected))
        .field("probability", jsonArray(record.odds.probability));
    addFit(out, record);
    out.field("meanDrawsToSix", jsonNumber(six.meanDrawsToSix))
        .field("sixWithin", jsonNumber(six.sixWithin))
        .field("years", jsonNumber(record.years));
    if (result.cycle) out.field("cycle", jsonCycle(record));
}

// A ticket's numbers and its own odds.
std::string jsonTicket(const TicketSet& tickets, std::int64_t index, const TicketFigures& odds) {
    // One array holds both parts: the main numbers first, then the extra ones from index
    // mainCount. With five main numbers the first extra one is numbers[5].
    const std::uint8_t* numbers = tickets.ticket(index);
    std::string main, extra;
    for (int i = 0; i < tickets.game.mainCount; ++i)
        main += (i ? "," : "") + std::to_string(numbers[i]);
    for (int i = 0; i < tickets.game.extraCount; ++i)
        extra += (i ? "," : "") + std::to_string(numbers[tickets.game.mainCount + i]);
    return "{\"main\":[" + main + "],\"extra\":[" + extra +
           "],\"jackpotProbability\":" + jsonNumber(odds.jackpot) +
           ",\"expectedWonPerDrawCents\":" + jsonNumber(odds.expectedWonCents) +
           ",\"expectedValueCents\":" + nullable(odds.expectedValueCents) + "}";
}

std::string jsonTicketList(const StudyRecord& record) {
    // Null says that lists were not asked for, which differs from an empty list.
    if (!record.options.lists) return "null";
    const TicketSet& tickets = *record.tickets;
    // One table serves all the tickets, so it is made once before the loop.
    TicketOddsTable table(record);
    std::string out = "[";
    for (std::int64_t t = 0; t < tickets.count; ++t)
        out += (t ? "," : "") + jsonTicket(tickets, t, table.of(t));
    return out + "]";
}

std::string jsonTiers(const StudyRecord& record) {
    const TicketSet& tickets = *record.tickets;
    const MoneyOptions& money = record.options.money;
    std::string out = "[";
    // Runs from the highest tier down to tier 0, so the list opens with the best match.
    for (int tier = tierCount(tickets.game) - 1; tier >= 0; --tier) {
        const auto t = static_cast<std::size_t>(tier);
        // The prize list may be shorter than the number of tiers; a tier past its end counts as
        // prize 0. The figure is written under both prize and prizeCents.
        const std::int64_t prize = t < money.prizeCents.size() ? money.prizeCents[t] : 0;
        // A chance of 0 makes oneIn null, because 1 / 0 has no JSON number; a chance of 0.25 gives
        // 4.
        const double p = record.odds.probability[t];
        // The text starts as "[", so a size above 1 means that a tier is already there and a comma
        // is due. In wonCents a tier past the end of wonByTier gives 0, while one inside it
        // without a value gives null.
        out += std::string(out.size() > 1 ? "," : "") +
               JsonObject()
                   .field("main", std::to_string(tierMain(tickets.game, tier)))
                   .field("extra", std::to_string(tierExtra(tickets.game, tier)))
                   .field("count", std::to_string(record.result.tally.tiers[t]))
                   .field("expected", jsonNumber(record.expected[t]))
                   .field("probability", jsonNumber(p))
                   .field("prize", std::to_string(prize))
                   .field("label", JsonObject::quoted(tierText(tickets.game, tier)))
                   .field("oneIn", p > 0 ? jsonNumber(1 / p) : "null")
                   .field("prizeCents", std::to_string(prize))
                   .field("wonCents", t < record.money.wonByTier.size()
                                          ? nullable(record.money.wonByTier[t])
                                          : "0")
                   .text();
    }
    return out + "]";
}

std::string jsonMoney(const StudyRecord& record) {
    // Interest is held in hundredths of a percent, so 250 is written as 2.5. wonPerDraw is
    // multiplied by 100 to give cents, while expectedWonCents already is in cents. Savings are
    // null unless a ticket price is set.
    const MoneyOptions& money = record.options.money;
    const MoneyFigures& m = record.money;
    return JsonObject()
        .field("priceCents", nullable(money.priceCents))
        .field("interestPercent", jsonNumber(static_cast<double>(money.interestHundredths) / 100))
        .field("wonCents", nullable(m.won))
        .field("spentCents", nullable(m.spent))
        .field("netCents", nullable(m.net))
        .field("savingsCents", money.priceCents ? nullable(m.savings) : "null")
        .field("wonPerDrawCents", record.wonPerDraw ? jsonNumber(*record.wonPerDraw * 100) : "null")
        .field("expectedWonPerDrawCents", jsonNumber(record.expectedWonCents))
        .field("expectedValueCents", nullable(record.expectedValueCents))
        .field("returnPerSpent", nullable(record.returnPerSpent))
        .field("expectedReturnPerSpent", nullable(record.expectedReturn))
        .field("breakEvenJackpotCents", nullable(record.breakEvenJackpotCents))
        .text();
}

// Needs options.runs to be set, as it is dereferenced unchecked; writeJsonReport calls it only
// then.
std::string jsonWaits(const StudyRecord& record) {
    const StudyResult& result = record.result;
    const auto& summary = record.waits;
    // Takes a pointer to a member, so one lambda reads the mean, median and quartiles whatever
    // their number types, and gives null for each when there is no summary.
    const auto summaryField = [&](auto member) {
        return summary ? jsonNumber(static_cast<double>((*summary).*member)) : "null";
    };
    JsonObject out;
    out.field("runs", std::to_string(*record.options.runs))
        .field("finished", std::to_string(result.waits.size()))
        .field("mean", summaryField(&WaitSummary::mean))
        .field("median", summaryField(&WaitSummary::median))
        .field("lowerQuartile", summaryField(&WaitSummary::lowerQuartile))
        .field("upperQuartile", summaryField(&WaitSummary::upperQuartile))
        .field("shortest", summary ? std::to_string(summary->shortest) : "null")
        .field("longest", summary ? std::to_string(summary->longest) : "null")
        .field("meanYears", nullable(record.meanWaitYears));
    // The theoretical law is one nested object or one null, never an object of nulls.
    if (const auto& law = record.waitLaw) {
        out.field("law", JsonObject()
                             .field("mean", jsonNumber(law->mean))
                             .field("median", jsonNumber(law->median))
                             .field("lowerQuartile", jsonNumber(law->lowerQuartile))
                             .field("upperQuartile", jsonNumber(law->upperQuartile))
                             .text());
    } else {
        out.field("law", "null");
    }
    const auto& histogram = record.waitHistogram;
    // The histogram is tested before its fit is read, and the fields below read the fit only when
    // this is true. That keeps an absent histogram from being dereferenced.
    const bool tested = histogram && histogram->fit.degreesOfFreedom > 0;
    out.field("chiSquare", tested ? jsonNumber(histogram->fit.chiSquare) : "null")
        .field("degreesOfFreedom", std::to_string(tested ? histogram->fit.degreesOfFreedom : 0))
        .field("pValue", tested ? jsonNumber(histogram->fit.pValue) : "null")
        .field("repeatsAfterRun", result.repeat ? std::to_string(result.repeat->run) : "null")
        .field("repeatsRun", result.repeat ? std::to_string(result.repeat->earlier) : "null")
        .field("list",
               record.options.lists
                   ? jsonList(result.waits, [](std::uint64_t wait) { return std::to_string(wait); })
                   : "null");
    return out.text();
}

}  // namespace

// Appends to out and keeps what is there. It has no failure to report, so the returned optional is
// always empty. The record's ticket and generator pointers must be set.
std::optional<std::string> writeJsonReport(const StudyRecord& record, std::string& out) {
    const TicketSet& tickets = *record.tickets;
    const StudyResult& result = record.result;
    const MoneyOptions& money = record.options.money;
    JsonObject json;
    // Has to come before the common fields: the first value of a name wins, and this order fixes
    // where each name stands in the line.
    if (record.six) addSixFields(json, record, *record.six);
    const auto addSeed = [&] {
        json.field("generator", JsonObject::quoted(std::string(result.generator->name)))
            .field("seed", record.seedText)
            .field("state", result.state ? std::to_string(*result.state) : "null")
            .field("seedChosen", record.options.seedChosen ? "true" : "false");
    };
    // For other games the seed fields open the line, and the second addSeed() below then changes
    // nothing. For the program's game only the second call runs, adding seedChosen and whatever
    // addSixFields left out.
    if (!record.six) addSeed();
    json.field("game", JsonObject::quoted(gameText(tickets.game)))
        .field("tickets", std::to_string(tickets.count))
        .field("draws", std::to_string(result.tally.draws))
        .field("schema", std::to_string(schemaVersion));
    addSeed();
    json.field("seconds", numberOf("%.6g", result.seconds))
        .field("stop", JsonObject::quoted(stopName(record)))
        .field("drawsPerSecond", numberOf("%.0f", record.drawsPerSecond))
        .field("tiers", jsonTiers(record));
    // Takes effect for other games only; the program's game already has these names.
    addFit(json, record);
    json.field("meanDrawsToJackpot", nullable(record.meanDrawsToJackpot))
        .field("jackpotWithin",
               record.meanDrawsToJackpot ? jsonNumber(record.jackpotWithin) : "null")
        .field("drawsPerWeek", jsonNumber(money.drawsPerWeek))
        .field("years", jsonNumber(record.years))
        .field("meanYearsToJackpot", nullable(record.meanYearsToJackpot))
        .field("pastDrawCycle", record.pastCycle ? "true" : "false")
        .field("ticketList", jsonTicketList(record))
        .field("money", jsonMoney(record))
        .field("wonCents", nullable(record.money.won));
    // Without a price these top-level fields are absent altogether, whereas the money object keeps
    // their names.
    if (money.priceCents) {
        json.field("spentCents", nullable(record.money.spent))
            .field("netCents", nullable(record.money.net))
            .field("savingsCents", nullable(record.money.savings));
    }
    // waits is always present, null without runs, but cycle appears only when there is one.
    json.field("waits", record.options.runs ? jsonWaits(record) : "null");
    if (result.cycle) json.field("cycle", jsonCycle(record));
    out += json.text() + "\n";
    return std::nullopt;
}

}  // namespace zelkpick
