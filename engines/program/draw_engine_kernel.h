#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "console/random_state.h"
#include "engines/generator_arithmetic.h"

// The draw kernels: each makes the draws of the literal loop from a generator state, as counts,
// without SimulationState. The engines behind runDrawPasses share them out.
namespace zelkpick {

// The picks as bit sets over the numbers 0 to 63, split by the bits of each number's
// multiplicity, so that the match count of a draw with number set d is
// popcount(d & ones) + 2 popcount(d & twos) + 4 popcount(d & fours).
struct PickMasks {
    std::uint64_t ones = 0;
    std::uint64_t twos = 0;
    std::uint64_t fours = 0;
};

PickMasks pickMasks(const std::array<std::int16_t, 6>& picks);

// What a run of draws made, added to by each engine kernel.
struct EngineRun {
    std::uint32_t state = 0;              // the generator state after the last fraction taken
    std::uint32_t lastDrawStart = 0;      // the state before the last draw made
    std::uint64_t fractions = 0;          // fractions taken
    std::int64_t draws = 0;               // draws made
    std::array<std::int64_t, 7> tally{};  // draws by match count, slot 0 included
    bool six = false;                     // the last draw matched six and the run stopped there
};

// Makes up to maxDraws draws from run.state; with stopAtSix, stops after a draw with six matches.
using DrawKernel = void (*)(EngineRun& run, const PickMasks& masks, std::int64_t maxDraws,
                            bool stopAtSix);

// The portable kernel, and the best kernel this processor runs (chosen once).
void portableDrawKernel(EngineRun& run, const PickMasks& masks, std::int64_t maxDraws,
                        bool stopAtSix);
DrawKernel fastDrawKernel();
// The scalar kernel with popcount when the processor has it, else the portable one.
DrawKernel scalarPopcountDrawKernel();
// The kernel that finds each draw from a window of repeat distances, its blocks walked by eight
// interleaved chains joined where they meet, when the processor has AVX2, BMI1 and popcount,
// else null.
DrawKernel windowedDrawKernel();

// One draw from `state`: the match count, the fractions taken and the number set.
struct OneDraw {
    int matches = 0;
    int fractions = 0;
    std::uint64_t numbers = 0;
};

inline int matchesOf(std::uint64_t numbers, const PickMasks& masks) {
    return std::popcount(numbers & masks.ones) + 2 * std::popcount(numbers & masks.twos) +
           4 * std::popcount(numbers & masks.fours);
}

inline OneDraw drawOnce(std::uint32_t& state, const PickMasks& masks) {
    OneDraw draw;
    for (int slot = 0; slot < 6; ++slot) {
        std::uint64_t bit = 0;
        do {
            state = stepRandom(state);
            ++draw.fractions;
            bit = std::uint64_t{1} << integerDrawNumber(state);
        } while (draw.numbers & bit);
        draw.numbers |= bit;
    }
    draw.matches = matchesOf(draw.numbers, masks);
    return draw;
}

// One draw added to the run; returns its match count.
inline int drawInto(EngineRun& run, const PickMasks& masks) {
    run.lastDrawStart = run.state;
    const OneDraw draw = drawOnce(run.state, masks);
    run.fractions += static_cast<std::uint64_t>(draw.fractions);
    ++run.tally[draw.matches];
    ++run.draws;
    return draw.matches;
}

}  // namespace zelkpick
