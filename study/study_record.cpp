/*
 * Turns a study's result into the figures its reports print: chances and expected counts, money
 * spent and won, and the spread of waits. studyRecord fills one StudyRecord in three passes that
 * share it; addOdds goes first because addMoney and addWaits both read the odds it stores. Figures
 * that need an input the study lacks, such as a price, stay empty optionals. TicketOddsTable reads
 * a finished record to give each ticket its own odds, reckoned at the first request for a shape
 * and then kept.
 */
#include "study/study_record.h"

#include <algorithm>
#include <cmath>

#include "game/match_probability.h"

namespace zelkpick {

namespace {

// A year counts as 52 weeks: at 3 draws a week, 312 draws make 312 / 156 = 2 years.
double yearsOfDraws(double draws, double drawsPerWeek) {
    return draws / (52 * drawsPerWeek);
}

// Cents a ticket wins in a draw on average. Tiers past the end of prizeCents add nothing, while
// probability must reach at least as far as the prizes: prizes {0, 500} with chances {0.9, 0.1}
// give 50.
double expectedWon(const std::vector<double>& probability, const MoneyOptions& money) {
    double cents = 0;
    for (std::size_t t = 0; t < money.prizeCents.size(); ++t)
        cents += probability[t] * static_cast<double>(money.prizeCents[t]);
    return cents;
}

// The jackpot prize at which what a ticket wins by the odds equals its price, the other
// prizes as given.
std::optional<double> breakEvenJackpot(const std::vector<double>& probability,
                                       const MoneyOptions& money, int jackpot) {
    const auto top = static_cast<std::size_t>(jackpot);
    if (!money.priceCents || !(probability[top] > 0)) return std::nullopt;
    double others = expectedWon(probability, money);
    // The jackpot's own prize comes out of the sum, as it is the unknown here. At a price of 200
    // cents, with 50 from the other prizes and a chance of 0.001, the answer is 150 / 0.001 =
    // 150000 cents.
    if (top < money.prizeCents.size())
        others -= probability[top] * static_cast<double>(money.prizeCents[top]);
    return (static_cast<double>(*money.priceCents) - others) / probability[top];
}

void addOdds(StudyRecord& record) {
    const TicketSet& tickets = *record.tickets;
    const GameTally& tally = record.result.tally;
    record.odds = gameOdds(tickets);
    const double checks = static_cast<double>(tally.draws * tickets.count);
    for (const double p : record.odds.probability)
        record.expected.push_back(checks * p);
    // Several tickets meet the same drawn numbers, so their tiers in one draw depend on each
    // other, while Pearson's test needs independent observations.
    record.fitTested = tickets.count == 1;
    if (record.fitTested) {
        const std::vector<std::uint64_t> observed(tally.tiers.begin(), tally.tiers.end());
        record.fit = pearsonFit(observed, record.expected);
    }
    const StudyResult& result = record.result;
    record.drawsPerSecond =
        result.seconds > 0 ? static_cast<double>(tally.draws) / result.seconds : 0.0;
    if (const auto& jackpot = record.odds.jackpot; jackpot && *jackpot > 0) {
        const double p = *jackpot;
        record.meanDrawsToJackpot = record.odds.meanWait;
        // 1 - (1 - p)^draws, written so that a tiny p keeps its digits: a million draws at p =
        // 0.000001 give about 0.632.
        record.jackpotWithin = -std::expm1(static_cast<double>(tally.draws) * std::log1p(-p));
    }
    if (isProgramGame(tickets.game) && tickets.count == 1) {
        const std::uint8_t* picks = tickets.ticket(0);
        const MatchOdds odds =
            matchOdds({picks[0], picks[1], picks[2], picks[3], picks[4], picks[5]});
        record.six = SixFigures{meanDrawsToSix(odds), sixWithin(odds, tally.draws)};
    }
    const double drawsPerWeek = static_cast<double>(record.options.money.drawsPerWeek);
    record.years = yearsOfDraws(static_cast<double>(tally.draws), drawsPerWeek);
    if (record.meanDrawsToJackpot)
        record.meanYearsToJackpot = yearsOfDraws(*record.meanDrawsToJackpot, drawsPerWeek);
    if (result.generator->pastCycle) record.pastCycle = result.generator->pastCycle(tickets, tally);
}

void addMoney(StudyRecord& record) {
    const TicketSet& tickets = *record.tickets;
    const GameTally& tally = record.result.tally;
    const MoneyOptions& money = record.options.money;
    record.money = moneyFigures(money, tickets.count, tally.draws, tally.tiers);
    const MoneyFigures& m = record.money;
    const double expectedCents = expectedWon(record.odds.probability, money);
    record.expectedWonCents = expectedCents;
    const double checks = static_cast<double>(tally.draws * tickets.count);
    // Cents over checks, then over 100 for whole units: 50000 cents won in 1000 checks is 0.5.
    if (m.won && checks > 0) record.wonPerDraw = static_cast<double>(*m.won) / checks / 100;
    if (money.priceCents) {
        if (m.won && m.spent && *m.spent > 0)
            record.returnPerSpent = static_cast<double>(*m.won) / static_cast<double>(*m.spent);
        record.expectedReturn = expectedCents / static_cast<double>(*money.priceCents);
        record.expectedValueCents = expectedCents - static_cast<double>(*money.priceCents);
        record.breakEvenJackpotCents =
            breakEvenJackpot(record.odds.probability, money, jackpotTier(tickets.game));
    }
    if (!money.priceCents && money.prizeCents.empty()) return;
    record.moneyTrace.push_back({0, 0, 0});
    for (const TallyPoint& point : record.result.trace) {
        const std::optional<std::int64_t> spent =
            money.priceCents
                ? multiplyCents(multiplyCents(money.priceCents, tickets.count), point.draws)
                : std::optional<std::int64_t>(0);
        std::optional<std::int64_t> won = 0;
        for (std::size_t t = 0; t < money.prizeCents.size(); ++t)
            won = addCents(won, multiplyCents(money.prizeCents[t], point.tiers[t]));
        // Ending here, rather than skipping the point, keeps the trace an unbroken run from its
        // start.
        if (!spent || !won) break;  // past what 64 bits of cents hold
        record.moneyTrace.push_back({static_cast<std::uint64_t>(point.draws), *spent, *won});
    }
}

void addWaits(StudyRecord& record) {
    const StudyResult& result = record.result;
    record.markedDraws = static_cast<std::uint64_t>(result.tally.draws);
    if (!result.waits.empty()) {
        record.waits = summarizeWaits(result.waits);
        // The median can fall between two waits: for waits of 2 and 3 it is 2.5, and llround takes
        // halves away from zero, so 3 is marked.
        if (record.options.runs)
            record.markedDraws = static_cast<std::uint64_t>(std::llround(record.waits->median));
        const auto& jackpot = record.odds.jackpot;
        // The histogram and the law both divide by terms that vanish at a zero chance, so they
        // need p above 0.
        if (jackpot && *jackpot > 0) {
            record.waitHistogram =
                waitHistogram(result.waits, *jackpot, waitBinCount(result.waits.size()));
            record.waitLaw = geometricWaitLaw(*jackpot);
        }
        record.meanWaitYears = yearsOfDraws(record.waits->mean,
                                            static_cast<double>(record.options.money.drawsPerWeek));
    }
    if (result.cycle) record.cycleMeanWait = meanWait(*result.cycle);
}

}  // namespace

// The record keeps the address of tickets, not a copy, so the set must outlive it. Once the result
// is moved in, it is read through record.result alone.
StudyRecord studyRecord(StudyResult result, const TicketSet& tickets,
                        const ReportOptions& options) {
    StudyRecord record;
    record.tickets = &tickets;
    record.options = options;
    record.result = std::move(result);
    const GeneratorEntry& generator = *record.result.generator;
    record.seedText = generator.seedText(record.result.seed);
    record.defaultGenerator = &generator == &generators().front();
    addOdds(record);
    addMoney(record);
    addWaits(record);
    return record;
}

// Returns a reference into byShape_. It stays good while more shapes are added, since std::map
// does not move its nodes, and ends with the table.
const TicketFigures& TicketOddsTable::of(std::int64_t index) {
    const TicketSet& tickets = *record_.tickets;
    const std::uint8_t* numbers = tickets.ticket(index);
    // The shape: how many times each main number stands on the ticket, largest first.
    std::vector<int> shape;
    // Without repeats the shape stays empty, and all the tickets share that one key.
    if (tickets.repeats) {
        std::map<int, int> times;
        for (int i = 0; i < tickets.game.mainCount; ++i)
            ++times[numbers[i]];
        for (const auto& [number, count] : times)
            shape.push_back(count);
        // Sorting through reverse iterators puts the largest count first, so the numbers 7 7 7 3 3
        // 9 and 1 4 4 8 8 8 both get the shape {3, 2, 1}.
        std::sort(shape.rbegin(), shape.rend());
    }
    const auto known = byShape_.find(shape);
    if (known != byShape_.end()) return known->second;
    const MoneyOptions& money = record_.options.money;
    TicketFigures figures;
    figures.probability = record_.odds.probability;
    // Tickets of distinct numbers all have the mean odds; only a repeated number changes them.
    if (tickets.repeats) {
        TicketSet one{tickets.game, 1, {}, true};
        one.numbers.assign(numbers, numbers + tickets.width());
        figures.probability = gameOdds(one).probability;
    }
    figures.jackpot = figures.probability[static_cast<std::size_t>(jackpotTier(tickets.game))];
    figures.expectedWonCents = expectedWon(figures.probability, money);
    if (money.priceCents)
        figures.expectedValueCents =
            figures.expectedWonCents - static_cast<double>(*money.priceCents);
    return byShape_.emplace(std::move(shape), std::move(figures)).first->second;
}

}  // namespace zelkpick
