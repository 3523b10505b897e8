/*
 * Turns tickets into bit masks, chooses a kernel and counts stretches of draws into a tally of
 * match tiers. The kernel is settled in two steps: bestPhiloxKernel goes by the processor, the
 * game and an environment setting, then addPhiloxRange looks at the whole run and may still fall
 * back to a slower loop. Counting adds to the tally passed in, which must already have its tiers
 * sized for the run's game.
 */
#include "engines/philox/philox_tally.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "engines/philox/philox_kernel.h"
#include "engines/philox/philox_lanes.h"

namespace zelkpick {

namespace {

// Counts into tiers of its own, added to the tally at the end: the tallies of other threads'
// chunks may share its cache lines.
void portableRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                   PhiloxTally& tally) {
    std::vector<std::uint64_t> tiers(tally.tiers.size(), 0);
    std::uint64_t i = 0;
    while (i < count) {
        // The stream starts from the seed and the draw's own index, so a draw is the same wherever
        // a stretch begins.
        FractionStream stream{run.seed, first + i};
        DrawSets sets;
        finishDraw(run.game, stream, sets);
        ++i;
        // addDraw stands first because it does the counting: with the tests swapped, draws after a
        // known jackpot would go uncounted.
        if (addDraw(run, sets.main, sets.extra, tiers.data(), tally.extraColumns) &&
            !tally.jackpot) {
            // i is already past this draw: with first = 100 and a jackpot on the third draw, i is
            // 3, the index 102, and a stopped run adds 3 draws.
            tally.jackpot = first + i - 1;
            if (run.stopAtJackpot) break;
        }
    }
    for (std::size_t k = 0; k < tiers.size(); ++k)
        tally.tiers[k] += tiers[k];
    tally.draws += i;
}

}  // namespace

std::vector<TicketMask> ticketMasks(const TicketSet& tickets) {
    const Game& game = tickets.game;
    std::vector<TicketMask> masks(static_cast<std::size_t>(tickets.count));
    for (std::int64_t t = 0; t < tickets.count; ++t) {
        const std::uint8_t* numbers = tickets.ticket(t);
        TicketMask& mask = masks[static_cast<std::size_t>(t)];
        std::array<int, largestPool + 1> times{};
        for (int i = 0; i < game.mainCount; ++i)
            ++times[numbers[i]];
        for (int n = 1; n <= largestPool; ++n) {
            // A number held 5 times (binary 101) goes into main and fours, worth 1 + 4 matches.
            if (times[n] & 1) takeNumber(mask.main, n);
            if (times[n] & 2) mask.twos |= numberBit(n).low;
            if (times[n] & 4) mask.fours |= numberBit(n).low;
        }
        for (int i = 0; i < game.extraCount; ++i)
            takeNumber(mask.extra, numbers[game.mainCount + i]);
    }
    return masks;
}

PhiloxTally emptyTally(const Game& game) {
    PhiloxTally tally;
    tally.extraColumns = game.extraCount + 1;
    // With 5 main and 2 extra numbers this makes 6 * 3 = 18 tiers, the jackpot being the last, 5 *
    // 3 + 2 = 17.
    tally.tiers.assign(static_cast<std::size_t>((game.mainCount + 1) * tally.extraColumns), 0);
    return tally;
}

PhiloxKernel bestPhiloxKernel(const Game& game) {
    // Read once, on the first call; later changes to the environment have no effect.
    static const PhiloxKernel wanted = [] {
        const char* name = std::getenv("ZELKPICK_PHILOX_KERNEL");
        for (const PhiloxKernel kernel : {PhiloxKernel::portable, PhiloxKernel::avx2})
            if (name != nullptr && std::strcmp(name, philoxKernelName(kernel)) == 0) return kernel;
        return PhiloxKernel::avx512;
    }();
    // The setting is a ceiling, not a demand: a kernel that cannot serve here gives way to the
    // next slower one.
    if (wanted == PhiloxKernel::avx512 && avx512Here()) return PhiloxKernel::avx512;
    if (wanted != PhiloxKernel::portable && avx2PhiloxSuits(game)) return PhiloxKernel::avx2;
    return PhiloxKernel::portable;
}

// bestPhiloxKernel compares the setting with these names, so changing one changes what the setting
// accepts.
const char* philoxKernelName(PhiloxKernel kernel) {
    switch (kernel) {
        case PhiloxKernel::avx512:
            return "avx512";
        case PhiloxKernel::avx2:
            return "avx2";
        default:
            return "portable";
    }
}

void addPhiloxRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                    PhiloxKernel kernel, PhiloxTally& tally) {
    // To go on past a jackpot in the same tally, the caller must reset it first, or nothing is
    // drawn.
    if (run.stopAtJackpot && tally.jackpot) return;
    // The vector kernels count each number once: repeats take the portable loop. Where the
    // lane kernels do not suit the game, the AVX-512 kernel falls back on the AVX2 one.
    if (kernel == PhiloxKernel::avx512 && avx512LanesSuit(run))
        avx512LanesRange(run, first, count, tally);
    else if (kernel != PhiloxKernel::portable && avx2LanesSuit(run))
        avx2LanesRange(run, first, count, tally);
    else if (kernel != PhiloxKernel::portable && avx2PhiloxSuits(run.game) && !run.repeats)
        avx2PhiloxRange(run, first, count, tally);
    else
        portableRange(run, first, count, tally);
}

PhiloxTally tallyPhiloxRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                             PhiloxKernel kernel) {
    PhiloxTally tally = emptyTally(run.game);
    addPhiloxRange(run, first, count, kernel, tally);
    return tally;
}

PhiloxTally tallyPhiloxRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count) {
    return tallyPhiloxRange(run, first, count, bestPhiloxKernel(run.game));
}

}  // namespace zelkpick
