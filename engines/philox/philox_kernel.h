#pragma once

#include <cstdint>

#include "engines/philox/philox_draw.h"
#include "engines/philox/philox_records.h"

namespace zelkpick {

// The fractions of one draw, block by block, as the draw rule takes them.
struct FractionStream {
    std::uint64_t seed = 0;
    std::uint64_t index = 0;
    std::uint32_t at = 0;  // fractions taken
    PhiloxBlock words{};

    std::uint32_t next() {
        if (at % fractionsPerBlock == 0) words = philoxBlock(seed, index, at / fractionsPerBlock);
        const std::uint32_t word = words[at % fractionsPerBlock / 2];
        return at++ % 2 == 0 ? word & 0xffffu : word >> 16;
    }
};

// A draw being made: the numbers so far, and how many of each part.
struct DrawSets {
    NumberSet main;
    NumberSet extra;
    int mainTaken = 0;
    int extraTaken = 0;
};

inline bool takeNumber(NumberSet& set, int number) {
    const NumberSet bit = numberBit(number);
    if (number == 0 || commonCount(set, bit) != 0) return false;
    set.low |= bit.low;
    set.high |= bit.high;
    return true;
}

// Takes fractions from the stream until the draw is whole.
inline void finishDraw(const Game& game, FractionStream& stream, DrawSets& sets) {
    while (sets.mainTaken < game.mainCount)
        sets.mainTaken += takeNumber(sets.main, numberOfFraction(stream.next(), game.mainPool));
    while (sets.extraTaken < game.extraCount)
        sets.extraTaken += takeNumber(sets.extra, numberOfFraction(stream.next(), game.extraPool));
}

// The draw checked against every ticket; returns whether one matched whole.
inline bool addDraw(const PhiloxRun& run, const NumberSet& main, const NumberSet& extra,
                    std::uint64_t* tiers, int extraColumns) {
    const int jackpotTier = run.game.mainCount * extraColumns + run.game.extraCount;
    bool jackpot = false;
    for (const TicketMask& ticket : run.tickets) {
        int matches = commonCount(main, ticket.main);
        if (run.repeats)
            matches += 2 * std::popcount(main.low & ticket.twos) +
                       4 * std::popcount(main.low & ticket.fours);
        const int tier = matches * extraColumns + commonCount(extra, ticket.extra);
        ++tiers[tier];
        jackpot |= tier == jackpotTier;
    }
    return jackpot;
}

// Draws first .. first + count - 1 one at a time into the tally (the kernels' rare and last
// draws); false when the run ended there at its jackpot.
inline bool drawOneByOne(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                         PhiloxTally& tally) {
    for (std::uint64_t i = first; i < first + count; ++i) {
        FractionStream stream{run.seed, i};
        DrawSets sets;
        finishDraw(run.game, stream, sets);
        ++tally.draws;
        if (addDraw(run, sets.main, sets.extra, tally.tiers.data(), tally.extraColumns) &&
            !tally.jackpot) {
            tally.jackpot = i;
            if (run.stopAtJackpot) return false;
        }
    }
    return true;
}

// The AVX2 kernel, when the processor has AVX2 and the game suits it.
bool avx2PhiloxSuits(const Game& game);
void avx2PhiloxRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                     PhiloxTally& tally);

}  // namespace zelkpick
