#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <string>
#include <vector>

#include "game/distinct_tickets.h"
#include "game/game_odds.h"
#include "game/match_probability.h"

namespace zelkpick {
namespace {

// The tickets as sorted sets of numbers in each pool, counted the plain way.
std::int64_t plainDistinct(const TicketSet& tickets) {
    std::set<std::vector<std::uint8_t>> sets;
    for (std::int64_t t = 0; t < tickets.count; ++t) {
        std::vector<std::uint8_t> set(tickets.ticket(t), tickets.ticket(t) + tickets.width());
        std::sort(set.begin(), set.begin() + tickets.game.mainCount);
        std::sort(set.begin() + tickets.game.mainCount, set.end());
        sets.insert(set);
    }
    return static_cast<std::int64_t>(sets.size());
}

// A game's tickets in each way of keying them: a bitmap, ranks, and bits in two to four words.
TEST(DistinctTickets, CountTicketsThatDifferAsSetsInEveryGame) {
    const Game games[] = {{6, 46, 0, 0},   {3, 8, 2, 5},     {7, 99, 0, 0},   {30, 70, 0, 0},
                          {40, 99, 2, 50}, {40, 99, 40, 99}, {98, 99, 98, 99}};
    for (const Game& game : games) {
        TicketSet tickets;
        tickets.game = game;
        addQuickPicks(tickets, 3000, 7);
        addQuickPicks(tickets, 500, 7);  // the first 500 again
        // Quick picks hold distinct numbers in ascending order, also where they fill most of a
        // pool and the numbers left out are the ones drawn.
        for (std::int64_t t = 0; t < tickets.count; ++t) {
            const std::uint8_t* main = tickets.ticket(t);
            const std::uint8_t* extra = main + game.mainCount;
            ASSERT_TRUE(std::is_sorted(main, extra, std::less_equal<>()) && main[0] >= 1 &&
                        extra[-1] <= game.mainPool)
                << gameText(game) << " " << ticketText(tickets, t);
            if (game.extraCount > 0) {
                ASSERT_TRUE(std::is_sorted(extra, extra + game.extraCount, std::less_equal<>()) &&
                            extra[0] >= 1 && extra[game.extraCount - 1] <= game.extraPool)
                    << gameText(game) << " " << ticketText(tickets, t);
            }
        }
        // The first ticket again with its numbers in each pool reversed.
        TicketSet reversed = tickets;
        std::uint8_t* first = reversed.numbers.data();
        std::reverse(first, first + game.mainCount);
        std::reverse(first + game.mainCount, first + reversed.width());
        ASSERT_EQ(addTicket(tickets, ticketText(reversed, 0)), "");
        const std::int64_t expected = plainDistinct(tickets);
        EXPECT_LE(expected, 3000) << gameText(game);
        EXPECT_EQ(distinctTickets(tickets), expected) << gameText(game);
    }
}

// Every draw of 6 of 46 tested against each ticket's values: a ticket that repeats a number has
// all its matches in each draw that holds all its values.
std::int64_t plainJackpotDraws(const std::vector<std::uint64_t>& ticketValues) {
    std::int64_t draws = 0;
    for (int a = 0; a < 46; ++a)
        for (int b = a + 1; b < 46; ++b)
            for (int c = b + 1; c < 46; ++c)
                for (int d = c + 1; d < 46; ++d)
                    for (int e = d + 1; e < 46; ++e)
                        for (int f = e + 1; f < 46; ++f) {
                            const std::uint64_t draw = 1ull << a | 1ull << b | 1ull << c |
                                                       1ull << d | 1ull << e | 1ull << f;
                            draws += std::any_of(
                                ticketValues.begin(), ticketValues.end(),
                                [&](std::uint64_t values) { return (values & ~draw) == 0; });
                        }
    return draws;
}

TEST(DistinctTickets, CountTheDrawsThatGiveSomeTicketTheJackpot) {
    struct Case {
        std::vector<std::string> tickets;
        std::int64_t draws;
    };
    const Case cases[] = {
        // One draw for the first, 41 for the five values of the second.
        {{"5,12,33,7,41,2", "1,1,2,3,4,5"}, 42},
        {{"7,7,7,7,7,7"}, 1'221'759},  // C(45,5)
        // The draws holding 1, 2 and 3 hold those of the other two.
        {{"1,1,2,3,4,5", "1,2,3,4,5,6", "1,1,1,2,2,3"}, 12'341},
        {{"1,2,3,4,5,6", "6,5,4,3,2,1", "1,2,3,4,5,7"}, 2},
    };
    for (const Case& c : cases) {
        TicketSet tickets;
        for (const std::string& text : c.tickets)
            ASSERT_EQ(addTicket(tickets, text), "");
        EXPECT_EQ(jackpotDraws(tickets), c.draws) << c.tickets[0];
    }

    // A mixed set whose draws overlap in several ways, against every draw tested.
    TicketSet mixed;
    std::vector<std::uint64_t> values;
    for (const char* text : {"9,9,20,20,31,44", "9,20,31,44,45,46", "9,20,3,3,3,3",
                             "20,31,44,2,2,2", "1,2,3,4,5,6", "46,46,46,46,46,1"}) {
        ASSERT_EQ(addTicket(mixed, text), "");
        std::uint64_t set = 0;
        for (int i = 0; i < 6; ++i)
            set |= 1ull << (mixed.ticket(mixed.count - 1)[i] - 1);
        values.push_back(set);
    }
    EXPECT_EQ(jackpotDraws(mixed), plainJackpotDraws(values));

    // The report's mean wait comes from this chance: 9,366,819 / 42 draws.
    TicketSet two;
    ASSERT_EQ(addTicket(two, "5,12,33,7,41,2"), "");
    ASSERT_EQ(addTicket(two, "1,1,2,3,4,5"), "");
    const GameOdds odds = gameOdds(two);
    ASSERT_TRUE(odds.jackpot && odds.meanWait);
    EXPECT_DOUBLE_EQ(*odds.jackpot, 42.0 / 9'366'819);
    EXPECT_EQ(*odds.meanWait, 223'019.5);
}

}  // namespace
}  // namespace zelkpick
