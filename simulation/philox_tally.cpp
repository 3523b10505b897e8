/*
 * Counts how a range of philox draws matches the tickets, on one thread, with either the AVX2
 * kernel or a portable loop. Each portable draw starts its own stream from the seed and the draw's
 * index, so a range can be split anywhere and its parts added into one tally.
 */
#include "simulation/philox_tally.h"

#include "simulation/philox_kernel.h"

namespace zelkpick {

namespace {

void portableRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                   PhiloxTally& tally) {
    for (std::uint64_t i = 0; i < count; ++i) {
        FractionStream stream{run.seed, first + i};
        DrawSets sets;
        finishDraw(run.game, stream, sets);
        ++tally.draws;
        // addDraw comes first in the condition so that draws after a jackpot are still counted.
        if (addDraw(run, sets.main, sets.extra, tally.tiers.data(), tally.extraColumns) &&
            !tally.jackpot) {
            // The index counts from the start of the stream, not of this range.
            tally.jackpot = first + i;
            if (run.stopAtJackpot) return;
        }
    }
}

}  // namespace

PhiloxTally emptyTally(const GameShape& game) {
    PhiloxTally tally;
    tally.extraColumns = game.extraCount + 1;
    // With 5 main and 2 extra numbers this makes 6 * 3 = 18 tiers, the full match last at 5 * 3 +
    // 2 = 17.
    tally.tiers.assign(static_cast<std::size_t>((game.mainCount + 1) * tally.extraColumns), 0);
    return tally;
}

PhiloxKernel bestPhiloxKernel(const GameShape& game) {
    return avx2PhiloxSuits(game) ? PhiloxKernel::avx2 : PhiloxKernel::portable;
}

const char* philoxKernelName(PhiloxKernel kernel) {
    return kernel == PhiloxKernel::avx2 ? "avx2" : "portable";
}

void addPhiloxRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                    PhiloxKernel kernel, PhiloxTally& tally) {
    // A tally that already ended at its jackpot stays unchanged.
    if (run.stopAtJackpot && tally.jackpot) return;
    if (kernel == PhiloxKernel::avx2 && avx2PhiloxSuits(run.game))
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
