/*
 * Draws one at a time from a generator state, counting draws by how many picks they match.
 * pickMasks turns the picks into bit masks, which a kernel hands to drawOnce for each draw. Both
 * kernels share one loop and differ only in the instructions it is built for;
 * scalarPopcountDrawKernel chooses between them at run time.
 */
#include "engines/cpu_features.h"
#include "engines/program/draw_engine_kernel.h"

namespace zelkpick {

namespace {

// The number set as bits; a repeat is one bit test. Inlined into each target's kernel below.
[[gnu::always_inline]] inline void scalarDraws(EngineRun& run, const PickMasks& masks,
                                               std::int64_t maxDraws, bool stopAtSix) {
    std::uint32_t state = run.state;
    std::uint32_t start = run.lastDrawStart;
    std::uint64_t fractions = 0;
    std::int64_t draws = 0;
    std::array<std::int64_t, 7> tally{};
    while (draws < maxDraws) {
        // Saved before drawOnce advances the state, so that the last draw can be replayed; with
        // maxDraws zero the run keeps its earlier value.
        start = state;
        const OneDraw draw = drawOnce(state, masks);
        fractions += static_cast<std::uint64_t>(draw.fractions);
        ++tally[draw.matches];
        ++draws;
        // The six is already tallied here, and the state stands just after it.
        if (draw.matches == 6 && stopAtSix) {
            run.six = true;
            break;
        }
    }
    run.state = state;
    run.lastDrawStart = start;
    run.fractions += fractions;
    run.draws += draws;
    for (int k = 0; k < 7; ++k)
        run.tally[k] += tally[k];
}

#if defined(__x86_64__)
[[gnu::target("popcnt,bmi,bmi2")]] void popcountDrawKernel(EngineRun& run, const PickMasks& masks,
                                                           std::int64_t maxDraws, bool stopAtSix) {
    scalarDraws(run, masks, maxDraws, stopAtSix);
}
#endif

}  // namespace

PickMasks pickMasks(const std::array<std::int16_t, 6>& picks) {
    std::array<int, 64> multiplicity{};
    for (const std::int16_t pick : picks) {
        // Numbers outside 1 to 46 are dropped, which also keeps the index inside the array.
        if (pick >= 1 && pick <= 46) ++multiplicity[pick];
    }
    PickMasks masks;
    for (int number = 1; number <= 46; ++number) {
        const std::uint64_t bit = std::uint64_t{1} << number;
        // The count is split into binary digits: a number picked three times sets ones and twos,
        // six times twos and fours.
        if (multiplicity[number] & 1) masks.ones |= bit;
        if (multiplicity[number] & 2) masks.twos |= bit;
        if (multiplicity[number] & 4) masks.fours |= bit;
    }
    return masks;
}

void portableDrawKernel(EngineRun& run, const PickMasks& masks, std::int64_t maxDraws,
                        bool stopAtSix) {
    scalarDraws(run, masks, maxDraws, stopAtSix);
}

// Never null, as the portable kernel is the fallback.
DrawKernel scalarPopcountDrawKernel() {
#if defined(__x86_64__)
    if (cpuFeatures().popcnt && cpuFeatures().bmi2) {
        return popcountDrawKernel;
    }
#endif
    return portableDrawKernel;
}

}  // namespace zelkpick
