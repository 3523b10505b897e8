/*
 * Checks the game odds against a count of every draw, and the money arithmetic and option parsing
 * against worked tables. The money cases take integer cents up to the limits of 64 bits, where a
 * result that does not fit has to come back as std::nullopt instead of wrapping. Savings are
 * checked twice: by fixed balances, then against a slow week-by-week loop that spells out the
 * rule. The parsing tables pair a text with its value or with no value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/game.h"
#include "game/game_odds.h"
#include "study/money.h"
#include "study/option_values.h"

namespace zelkpick {
namespace {

// Every draw of a small game, counted: the tiers' share must be the hypergeometric odds.
TEST(TierProbabilities, AgreeWithCountingEveryDrawOfASmallGame) {
    // Three numbers of 8 and two extras of 5 make 56 * 10 = 560 draws, few enough to list.
    const Game game{3, 8, 2, 5};
    // Bit n stands for number n, so bit 0 stays clear. The loops step by 2 for the same reason: an
    // odd mask would hold a number 0.
    const unsigned ticketMain = 0b111u << 1;  // 1, 2, 3
    const unsigned ticketExtra = 0b11u << 2;  // 2, 3
    std::vector<double> ways(static_cast<std::size_t>(tierCount(game)), 0);
    double all = 0;
    for (unsigned main = 0; main < (1u << 9); main += 2) {
        if (__builtin_popcount(main) != 3) continue;
        for (unsigned extra = 0; extra < (1u << 6); extra += 2) {
            if (__builtin_popcount(extra) != 2) continue;
            const int tier = tierIndex(game, __builtin_popcount(main & ticketMain),
                                       __builtin_popcount(extra & ticketExtra));
            ++ways[static_cast<std::size_t>(tier)];
            ++all;
        }
    }
    const std::vector<double> probability = tierProbabilities(game);
    for (std::size_t t = 0; t < ways.size(); ++t)
        EXPECT_NEAR(probability[t], ways[t] / all, 1e-15) << t;

    // The program's game: a repeating ticket by its own odds; distinct tickets share a jackpot
    // chance that adds up.
    TicketSet sevens;
    ASSERT_EQ(addTicket(sevens, "7,7,7,7,7,7"), "");
    // A draw has six different numbers of 46, so it holds the 7 with chance 6/46, and then all six
    // picks match at once.
    EXPECT_NEAR(gameOdds(sevens).probability[6], 6.0 / 46, 1e-15);
    TicketSet two;
    two.game = {6, 49, 0, 0};
    ASSERT_EQ(addTicket(two, "1,2,3,4,5,6"), "");
    ASSERT_EQ(addTicket(two, "6,5,4,3,2,1"), "");
    ASSERT_EQ(addTicket(two, "1,2,3,4,5,7"), "");
    // The second ticket is the first in another order, so the three tickets cover two of the
    // 13,983,816 possible draws, not three.
    EXPECT_NEAR(*gameOdds(two).jackpot, 2 / 13983816.0, 1e-20);
}

TEST(Money, SumsCentsExactlyAndRefusesWhatOverflows) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(centsText(0), "0.00");
    EXPECT_EQ(centsText(-123456), "-1,234.56");
    EXPECT_EQ(centsText(std::numeric_limits<std::int64_t>::min()), "-92,233,720,368,547,758.08");
    // The largest value is odd, 2^63 - 1, so its half rounded down and doubled falls one short of
    // it. One more in the half gives 2^63, just past the range.
    EXPECT_EQ(multiplyCents(most / 2, 2), most - 1);
    EXPECT_EQ(multiplyCents(most / 2 + 1, 2), std::nullopt);
    EXPECT_EQ(addCents(most, 1), std::nullopt);

    MoneyOptions money;
    money.priceCents = 250;
    money.prizeCents = {0, 0, 100, 5000};  // tiers 0 to 3 of a game 3 of N
    // The counts are of tickets, not draws: 3000 + 900 + 90 + 10 = 4 * 1000.
    const MoneyFigures figures = moneyFigures(money, 4, 1000, {3000, 900, 90, 10});
    EXPECT_EQ(figures.spent, 1'000'000);  // 4 tickets, 1000 draws, 2.50
    EXPECT_EQ(figures.won, 90 * 100 + 10 * 5000);
    EXPECT_EQ(figures.net, 59'000 - 1'000'000);
    EXPECT_EQ(figures.savings, 1'000'000);  // no interest
    money.prizeCents[3] = most;
    EXPECT_EQ(moneyFigures(money, 4, 1000, {3000, 900, 90, 10}).won, std::nullopt);
    EXPECT_EQ(moneyFigures(money, 4, 1000, {3000, 900, 90, 10}).net, std::nullopt);

    // The rate is in hundredths of a percent a year, so 520 is 5.2%.
    struct Saving {
        std::int64_t perDraw, draws;
        double perWeek;
        std::int64_t hundredths;
        std::optional<std::int64_t> balance;
    };
    // At 1.5 draws a week the payments go in three at a time and earn two weeks: 300 -> 303 ->
    // 306.03. A fourth draw adds 100 without interest and gives 406.03.
    const Saving savings[] = {
        {100, 4, 2, 0, 400},
        // 5.2% a year is 0.1% a week: 200 -> 200.2 -> 400.2 -> 400.6002, rounded down.
        {10000, 4, 2, 520, 40060},
        {10000, 3, 2, 520, 30020},     // the last week pays in one draw and has no week's end
        {200, 103, 1000, 300, 20600},  // a part of one week only
        {100, 1'000'000'000, 2, 1000, std::nullopt},
        // Many weeks cost no more than the balance's way to 64 bits.
        {0, 1'000'000'000'000, 1, 100, 0},
        {1, std::numeric_limits<std::int64_t>::max(), 1, 1, std::nullopt},
        // A draw a fortnight at 1% a week: each draw's payment earns two weeks before the next.
        // 100 -> 101 -> 102.01; 202.01 -> 204.03 -> 206.07, each rounded down.
        {10000, 2, 0.5, 5200, 20607},
        {10000, 3, 1.5, 5200, 30603},  // three draws in two weeks
        {10000, 4, 1.5, 5200, 40603},  // and a last spell of one draw, with no end
        {100, 1, 0.001, 0, 100},
    };
    for (const Saving& s : savings)
        EXPECT_EQ(savingsBalance(s.perDraw, s.draws, s.perWeek, s.hundredths), s.balance)
            << s.draws;

    // The rule week by week, for the weeks whose interest rounds down to nothing too.
    const auto weekByWeek = [](std::int64_t perDraw, std::int64_t draws, std::int64_t perWeek,
                               std::int64_t hundredths) {
        // A turn pays in one week's draws, then adds interest if the week was full: five draws at
        // 3 a week go in as 3 with interest and 2 without. Multiplying before dividing means
        // rounding down once a week, and a product that overflows ends the loop with no value.
        std::optional<std::int64_t> balance = 0;
        for (std::int64_t left = draws; left > 0 && balance; left -= perWeek) {
            balance = addCents(balance, perDraw * std::min(left, perWeek));
            if (balance && left >= perWeek) {
                const auto grown = multiplyCents(balance, hundredths);
                balance = grown ? addCents(balance, *grown / (52 * 10000)) : std::nullopt;
            }
        }
        return balance;
    };
    // At a rate of 1 the balance must reach 520,000 cents before a week earns one cent. At 100,000
    // a week adds about 19%, so the runs of 20,000 draws overflow, and both ways must then give no
    // value.
    for (const std::int64_t perDraw : {1, 7, 250, 100'000})
        for (const std::int64_t hundredths : {1, 3, 300, 100'000})
            for (const std::int64_t draws : {1, 5, 999, 20'000})
                EXPECT_EQ(savingsBalance(perDraw, draws, 3, hundredths),
                          weekByWeek(perDraw, draws, 3, hundredths))
                    << perDraw << " " << hundredths << " " << draws;
}

TEST(OptionValues, ReadsCountsRealsAndAmounts) {
    struct Whole {
        const char* text;
        std::optional<std::int64_t> value;
        const char* error;
    };
    // The largest value has to be read as an integer, since a double would round it to 2^63, which
    // is out of range.
    const Whole wholes[] = {{"3000000000", 3'000'000'000, ""},
                            {"3e9", 3'000'000'000, ""},
                            {"1", 1, ""},
                            {"0", std::nullopt, "out of range"},
                            {"2.5", std::nullopt, "not a whole number"},
                            {"abc", std::nullopt, "not a number"},
                            {"", std::nullopt, "empty"},
                            {"1e30", std::nullopt, "out of range"},
                            {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), ""},
                            {"9223372036854775808", std::nullopt, "out of range"},
                            {"9.3e18", std::nullopt, "out of range"},
                            {"0x10", std::nullopt, "decimal digits"},
                            {"0X1p4", std::nullopt, "decimal digits"},
                            {"inf", std::nullopt, "not a finite number"}};
    for (const Whole& w : wholes) {
        const auto parsed = parseWhole(w.text, 1, std::numeric_limits<std::int64_t>::max());
        EXPECT_EQ(parsed.value, w.value) << w.text;
        // An empty fragment is found in any string, so for the texts that parse, the value alone
        // decides.
        EXPECT_NE(parsed.error.find(w.error), std::string::npos) << w.text << ": " << parsed.error;
    }
    EXPECT_EQ(parseReal("-2.5").value, -2.5);
    EXPECT_EQ(parseReal("nan").value, std::nullopt);
    EXPECT_EQ(parseReal(" 1").value, std::nullopt);
    EXPECT_EQ(parseReal("0x1A").value, std::nullopt);
    EXPECT_EQ(parseWhole("-9223372036854775808", std::numeric_limits<std::int64_t>::min(), 0).value,
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parseWhole("-9.3e18", std::numeric_limits<std::int64_t>::min(), 0).value,
              std::nullopt);

    struct Amount {
        const char* text;
        std::optional<std::int64_t> cents;
    };
    // One decimal means tens of cents, so 2.5 is 250. A third decimal is refused, not rounded, and
    // a point needs a digit after it but none before.
    const Amount amounts[] = {{"2", 200},
                              {"2.5", 250},
                              {"2.50", 250},
                              {"0.07", 7},
                              {".5", 50},
                              {"2.505", std::nullopt},
                              {"-1", std::nullopt},
                              {"2.", std::nullopt},
                              {"1,000", std::nullopt},
                              {"", std::nullopt},
                              {"99999999999999999999", std::nullopt}};
    for (const Amount& a : amounts)
        EXPECT_EQ(parseCents(a.text).value, a.cents) << a.text;
    EXPECT_NE(parseCents("2.505").error.find("more than two decimals"), std::string::npos);
    EXPECT_NE(parseCents("-1").error.find("negative"), std::string::npos);
}

}  // namespace
}  // namespace zelkpick
