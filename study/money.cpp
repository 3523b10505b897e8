#include "study/money.h"

#include <algorithm>

#include "report/report_format.h"

namespace zelkpick {

std::optional<std::int64_t> addCents(std::optional<std::int64_t> a, std::optional<std::int64_t> b) {
    std::int64_t sum = 0;
    if (!a || !b || __builtin_add_overflow(*a, *b, &sum)) return std::nullopt;
    return sum;
}

std::optional<std::int64_t> multiplyCents(std::optional<std::int64_t> a,
                                          std::optional<std::int64_t> b) {
    std::int64_t product = 0;
    if (!a || !b || __builtin_mul_overflow(*a, *b, &product)) return std::nullopt;
    return product;
}

std::optional<std::int64_t> savingsBalance(std::int64_t centsPerDraw, std::int64_t draws,
                                           std::int64_t drawsPerWeek,
                                           std::int64_t interestHundredths) {
    const std::int64_t weeks = draws / drawsPerWeek;
    // A last week cut short pays in its draws and earns nothing: it has no end in the run.
    const std::optional<std::int64_t> lastWeek = multiplyCents(centsPerDraw, draws % drawsPerWeek);
    const std::optional<std::int64_t> weekly = multiplyCents(centsPerDraw, drawsPerWeek);
    if (weeks == 0) return lastWeek;
    if (interestHundredths == 0 || weekly == 0)
        return addCents(multiplyCents(weekly, weeks), lastWeek);
    if (!weekly) return std::nullopt;
    // 52 weeks of a yearly rate in hundredths of a percent.
    constexpr std::int64_t weeklyDivisor = 52 * 10000;
    // While a week's balance times the rate stays below the divisor the interest rounds down to
    // nothing, so those weeks only add their payments: they are taken in one step. After them
    // the balance grows by at least rate / divisor a week and passes 64 bits within some
    // 16 million weeks at the smallest rate, so the weeks left are few whatever the draws.
    const std::int64_t quietWeeks =
        std::min(weeks, (weeklyDivisor - 1) / interestHundredths / *weekly);
    std::optional<std::int64_t> balance = multiplyCents(weekly, quietWeeks);
    for (std::int64_t week = quietWeeks; week < weeks && balance; ++week) {
        balance = addCents(balance, weekly);
        if (!balance) break;
        // The interest rounded down, without forming balance x rate.
        const std::int64_t interest =
            (*balance / weeklyDivisor) * interestHundredths +
            (*balance % weeklyDivisor) * interestHundredths / weeklyDivisor;
        balance = addCents(balance, interest);
    }
    return addCents(balance, lastWeek);
}

MoneyFigures moneyFigures(const MoneyOptions& money, std::int64_t tickets, std::int64_t draws,
                          const std::vector<std::int64_t>& tiers) {
    MoneyFigures figures;
    figures.won = 0;
    for (std::size_t tier = 0; tier < tiers.size(); ++tier) {
        const std::int64_t prize = tier < money.prizeCents.size() ? money.prizeCents[tier] : 0;
        const auto won = multiplyCents(tiers[tier], prize);
        figures.wonByTier.push_back(won);
        figures.won = addCents(figures.won, won);
    }
    if (!money.priceCents) return figures;
    const auto perDraw = multiplyCents(money.priceCents, tickets);
    figures.spent = multiplyCents(perDraw, draws);
    if (figures.won && figures.spent) figures.net = *figures.won - *figures.spent;
    if (perDraw) {
        figures.savings =
            savingsBalance(*perDraw, draws, money.drawsPerWeek, money.interestHundredths);
    }
    return figures;
}

std::string centsText(std::int64_t cents) {
    const bool negative = cents < 0;
    // The magnitude as unsigned, so that the smallest value has one too.
    const std::uint64_t size =
        negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const std::uint64_t hundredths = size % 100;
    std::string text = groupedNumber(static_cast<std::int64_t>(size / 100)) + "." +
                       static_cast<char>('0' + hundredths / 10) +
                       static_cast<char>('0' + hundredths % 10);
    return negative ? "-" + text : text;
}

}  // namespace zelkpick
