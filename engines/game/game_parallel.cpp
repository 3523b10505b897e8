/*
 * Shares a long run of draws among threads and leaves short ones to the single-thread engine. A
 * run to a jackpot may first make a batch on the calling thread; the join then has the stretches
 * drawn and hands back a point on the true chain. The tally and generator state are moved up to
 * that point before the single-thread engine finishes the run.
 */
#include "engines/game/game_parallel.h"

#include <algorithm>
#include <atomic>

#include "engines/stretch_join.h"

namespace zelkpick {

namespace {

// The game kernels as a family of the stretch-and-join driver: a recorded draw keeps its
// numbers, and whether it ends a run for the first draws of a stretch, where that is asked.
struct GameStretches {
    struct Draw {
        GameDraw numbers;
        bool jackpot = false;
    };

    const GameSetup* setup = nullptr;
    GameKernel kernel = nullptr;
    std::int64_t checkpointDraws = 0;

    bool tally(const Draw& draw, std::int64_t* tiers) const {
        return tallyGameDraw(*setup, draw.numbers, tiers);
    }
    bool ends(const Draw& draw) const { return draw.jackpot; }

    void drawStretch(StretchSlot<Draw>& slot, const StretchLayout& layout,
                     std::uint64_t startOffset, std::uint32_t state,
                     const std::atomic<bool>& cancel) const;
};

// Works in three phases: a prefix recorded draw by draw, the bulk made by the kernel, and a
// recorded overrun. The first two count in the main tally; the overrun is recorded without being
// tallied.
void GameStretches::drawStretch(StretchSlot<Draw>& slot, const StretchLayout& layout,
                                std::uint64_t startOffset, std::uint32_t state,
                                const std::atomic<bool>& cancel) const {
    Stretch<Draw>& stretch = slot.stretch;
    std::int64_t* mainTally = slot.mainTally();
    GameEngineRun run;
    run.state = state;
    run.tiers = mainTally;
    // Fractions left from the starting offset, which must not exceed the length or the unsigned
    // difference wraps. A draw that begins below the limit may finish beyond it.
    const std::uint64_t limit = stretch.length - startOffset;
    // Moves the state and the fraction count but not run.draws: the prefix counts its own draws,
    // and the overrun must stay out of mainDraws.
    auto drawOne = [&] {
        Draw draw;
        draw.numbers = drawGameOnce(run.state, setup->game);
        run.fractions += static_cast<std::uint64_t>(draw.numbers.fractions);
        return draw;
    };

    stretch.prefix.count = 0;
    while (stretch.prefix.count < layout.recordedDraws && run.fractions < limit) {
        const std::uint64_t at = startOffset + run.fractions;
        Draw draw = drawOne();
        // A jackpot here is recorded without stopping, since draws from a guessed start may not
        // belong to the true chain.
        draw.jackpot = tallyGameDraw(*setup, draw.numbers, mainTally);
        ++run.draws;
        stretch.prefix.add(at, draw);
    }
    while (run.fractions < limit && !run.jackpot) {
        // Taken before the kernel runs, so that draws, offset, state and tally describe the same
        // point.
        if (slot.checkpointCount < layout.checkpointsPerStretch)
            slot.addCheckpoint({run.draws, startOffset + run.fractions, run.state}, mainTally);
        kernel(run, *setup, checkpointDraws, limit, layout.stopAtEnd);
        if (cancel.load(std::memory_order_relaxed)) break;
    }
    stretch.ended = run.jackpot;
    stretch.mainDraws = run.draws;
    stretch.overrun.count = 0;
    if (run.jackpot) return;
    while (stretch.overrun.count < layout.recordedDraws) {
        const std::uint64_t at = startOffset + run.fractions;
        stretch.overrun.add(at, drawOne());
    }
}

}  // namespace

void runGameParallel(const GameSetup& setup, RandomState& random, const GameLimits& limits,
                     GameTally& tally, unsigned threads, const GameParallelTuning& tuning) {
    if (threads <= 1 || limits.draws - tally.draws < tuning.shortestSharedRun) {
        runGameFast(setup, random, limits, tally);
        return;
    }
    // With 131072 narrow draws and 4 words of tickets, this is 32768 draws.
    const std::int64_t narrowDraws = tuning.narrowDraws / std::max<std::int64_t>(1, setup.words);
    if (limits.stopAtJackpot && tuning.narrowDraws > 0 &&
        narrowDraws < limits.draws - tally.draws) {
        // The limit is a total, so the draws already in the tally are added to the batch.
        GameLimits narrow = limits;
        narrow.draws = tally.draws + std::max<std::int64_t>(1, narrowDraws);
        runGameFast(setup, random, narrow, tally);
        if (tally.jackpot) return;
    }
    const std::int64_t budget = limits.draws - tally.draws;
    GameStretches family;
    family.setup = &setup;
    family.kernel = gameKernel(setup);
    StretchLayout layout;
    layout.stopAtEnd = limits.stopAtJackpot;
    layout.recordedDraws = std::clamp(tuning.recordedDraws, 1, mostRecordedDraws);
    layout.tiers = static_cast<std::size_t>(tierCount(setup.game));
    // A draw with many tickets costs many times one with few: stretches and batches shrink.
    const double cost = 1.0 + static_cast<double>(setup.words) / 2;
    const double fractionsPerDraw = meanFractionsPerDraw(setup.game);
    const double longest = std::max<double>(tuning.shortestStretch, (1 << 22) / cost);
    // About eight stretches per thread: 1000000 draws of 7 fractions on 4 threads give 7000000 /
    // 32 = 218750 fractions, before the bounds apply.
    layout.longest = static_cast<std::uint64_t>(
        std::clamp(static_cast<double>(budget) * fractionsPerDraw / (8.0 * threads),
                   static_cast<double>(tuning.shortestStretch), longest));
    layout.longest =
        std::max<std::uint64_t>(layout.longest, static_cast<std::uint64_t>(64 * fractionsPerDraw));
    layout.firstLength = std::min(
        layout.longest, std::max<std::uint64_t>(tuning.firstStretch,
                                                static_cast<std::uint64_t>(64 * fractionsPerDraw)));
    layout.roundSize = static_cast<int>(threads);
    family.checkpointDraws =
        std::max<std::int64_t>(64, static_cast<std::int64_t>((1 << 18) / cost));
    // Each number takes at least one fraction, which bounds the draws in a stretch. For 1048576
    // fractions and 6 numbers that is 174762 draws; batches of 65536 then give 2 + 2 = 4
    // checkpoints, with room for the partial last batch.
    const std::uint64_t mostDraws =
        layout.longest / static_cast<std::uint64_t>(setup.game.mainCount + setup.game.extraCount);
    layout.checkpointsPerStretch =
        static_cast<int>(mostDraws / static_cast<std::uint64_t>(family.checkpointDraws)) + 2;
    layout.slotCount = 2 * static_cast<int>(threads) + 2;

    // The rest, from a point of the true chain, with every stop exactly as on one thread, made
    // while the other threads finish their batches.
    StretchJoin<GameStretches> join(family, layout, random.state);
    // The tally must be brought up to date before runGameFast, which measures limits.draws against
    // it and continues from random.state.
    join.run(engineCrew(), threads, budget, [&](const ChainEnd& end) {
        tally.draws += end.draws;
        for (std::size_t t = 0; t < layout.tiers; ++t)
            tally.tiers[t] += end.tiers[t];
        tally.fractions += end.offset;
        random.state = end.state;
        runGameFast(setup, random, limits, tally);
    });
}

}  // namespace zelkpick
