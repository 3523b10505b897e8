/*
 * Plays draws one at a time and compares each ticket with each draw in plain nested loops. A draw
 * takes its main numbers and then its extra numbers from one random stream, so swapping the two
 * calls would change both. Flag tables reused from draw to draw reject repeats, and the counts add
 * to a tally that may already hold earlier draws.
 */
#include "engines/game/game_literal_loop.h"

#include <array>

namespace zelkpick {

namespace {

struct LiteralDraw {
    std::array<std::int16_t, largestPool> drawn{};
    std::array<std::int16_t, largestPool> drawnExtra{};
    // Indexed by the number itself, 1 to the pool size, hence one slot more.
    std::array<std::int16_t, largestPool + 1> inDraw{};
    std::array<std::int16_t, largestPool + 1> inExtra{};
    std::uint64_t fractions = 0;
};

std::int16_t drawNumber(RandomState& random, int pool, std::uint64_t& fractions) {
    ++fractions;
    return static_cast<std::int16_t>(1 + static_cast<int>(pool * randomFraction(random)));
}

void drawPool(RandomState& random, int count, int pool, std::int16_t* drawn, std::int16_t* flags,
              std::uint64_t& fractions) {
    for (int index = 0; index < count; ++index) {
        drawn[index] = drawNumber(random, pool, fractions);
        // A rejected number still costs a fraction. The loop can end only while the pool has an
        // unflagged number, so count must not exceed pool.
        while (flags[drawn[index]] == 1)
            drawn[index] = drawNumber(random, pool, fractions);
        flags[drawn[index]] = 1;
    }
    // Clearing just the numbers drawn leaves the table all zero for the next draw.
    for (int index = 0; index < count; ++index)
        flags[drawn[index]] = 0;
}

int countMatches(const std::int16_t* drawn, int count, const std::uint8_t* picks) {
    int matches = 0;
    for (int d = 0; d < count; ++d) {
        for (int p = 0; p < count; ++p) {
            if (picks[p] == drawn[d]) ++matches;
        }
    }
    return matches;
}

}  // namespace

void runGameLiteral(const TicketSet& tickets, RandomState& random, const GameLimits& limits,
                    GameTally& tally) {
    const Game& game = tickets.game;
    LiteralDraw draw;
    while (tally.draws < limits.draws) {
        drawPool(random, game.mainCount, game.mainPool, draw.drawn.data(), draw.inDraw.data(),
                 draw.fractions);
        drawPool(random, game.extraCount, game.extraPool, draw.drawnExtra.data(),
                 draw.inExtra.data(), draw.fractions);
        ++tally.draws;
        bool jackpot = false;
        for (std::int64_t t = 0; t < tickets.count; ++t) {
            const std::uint8_t* ticket = tickets.ticket(t);
            const int main = countMatches(draw.drawn.data(), game.mainCount, ticket);
            const int extra =
                countMatches(draw.drawnExtra.data(), game.extraCount, ticket + game.mainCount);
            const int tier = tierIndex(game, main, extra);
            ++tally.tiers[static_cast<std::size_t>(tier)];
            // A jackpot does not leave the loop, because the remaining tickets still need their
            // tiers.
            jackpot = jackpot || tier == jackpotTier(game);
        }
        if (jackpot && limits.stopAtJackpot) {
            tally.jackpot = true;
            break;
        }
    }
    tally.fractions += draw.fractions;
}

}  // namespace zelkpick
