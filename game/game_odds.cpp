/*
 * Works out a ticket set's mean chance per tier, its jackpot chance and the mean wait for it. The
 * program's game is computed from whole counts of draws, which also covers tickets that repeat a
 * number; other games keep the hypergeometric tier chances and scale the last one by the number of
 * distinct tickets.
 */
#include "game/game_odds.h"

#include <algorithm>
#include <array>

#include "game/distinct_tickets.h"
#include "game/match_probability.h"

namespace zelkpick {

namespace {

std::array<std::int16_t, 6> picksOf(const TicketSet& tickets, std::int64_t index) {
    std::array<std::int16_t, 6> picks{};
    for (std::size_t i = 0; i < picks.size(); ++i)
        picks[i] = tickets.ticket(index)[i];
    return picks;
}

}  // namespace

GameOdds gameOdds(const TicketSet& tickets) {
    GameOdds odds;
    odds.probability = tierProbabilities(tickets.game);
    if (isProgramGame(tickets.game)) {
        // Each repeating ticket has odds of its own; the others share those of distinct picks.
        // The draws are summed as whole numbers: 10^7 tickets of 9,366,819 draws fit.
        const MatchOdds distinct = matchOdds({1, 2, 3, 4, 5, 6});
        // Indexed by matches, which equals the tier index here because this game has no extras.
        std::array<std::int64_t, 7> ways{};
        std::int64_t plain = 0;
        for (std::int64_t t = 0; t < tickets.count; ++t) {
            const std::array<std::int16_t, 6> picks = picksOf(tickets, t);
            // The flag comes first so that a set without repeats skips the pairwise scan of each
            // ticket.
            const bool repeats =
                tickets.repeats && std::any_of(picks.begin(), picks.end(), [&](std::int16_t p) {
                    return std::count(picks.begin(), picks.end(), p) > 1;
                });
            if (!repeats) {
                ++plain;
                continue;
            }
            // Picks 1, 1, 2, 3, 4, 5 reach six matches in every draw holding those five values: 41
            // draws, not 1.
            const MatchOdds own = matchOdds(picks);
            for (std::size_t k = 0; k < ways.size(); ++k)
                ways[k] += own.ways[k];
        }
        const double all = static_cast<double>(tickets.count) * possibleDraws;
        for (std::size_t k = 0; k < ways.size(); ++k)
            odds.probability[k] = static_cast<double>(ways[k] + plain * distinct.ways[k]) / all;
    }
    if (isProgramGame(tickets.game)) {
        // A draw that several tickets win is counted once, so this can be less than the sum of the
        // tickets' own jackpot draws.
        const auto draws = static_cast<double>(jackpotDraws(tickets));
        odds.jackpot = draws / possibleDraws;
        // Divided once, so that 42 draws in 9,366,819 give a mean of exactly 223,019.5.
        if (draws > 0) odds.meanWait = possibleDraws / draws;
        return odds;
    }
    // The last tier is the jackpot, as the index grows with the matches.
    const double perTicket = odds.probability.back();
    // Duplicate tickets win on the same draw and add nothing: three tickets with two alike give 2
    // * perTicket. A single ticket needs no counting.
    odds.jackpot =
        tickets.count == 1 ? perTicket : perTicket * static_cast<double>(distinctTickets(tickets));
    if (*odds.jackpot > 0) odds.meanWait = 1 / *odds.jackpot;
    return odds;
}

}  // namespace zelkpick
