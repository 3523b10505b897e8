#include "study/headless_options.h"

#include <bit>
#include <charconv>
#include <filesystem>
#include <limits>
#include <system_error>

#include "console/clock_random.h"
#include "game/input_text.h"
#include "report/report_format.h"

namespace zelkpick {

namespace {

std::string named(const char* option, const std::string& error) {
    return std::string(option) + ": " + error;
}

// --prize TIER=AMOUNT, each tier once.
std::string readPrizes(const std::vector<std::string>& prizes, const Game& game,
                       MoneyOptions& money) {
    std::vector<bool> given(static_cast<std::size_t>(tierCount(game)), false);
    for (const std::string& prize : prizes) {
        const std::size_t equals = prize.find('=');
        if (equals == std::string::npos)
            return quotedInput(prize) + " is not of the form TIER=AMOUNT, e.g. 5+1=250";
        const TierParse tier = parseTier(game, std::string_view(prize).substr(0, equals));
        if (!tier.tier) return tier.error;
        const OptionValue<std::int64_t> cents = parseCents(prize.substr(equals + 1));
        if (!cents.value) return cents.error;
        if (money.prizeCents.empty())
            money.prizeCents.assign(static_cast<std::size_t>(tierCount(game)), 0);
        const auto slot = static_cast<std::size_t>(*tier.tier);
        if (given[slot]) return "the tier " + tierText(game, *tier.tier) + " is given twice";
        given[slot] = true;
        money.prizeCents[slot] = *cents.value;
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
        const OptionValue<std::int64_t> rate = parseCents(*arguments.interest);
        if (!rate.value) return named("--interest", rate.error);
        if (*rate.value > 100000) return named("--interest", "more than 1000% a year");
        money.interestHundredths = *rate.value;
    }
    return {};
}

std::string readTickets(const HeadlessArguments& arguments, std::uint64_t seedBits,
                        TicketSet& tickets) {
    for (const std::string& picks : arguments.picks) {
        if (auto error = addTicket(tickets, picks); !error.empty()) return named("--picks", error);
    }
    if (arguments.ticketsFile) {
        if (auto error = addTicketsFile(tickets, *arguments.ticketsFile); !error.empty())
            return named("--tickets", error);
    }
    if (arguments.quickPicks) {
        const auto count = parseWhole(*arguments.quickPicks, 1, mostTickets - tickets.count);
        if (!count.value) return named("--quick-picks", count.error);
        addQuickPicks(tickets, *count.value, seedBits);
    }
    if (tickets.count == 0) return named("--tickets", "the file holds no ticket");
    return {};
}

// --generator and the seed it takes.
std::string readGenerator(const HeadlessArguments& arguments, HeadlessPlan& plan) {
    const std::string name = arguments.generator.value_or("program");
    if (name == "philox") {
        plan.run.generator = Generator::philox;
        if (!arguments.seed) {
            plan.run.philoxSeed = arguments.freshSeed;
            plan.report.seedChosen = true;
            return {};
        }
        const OptionValue<std::uint64_t> seed = parsePhiloxSeed(*arguments.seed);
        if (!seed.value) return named("--seed", seed.error);
        plan.run.philoxSeed = *seed.value;
        return {};
    }
    if (name != "program")
        return named("--generator", quotedInput(name) + " is not a generator: program or philox");
    const OptionValue<double> seed = parseSeedOption(arguments.seed);
    if (!seed.error.empty()) return seed.error;
    plan.run.seed = seed.value;
    // Quick picks come from the seed, so a run without one takes the time of day here.
    if (arguments.quickPicks && !plan.run.seed) plan.run.seed = secondsSinceMidnight();
    return {};
}

// --plot: a PNG or SVG file in a folder that is there.
std::string readPlot(const std::string& path) {
    const auto endsWith = [&](std::string_view end) {
        return path.size() > end.size() &&
               path.compare(path.size() - end.size(), end.size(), end) == 0;
    };
    if (!endsWith(".png") && !endsWith(".svg"))
        return quotedInput(path) + " is not a .png or .svg file name";
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        return "cannot write " + quotedInput(path) + ": the folder " +
               escapedInput(folder.string()) + " is not there";
    return {};
}

}  // namespace

OptionValue<std::uint64_t> parsePhiloxSeed(const std::string& text) {
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || end != text.data() + text.size() || error != std::errc{}) {
        return {std::nullopt, quotedInput(text) +
                                  " is not a philox seed: a whole number from 0 to "
                                  "18446744073709551615 is needed"};
    }
    return {seed, {}};
}

