#include "game/game_odds.h"

#include <algorithm>
#include <array>

#include "game/match_probability.h"

namespace zelkpick {

namespace {

std::array<std::int16_t, 6> picksOf(const TicketSet& tickets, std::int64_t index) {
    std::array<std::int16_t, 6> picks{};
    for (std::size_t i = 0; i < picks.size(); ++i)
        picks[i] = tickets.ticket(index)[i];
    return picks;
}

// The tickets that differ as sets of numbers.
std::int64_t distinctTickets(const TicketSet& tickets) {
    const auto width = static_cast<std::size_t>(tickets.width());
    const Game& game = tickets.game;
    std::vector<std::vector<std::uint8_t>> sets;
    sets.reserve(static_cast<std::size_t>(tickets.count));
    for (std::int64_t t = 0; t < tickets.count; ++t) {
        std::vector<std::uint8_t> set(tickets.ticket(t), tickets.ticket(t) + width);
        std::sort(set.begin(), set.begin() + game.mainCount);
        std::sort(set.begin() + game.mainCount, set.end());
        sets.push_back(std::move(set));
    }
    std::sort(sets.begin(), sets.end());
    return std::unique(sets.begin(), sets.end()) - sets.begin();
}

}  // namespace

GameOdds gameOdds(const TicketSet& tickets) {
    GameOdds odds;
    odds.probability = tierProbabilities(tickets.game);
    if (isProgramGame(tickets.game)) {
        // Each repeating ticket has odds of its own; the others share those of distinct picks.
        const MatchOdds distinct = matchOdds({1, 2, 3, 4, 5, 6});
        std::vector<double> sum(7, 0.0);
        for (std::int64_t t = 0; t < tickets.count; ++t) {
            const std::array<std::int16_t, 6> picks = picksOf(tickets, t);
            const bool repeats =
                tickets.repeats && std::any_of(picks.begin(), picks.end(), [&](std::int16_t p) {
                    return std::count(picks.begin(), picks.end(), p) > 1;
                });
            const MatchOdds own = repeats ? matchOdds(picks) : distinct;
            for (int k = 0; k <= 6; ++k)
                sum[static_cast<std::size_t>(k)] += matchProbability(own, k);
        }
        for (double& p : sum)
            p /= static_cast<double>(tickets.count);
        odds.probability = sum;
    }
    const double perTicket = odds.probability.back();
    if (tickets.count == 1) {
        odds.jackpot = perTicket;
    } else if (!tickets.repeats) {
        odds.jackpot = perTicket * static_cast<double>(distinctTickets(tickets));
    }
    return odds;
}

}  // namespace zelkpick
