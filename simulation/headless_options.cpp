/*
 * Turns option strings into a checked HeadlessPlan, or into the first error found. The order in
 * planHeadless matters: quick picks need the seed, tickets and prizes are read against the game,
 * and the cost check needs the price, the ticket count and the draws. The helpers fill the plan in
 * place and return an empty string on success; after a failure the partly filled plan is dropped.
 */
#include "simulation/headless_options.h"

#include <bit>
#include <limits>

#include "console/clock_random.h"

namespace zelkpick {

namespace {

std::string named(const char* option, const std::string& error) {
    return std::string(option) + ": " + error;
}

// --prize TIER=AMOUNT, each tier once.
std::string readPrizes(const std::vector<std::string>& prizes, const Game& game,
                       MoneyOptions& money) {
    for (const std::string& prize : prizes) {
        // The first equals sign splits the text: "5+1=250" gives the tier "5+1" and the amount
        // "250".
        const std::size_t equals = prize.find('=');
        if (equals == std::string::npos)
            return "\"" + prize + "\" is not of the form TIER=AMOUNT, e.g. 5+1=250";
        const TierParse tier = parseTier(game, std::string_view(prize).substr(0, equals));
        if (!tier.tier) return tier.error;
        const OptionValue<std::int64_t> cents = parseCents(prize.substr(equals + 1));
        if (!cents.value) return cents.error;
        // The table is made at the first readable prize, so it stays empty when no prize is given;
        // tiers without a prize hold 0.
        if (money.prizeCents.empty())
            money.prizeCents.assign(static_cast<std::size_t>(tierCount(game)), 0);
        std::int64_t& slot = money.prizeCents[static_cast<std::size_t>(*tier.tier)];
        if (slot != 0) return "the tier " + tierText(game, *tier.tier) + " is given twice";
        slot = *cents.value;
    }
    return {};
}

std::string readMoney(const HeadlessArguments& arguments, const Game& game, MoneyOptions& money) {
    if (arguments.price) {
        const OptionValue<std::int64_t> price = parseCents(*arguments.price);
        if (!price.value) return named("--price", price.error);
        money.priceCents = price.value;
    }
    if (auto error = readPrizes(arguments.prizes, game, money); !error.empty())
        return named("--prize", error);
    if (arguments.drawsPerWeek) {
        const auto pace = parseWhole(*arguments.drawsPerWeek, 1, 1000);
        if (!pace.value) return named("--draws-per-week", pace.error);
        money.drawsPerWeek = *pace.value;
    }
    if (arguments.interest) {
        // The money parser serves for percentages too and gives hundredths of a percent: 4.25
        // becomes 425, and the limit of 100000 below is 1000%.
        const OptionValue<std::int64_t> rate = parseCents(*arguments.interest);
        if (!rate.value) return named("--interest", rate.error);
        if (*rate.value > 100000) return named("--interest", "more than 1000% a year");
        money.interestHundredths = *rate.value;
    }
    return {};
}

std::string readTickets(const HeadlessArguments& arguments, double seed, TicketSet& tickets) {
    for (const std::string& picks : arguments.picks) {
        if (auto error = addTicket(tickets, picks); !error.empty()) return named("--picks", error);
    }
    if (arguments.ticketsFile) {
        if (auto error = addTicketsFile(tickets, *arguments.ticketsFile); !error.empty())
            return named("--tickets", error);
    }
    if (arguments.quickPicks) {
        // Quick picks come last, so that their upper bound is the room left by the tickets already
        // read and the total cannot pass mostTickets.
        const auto count = parseWhole(*arguments.quickPicks, 1, mostTickets - tickets.count);
        if (!count.value) return named("--quick-picks", count.error);
        // The bits of the double are passed on, not its whole part: seeds 1.25 and 1.5 stay
        // different, where a conversion to an integer would make both 1.
        addQuickPicks(tickets, *count.value, std::bit_cast<std::uint64_t>(seed));
    }
    if (tickets.count == 0) return named("--tickets", "the file holds no ticket");
    return {};
}

}  // namespace

OptionValue<double> parseSeedOption(const std::optional<std::string>& text) {
    // Without the option both the value and the error are empty, so a caller has to test the error
    // to recognize a failure.
    if (!text) return {};
    OptionValue<double> seed = parseReal(*text);
    if (!seed.value) seed.error = named("--seed", seed.error);
    return seed;
}

HeadlessPlanParse planHeadless(const HeadlessArguments& arguments) {
    HeadlessPlan plan;
    const OptionValue<double> seed = parseSeedOption(arguments.seed);
    if (!seed.error.empty()) return {std::nullopt, seed.error};
    plan.run.seed = seed.value;
    if (arguments.game) {
        const GameParse game = parseGame(*arguments.game);
        if (!game.game) return {std::nullopt, named("--game", game.error)};
        plan.tickets.game = *game.game;
    }
    // Quick picks come from the seed, so a run without one takes the time of day here.
    if (arguments.quickPicks && !plan.run.seed) plan.run.seed = secondsSinceMidnight();
    // The fallback 0 is passed only when there are no quick picks, and then readTickets does not
    // use the seed.
    if (auto error = readTickets(arguments, plan.run.seed.value_or(0), plan.tickets);
        !error.empty()) {
        return {std::nullopt, error};
    }
    if (arguments.draws) {
        const auto draws =
            parseWhole(*arguments.draws, 1, std::numeric_limits<std::int64_t>::max());
        if (!draws.value) return {std::nullopt, named("--draws", draws.error)};
        plan.run.draws = draws.value;
    }
    if (auto error = readMoney(arguments, plan.tickets.game, plan.report.money); !error.empty())
        return {std::nullopt, error};
    const MoneyOptions& money = plan.report.money;
    // An open-ended run has no cost to check in advance. Otherwise the price is multiplied by the
    // tickets and then by the draws, e.g. 200 cents, 10 tickets and 1000 draws make 2000000 cents,
    // and an empty result means that the cost does not fit.
    if (money.priceCents && plan.run.draws &&
        !multiplyCents(multiplyCents(money.priceCents, plan.tickets.count), plan.run.draws)) {
        return {std::nullopt, named("--price", "the cost of " + std::to_string(*plan.run.draws) +
                                                   " draws passes what 64 bits of cents hold")};
    }
    if (arguments.cycle && (!isProgramGame(plan.tickets.game) || plan.tickets.count != 1))
        return {std::nullopt, "--cycle: only for the game 6/46 with one ticket"};
    plan.report.cycle = arguments.cycle;
    return {std::move(plan), {}};
}

}  // namespace zelkpick