OptionValue<double> parseSeedOption(const std::optional<std::string>& text) {
    if (!text) return {};
    OptionValue<double> seed = parseReal(*text);
    if (!seed.value) seed.error = named("--seed", seed.error);
    return seed;
}

HeadlessPlanParse planHeadless(const HeadlessArguments& arguments) {
    HeadlessPlan plan;
    if (auto error = readGenerator(arguments, plan); !error.empty()) return {std::nullopt, error};
    const bool philox = plan.run.generator == Generator::philox;
    if (philox && arguments.literalEngine)
        return {std::nullopt,
                "--engine: literal is an engine of the program generator; "
                "--generator philox has its own, so they do not go together"};
    if (arguments.game) {
        const GameParse game = parseGame(*arguments.game);
        if (!game.game) return {std::nullopt, named("--game", game.error)};
        plan.tickets.game = *game.game;
    }
    const std::uint64_t seedBits =
        philox ? plan.run.philoxSeed : std::bit_cast<std::uint64_t>(plan.run.seed.value_or(0));
    if (auto error = readTickets(arguments, seedBits, plan.tickets); !error.empty()) {
        return {std::nullopt, error};
    }
    if (arguments.draws) {
        const auto draws =
            parseWhole(*arguments.draws, 1, std::numeric_limits<std::int64_t>::max());
        if (!draws.value) return {std::nullopt, named("--draws", draws.error)};
        plan.run.draws = draws.value;
    }
    if (arguments.runs) {
        if (arguments.draws)
            return {std::nullopt,
                    "--runs: each run goes to a jackpot, so --draws does not go with it"};
        const auto runs = parseWhole(*arguments.runs, 1, mostRuns);
        if (!runs.value) return {std::nullopt, named("--runs", runs.error)};
        plan.run.runs = runs.value;
        plan.report.runs = runs.value;
    }
    if (arguments.plot) {
        if (auto error = readPlot(*arguments.plot); !error.empty())
            return {std::nullopt, named("--plot", error)};
        plan.report.plot = arguments.plot;
    }
    plan.report.charts = !arguments.noChart;
    if (auto error = readMoney(arguments, plan.tickets.game, plan.report.money); !error.empty())
        return {std::nullopt, error};
    const MoneyOptions& money = plan.report.money;
    if (money.priceCents && plan.run.draws &&
        !multiplyCents(multiplyCents(money.priceCents, plan.tickets.count), plan.run.draws)) {
        return {std::nullopt, named("--price", "the cost of " + std::to_string(*plan.run.draws) +
                                                   " draws passes what 64 bits of cents hold")};
    }
    if (plan.run.draws &&
        *plan.run.draws > std::numeric_limits<std::int64_t>::max() / plan.tickets.count) {
        return {std::nullopt, named("--draws", groupedNumber(*plan.run.draws) + " draws of " +
                                                   groupedNumber(plan.tickets.count) +
                                                   " tickets pass what 64-bit counts hold")};
    }
    if (arguments.cycle && philox)
        return {std::nullopt,
                "--cycle: the draw cycle is the program generator's; philox has none"};
    if (arguments.cycle && (!isProgramGame(plan.tickets.game) || plan.tickets.count != 1))
        return {std::nullopt, "--cycle: only for the game 6/46 with one ticket"};
    plan.report.cycle = arguments.cycle;
    return {std::move(plan), {}};
}

}  // namespace zelkpick
