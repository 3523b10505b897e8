#include "study/money.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
                                           double drawsPerWeek, std::int64_t interestHundredths) {
    // The pace in thousandths of a draw a week, exact: a spell of spellWeeks weeks holds
    // spellDraws draws.
    constexpr std::int64_t thousand = 1000;
    const auto thousandths = static_cast<std::int64_t>(std::llround(drawsPerWeek * thousand));
    const std::int64_t common = std::gcd(thousandths, thousand);
    const std::int64_t spellDraws = thousandths / common;
    const std::int64_t spellWeeks = thousand / common;
    const std::int64_t spells = draws / spellDraws;
    // A last spell cut short pays in its draws and earns nothing: it has no end in the run.
    const std::optional<std::int64_t> lastSpell = multiplyCents(centsPerDraw, draws % spellDraws);
    const std::optional<std::int64_t> payment = multiplyCents(centsPerDraw, spellDraws);
    if (spells == 0) return lastSpell;
    if (interestHundredths == 0 || payment == 0)
        return addCents(multiplyCents(payment, spells), lastSpell);
    if (!payment) return std::nullopt;
    // 52 weeks of a yearly rate in hundredths of a percent.
    constexpr std::int64_t weeklyDivisor = 52 * 10000;
    // While the balance times the rate stays below the divisor the interest rounds down to
    // nothing, so those spells only add their payments: they are taken in one step. After them
    // the balance grows by at least rate / divisor a week and passes 64 bits within some
    // 16 million weeks at the smallest rate, so the weeks left are few whatever the draws.
    const std::int64_t quietSpells =
        std::min(spells, (weeklyDivisor - 1) / interestHundredths / *payment);
    std::optional<std::int64_t> balance = multiplyCents(payment, quietSpells);
    for (std::int64_t spell = quietSpells; spell < spells && balance; ++spell) {
        balance = addCents(balance, payment);
        for (std::int64_t week = 0; week < spellWeeks && balance; ++week) {
            // The interest rounded down, without forming balance x rate.
            const std::int64_t interest =
                (*balance / weeklyDivisor) * interestHundredths +
                (*balance % weeklyDivisor) * interestHundredths / weeklyDivisor;
            balance = addCents(balance, interest);
        }
    }
    return addCents(balance, lastSpell);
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
