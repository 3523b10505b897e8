#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelkpick {

// The money options, in cents; what the tickets cost and what each tier pays.
struct MoneyOptions {
    std::optional<std::int64_t> priceCents;  // a ticket, a draw
    std::vector<std::int64_t> prizeCents;    // by tier index; empty: no prize given
    double drawsPerWeek = 2;  // from 0.001 to 1000, in thousandths: 0.5 is a draw a fortnight
    std::int64_t interestHundredths = 0;  // a year, in hundredths of a percent
};

// Exact sums of cents; absent where a sum passes what 64 bits hold.
struct MoneyFigures {
    std::optional<std::int64_t> spent;  // with a price only
    std::optional<std::int64_t> won;
    std::vector<std::optional<std::int64_t>> wonByTier;
    std::optional<std::int64_t> net;      // with a price only
    std::optional<std::int64_t> savings;  // the spent money paid into savings, with interest
};

std::optional<std::int64_t> addCents(std::optional<std::int64_t> a, std::optional<std::int64_t> b);
std::optional<std::int64_t> multiplyCents(std::optional<std::int64_t> a,
                                          std::optional<std::int64_t> b);

// What the same payments would have grown to in a savings account. The play is cut into spells:
// the fewest whole weeks that hold a whole number of draws (one week at 2 draws a week, two at
// 0.5, two at 1.5). Each spell's draws' payment is paid in at its start, and at each week's end
// one fifty-second of the yearly interest is added, rounded down to a cent. A last spell with
// fewer draws pays in its draws and earns no interest.
std::optional<std::int64_t> savingsBalance(std::int64_t centsPerDraw, std::int64_t draws,
                                           double drawsPerWeek, std::int64_t interestHundredths);

MoneyFigures moneyFigures(const MoneyOptions& money, std::int64_t tickets, std::int64_t draws,
                          const std::vector<std::int64_t>& tiers);

// Cents as an amount with thousands separators: -123456 is "-1,234.56".
std::string centsText(std::int64_t cents);

}  // namespace zelkpick
