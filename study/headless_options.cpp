/*
 * Turns the option texts into a HeadlessPlan or into the first error found. planHeadless leads: it
 * reads the generator and its seed, then the game, then the tickets, which depend on both, and
 * after them the draws, runs, report files and money. Checks that weigh several options against
 * each other come once their parts are known. The readers fill the plan in place and return an
 * error text, empty when all went well; on an error the half-filled plan is dropped.
 */
#include "study/headless_options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "console/clock_random.h"
#include "game/input_text.h"
#include "report/report_format.h"
#include "study/plot_format.h"

namespace zelkpick {

namespace {

std::string named(const char* option, const std::string& error) {
    return std::string(option) + ": " + error;
}

// --draws-per-week: 0.001 to 1000 in thousandths, in the number syntax of the counts.
OptionValue<double> parseDrawsPerWeek(std::string_view text) {
    const std::string needed = "a number from 0.001 to 1000 is needed (0.5 for a draw a fortnight)";
    if (text.empty()) return {std::nullopt, "is empty: " + needed};
    const OptionValue<double> real = parseReal(text);
    if (!real.value) return {std::nullopt, real.error + ": " + needed};
    // The checks work in thousandths, where a valid pace is a whole number: 0.5 becomes 500.
    const double thousandths = *real.value * 1000;
    // Written as a negation so that a NaN, which fails both comparisons, is refused too.
    if (!(thousandths >= 1 && thousandths <= 1e6))
        return {std::nullopt, quotedInput(text) + " is out of range: " + needed};
    // The multiplication can miss a whole number by a rounding error, so the tolerance grows with
    // the value. 1.2345 gives 1234.5, half a unit off, and is refused.
    if (std::abs(thousandths - std::round(thousandths)) > 1e-9 * thousandths)
        return {std::nullopt, quotedInput(text) + " has more than three decimals: " + needed};
    // Dividing the rounded count gives the double nearest to the decimal that was typed.
    return {std::round(thousandths) / 1000, {}};
}

// --prize TIER=AMOUNT, each tier once.
std::string readPrizes(const std::vector<std::string>& prizes, const Game& game,
                       MoneyOptions& money) {
    // Marks the tiers already named. The amounts cannot show this, because their slots start at 0.
    std::vector<bool> given(static_cast<std::size_t>(tierCount(game)), false);
    for (const std::string& prize : prizes) {
        // The first equals sign divides the text: "5+1=250" gives the tier "5+1" and the amount
        // "250".
        const std::size_t equals = prize.find('=');
        if (equals == std::string::npos)
            return quotedInput(prize) + " is not of the form TIER=AMOUNT, e.g. 5+1=250";
        const TierParse tier = parseTier(game, std::string_view(prize).substr(0, equals));
        if (!tier.tier) return tier.error;
        const OptionValue<std::int64_t> cents = parseCents(prize.substr(equals + 1));
        if (!cents.value) return cents.error;
        // The table is made at the first prize that reads well, so without --prize it is left as
        // it was; once made, tiers not named stay at 0.
        if (money.prizeCents.empty())
            money.prizeCents.assign(static_cast<std::size_t>(tierCount(game)), 0);
        const auto slot = static_cast<std::size_t>(*tier.tier);
        if (given[slot]) return "the tier " + tierText(game, *tier.tier) + " is given twice";
        given[slot] = true;
        money.prizeCents[slot] = *cents.value;
    }
    return {};
}

// Sets only what was given, so an absent option leaves the default in MoneyOptions. The prizes
// need the game, whose tiers size the table.
std::string readMoney(const HeadlessArguments& arguments, const Game& game, MoneyOptions& money) {
    if (arguments.price) {
        const OptionValue<std::int64_t> price = parseCents(*arguments.price);
        if (!price.value) return named("--price", price.error);
        money.priceCents = price.value;
    }
    if (auto error = readPrizes(arguments.prizes, game, money); !error.empty())
        return named("--prize", error);
    if (arguments.drawsPerWeek) {
        const OptionValue<double> pace = parseDrawsPerWeek(*arguments.drawsPerWeek);
        if (!pace.value) return named("--draws-per-week", pace.error);
        money.drawsPerWeek = *pace.value;
    }
    if (arguments.interest) {
        // A percentage with two decimals has the form of an amount in cents, so the same parser
        // serves: 3.5 gives 350 hundredths of a percent, and the limit of 1000% is 100000.
        const OptionValue<std::int64_t> rate = parseCents(*arguments.interest);
        if (!rate.value) return named("--interest", rate.error);
        if (*rate.value > 100000)
            return named("--interest",
                         quotedInput(*arguments.interest) +
                             " is more than 1000% a year: a rate from 0 to 1000 is needed");
        money.interestHundredths = *rate.value;
    }
    return {};
}

// Tickets from --picks come first, then those of the file, then the quick picks. All go into the
// same set, so its count runs on from one source to the next.
std::string readTickets(const HeadlessArguments& arguments, std::uint64_t seedBits,
                        TicketSet& tickets, std::int64_t& quickPicks) {
    for (const std::string& picks : arguments.picks) {
        if (auto error = addTicket(tickets, picks); !error.empty()) return named("--picks", error);
    }
    if (arguments.ticketsFile) {
        if (auto error = addTicketsFile(tickets, *arguments.ticketsFile); !error.empty())
            return named("--tickets", error);
    }
    if (arguments.quickPicks) {
        // The quick picks may only fill the room that the other tickets left, which is why they
        // are read last.
        const auto count = parseWhole(*arguments.quickPicks, 1, mostTickets - tickets.count);
        if (!count.value) return named("--quick-picks", count.error);
        // The quick picks are made from the seed, so readGenerator must have run before this.
        addQuickPicks(tickets, *count.value, seedBits);
        quickPicks = *count.value;
    }
    if (tickets.count == 0) return named("--tickets", "the file holds no ticket");
    return {};
}

// --generator and the seed it takes.
std::string readGenerator(const HeadlessArguments& arguments, HeadlessPlan& plan) {
    // Without --generator the first entry of generators() is taken, so that list must not be
    // empty.
    const std::string name = arguments.generator.value_or(std::string(generators().front().name));
    const GeneratorEntry* generator = generatorNamed(name);
    if (generator == nullptr)
        return named("--generator", quotedInput(name) + " is not a generator: " + generatorNames());
    plan.study.generator = generator;
    // Each generator reads the seed in its own syntax and hands it back as the bits that the plan
    // carries.
    if (arguments.seed) {
        const SeedParse seed = generator->parseSeed(*arguments.seed);
        if (!seed.seed) return named("--seed", seed.error);
        plan.study.seed = *seed.seed;
        return {};
    }
    // With no seed given, the generator gets both the time of day and the fresh seed to make its
    // own from. seedChosen is set on this path alone, so a seed that was typed leaves it at its
    // default.
    plan.study.seed = generator->unseeded({secondsSinceMidnight(), arguments.freshSeed});
    plan.report.seedChosen = generator->seedShownWhenChosen;
    return {};
}

// The first generator that has a draw cycle, or draws with the literal loop.
const GeneratorEntry* generatorWith(bool (*has)(const GeneratorEntry&)) {
    // The test is a plain function pointer, so the lambdas passed in cannot capture anything. The
    // result is null when no entry passes.
    for (const GeneratorEntry& entry : generators()) {
        if (has(entry)) return &entry;
    }
    return nullptr;
}

// --engine literal and --cycle, for the generators that have them.
std::string readGeneratorParts(const HeadlessArguments& arguments, const GeneratorEntry& generator,
                               const TicketSet& tickets) {
    if (arguments.literalEngine && !generator.literalEngine) {
        // The message names the generator that does have the engine, so this rests on generators()
        // holding at least one such entry.
        const GeneratorEntry* owner =
            generatorWith([](const GeneratorEntry& entry) { return entry.literalEngine; });
        return "--engine: literal is an engine of " + std::string(owner->called) +
               "; --generator " + std::string(generator.name) +
               " has its own, so they do not go together";
    }
    if (!arguments.cycle) return {};
    if (!generator.cycle) {
        const GeneratorEntry* owner =
            generatorWith([](const GeneratorEntry& entry) { return entry.cycle.has_value(); });
        return "--cycle: the draw cycle is " + std::string(owner->called) + "'s; " +
               std::string(generator.name) + " has none";
    }
    // Whether the cycle fits depends on the tickets, so with --cycle this must be called after
    // they have all been read.
    if (!generator.cycle->fits(tickets))
        return named("--cycle", std::string(generator.cycle->fitsText));
    return {};
}

}  // namespace

// A file the report writes: in a folder that is there.
std::string readOutputFile(const std::string& path) {
    // A bare name such as "out.csv" has an empty parent path and passes without a folder test.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    // The form with an error code does not throw: a folder that cannot be examined gives false and
    // is reported as not there. The file itself is neither opened nor created here.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        return "cannot write " + quotedInput(path) + ": the folder " +
               escapedInput(folder.string()) + " is not there";
    return {};
}

// --plot: a PNG or SVG file in a folder that is there.
std::string readPlot(const std::string& path) {
    if (!plotFormat(path)) return quotedInput(path) + " is not a .png or .svg file name";
    return readOutputFile(path);
}

std::string readReportFiles(const std::optional<std::string>& saveTickets,
                            const std::optional<std::string>& csvTickets,
                            const std::optional<std::string>& csvWaits) {
    // The table pairs each option's name with a pointer to its value, so the texts are not copied
    // and the error can name the option at fault.
    const std::pair<const char*, const std::optional<std::string>*> files[] = {
        {"--save-tickets", &saveTickets},
        {"--csv-tickets", &csvTickets},
        {"--csv-waits", &csvWaits}};
    for (const auto& [option, path] : files) {
        if (!*path) continue;
        if (auto error = readOutputFile(**path); !error.empty()) return named(option, error);
    }
    return {};
}

// Three outcomes: no option gives neither value nor error, a good seed gives a value, and a bad
// one gives an error. A caller must look at the error to tell the first from the last.
OptionValue<double> parseSeedOption(const std::optional<std::string>& text) {
    if (!text) return {};
    OptionValue<double> seed = parseSeedReal(*text);
    if (!seed.value) seed.error = named("--seed", seed.error);
    return seed;
}

HeadlessPlanParse planHeadless(const HeadlessArguments& arguments) {
    HeadlessPlan plan;
    if (auto error = readGenerator(arguments, plan); !error.empty()) return {std::nullopt, error};
    // Answers a literal engine that the generator lacks before any ticket file is read. The ticket
    // set is still empty here, which does no harm because that branch returns before the cycle
    // looks at it.
    if (arguments.literalEngine && !plan.study.generator->literalEngine)
        return {std::nullopt, readGeneratorParts(arguments, *plan.study.generator, plan.tickets)};
    if (arguments.game) {
        const GameParse game = parseGame(*arguments.game);
        if (!game.game) return {std::nullopt, named("--game", game.error)};
        // The game must be in the ticket set before tickets are added to it; readMoney later takes
        // the tiers from it.
        plan.tickets.game = *game.game;
    }
    if (auto error = readTickets(arguments, plan.study.seed, plan.tickets, plan.quickPicks);
        !error.empty()) {
        return {std::nullopt, error};
    }
    if (arguments.draws) {
        const auto draws =
            parseWhole(*arguments.draws, 1, std::numeric_limits<std::int64_t>::max());
        if (!draws.value) return {std::nullopt, named("--draws", draws.error)};
        plan.study.draws = draws.value;
    }
    if (arguments.runs) {
        if (arguments.draws)
            return {std::nullopt,
                    "--runs: each run goes to a jackpot, so --draws does not go with it"};
        const auto runs = parseWhole(*arguments.runs, 1, mostRuns);
        if (!runs.value) return {std::nullopt, named("--runs", runs.error)};
        plan.study.runs = runs.value;
        plan.report.runs = runs.value;
    }
    if (arguments.plot) {
        if (auto error = readPlot(*arguments.plot); !error.empty())
            return {std::nullopt, named("--plot", error)};
        plan.report.plot = arguments.plot;
    }
    plan.report.charts = !arguments.noChart;
    plan.report.lists = !arguments.noLists;
    if (auto error =
            readReportFiles(arguments.saveTickets, arguments.csvTickets, arguments.csvWaits);
        !error.empty())
        return {std::nullopt, error};
    plan.report.saveTickets = arguments.saveTickets;
    plan.report.csvTickets = arguments.csvTickets;
    plan.report.csvWaits = arguments.csvWaits;
    if (auto error = readMoney(arguments, plan.tickets.game, plan.report.money); !error.empty())
        return {std::nullopt, error};
    const MoneyOptions& money = plan.report.money;
    // An empty product means that the cost does not fit: 200 cents for 10 tickets over 10^16 draws
    // would be 2 * 10^19, above the largest 64-bit value of about 9.2 * 10^18.
    if (money.priceCents && plan.study.draws &&
        !multiplyCents(multiplyCents(money.priceCents, plan.tickets.count), plan.study.draws)) {
        return {std::nullopt, named("--price", "the cost of " + std::to_string(*plan.study.draws) +
                                                   " draws passes what 64 bits of cents hold")};
    }
    // Divides instead of multiplying, because the product itself could overflow. With 10 tickets
    // the most draws allowed are 922337203685477580. readTickets has made sure that the count is
    // not 0.
    if (plan.study.draws &&
        *plan.study.draws > std::numeric_limits<std::int64_t>::max() / plan.tickets.count) {
        return {std::nullopt, named("--draws", groupedNumber(*plan.study.draws) + " draws of " +
                                                   groupedNumber(plan.tickets.count) +
                                                   " tickets pass what 64-bit counts hold")};
    }
    // Called again now that the tickets are complete, this time for the test of the cycle.
    if (auto error = readGeneratorParts(arguments, *plan.study.generator, plan.tickets);
        !error.empty())
        return {std::nullopt, error};
    plan.study.cycle = arguments.cycle;
    if (auto error = readPieceOptions(arguments, plan); !error.empty())
        return {std::nullopt, error};
    // waitsOfDraws is not set by any step above readPieceOptions, so this test has to follow that
    // call.
    if (plan.report.csvWaits && !plan.report.runs && !plan.report.waitsOfDraws)
        return {std::nullopt, "--csv-waits: the waits are those of --runs N or --waits: give one"};
    return {std::move(plan), {}};
}

}  // namespace zelkpick
