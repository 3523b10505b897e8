#include "simulation/draw_engine.h"

#include <algorithm>
#include <limits>

#include "simulation/draw_engine_kernel.h"
#include "simulation/draw_kernels.h"
#include "simulation/draw_match.h"

namespace zelkpick {

namespace {

// Headless runs look at no key, so they take long batches; with a key word the batch is short
// enough that a waiting key is seen within half a millisecond, and long enough that starting a
// batch (the kernel draws its first round afresh) costs a few per cent.
constexpr std::int64_t keyBatchDraws = std::int64_t{1} << 17;
constexpr std::int64_t longBatchDraws = std::int64_t{1} << 24;

// drawn, matchCount and the loop indexes exactly as the literal pass leaves them.
void replayDraw(SimulationState& state, std::uint32_t start) {
    RandomState random{start};
    drawNumbers(state, random);
    clearDrawFlags(state);
    countMatches(state);
}

// After a waiting key has been seen: the passes up to the first with one to five matches.
bool drawsUntilKeyStop(EngineRun& run, const PickMasks& masks, std::int64_t budget,
                       bool stopAtSix) {
    while (run.draws < budget) {
        const int matches = drawInto(run, masks);
        if (matches == 6 && stopAtSix) {
            run.six = true;
            return false;
        }
        if (matches >= 1 && matches <= 5) return true;
    }
    return false;
}

}  // namespace

PickMasks pickMasks(const std::array<std::int16_t, 6>& picks) {
    std::array<int, 64> multiplicity{};
    for (const std::int16_t pick : picks) {
        if (pick >= 1 && pick <= 46) ++multiplicity[pick];
    }
    PickMasks masks;
    for (int number = 1; number <= 46; ++number) {
        const std::uint64_t bit = std::uint64_t{1} << number;
        if (multiplicity[number] & 1) masks.ones |= bit;
        if (multiplicity[number] & 2) masks.twos |= bit;
        if (multiplicity[number] & 4) masks.fours |= bit;
    }
    return masks;
}

std::uint32_t jumpState(std::uint32_t state, std::uint64_t steps) {
    std::uint32_t multiplier = randomMultiplier;
    std::uint32_t increment = 1;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1) state = state * multiplier + increment;
        increment *= multiplier + 1;
        multiplier *= multiplier;
    }
    return state;
}

DrawStop runDrawPassesFast(SimulationState& state, RandomState& random, KeyboardState& keyboard,
                           const DrawLimits& limits) {
    constexpr std::int64_t largestCount = std::numeric_limits<std::int32_t>::max();
    // A pending error or a full count: the first pass's countRun raises it, as the literal's.
    if (keyboard.pendingError != 0 || state.runCount == largestCount) countRun(state, keyboard);

    const PickMasks masks = pickMasks(state.picks);
    const DrawKernel kernel = fastDrawKernel();
    const std::int64_t runCount = state.runCount;
    const std::int64_t wanted = limits.runLimit > runCount ? limits.runLimit - runCount : 1;
    const std::int64_t budget = std::min(wanted, largestCount - runCount);
    const std::int64_t batch = limits.keyWaiting != nullptr ? keyBatchDraws : longBatchDraws;

    EngineRun run;
    run.state = random.state;
    run.lastDrawStart = random.state;
    bool keyStop = false;
    while (run.draws < budget && !run.six) {
        if (limits.keyWaiting != nullptr && *limits.keyWaiting != 0) {
            keyStop = drawsUntilKeyStop(run, masks, budget, limits.stopAtSix);
            break;
        }
        kernel(run, masks, std::min(batch, budget - run.draws), limits.stopAtSix);
    }

    state.runCount = static_cast<std::int32_t>(runCount + run.draws);
    for (int k = 1; k <= 6; ++k)
        state.matchTally[k] += static_cast<std::int32_t>(run.tally[k]);
    random.state = run.state;
    if (run.draws > 0) replayDraw(state, run.lastDrawStart);

    if (run.six) return DrawStop::six;
    if (keyStop) return DrawStop::keyWaiting;
    if (state.runCount >= limits.runLimit) return DrawStop::runLimit;
    countRun(state, keyboard);  // the count is full: error 6
    return DrawStop::runLimit;
}

DrawKernel fastDrawKernel() {
    return chosenKernel().kernel;
}

const char* fastEngineName() {
    return chosenKernel().name;
}

}  // namespace zelkpick
