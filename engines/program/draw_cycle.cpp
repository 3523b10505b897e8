#include "engines/program/draw_cycle.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <thread>
#include <vector>

#include "console/random_state.h"
#include "engines/generator_arithmetic.h"

namespace zelkpick {

namespace {

// Far longer than the tail from any state, which is a few hundred draws.
constexpr int tailDraws = 10000;

constexpr std::array<GeneratorJump, 7> shortJumps = {
    generatorJump(0), generatorJump(1), generatorJump(2), generatorJump(3),
    generatorJump(4), generatorJump(5), generatorJump(6)};

// Four draws in five have six distinct numbers in their first six fractions, and those six
// states come straight from the start state, so they do not wait on each other. A repeat
// carries on one fraction at a time, as drawNumbers redraws.
inline StateDraw drawFast(std::uint32_t state) {
    std::uint64_t numbers = 0;
    int repeats = 0;
#pragma GCC unroll 6
    for (std::size_t k = 1; k <= 6; ++k) {
        const std::uint64_t bit = 1ull << integerDrawNumber(jumped(state, shortJumps[k]));
        repeats += (numbers & bit) != 0;
        numbers |= bit;
    }
    StateDraw draw{numbers, jumped(state, shortJumps[6]), 6};
    while (repeats > 0) {
        draw.next = stepRandom(draw.next);
        ++draw.fractions;
        const std::uint64_t bit = 1ull << integerDrawNumber(draw.next);
        if ((draw.numbers & bit) == 0) {
            draw.numbers |= bit;
            --repeats;
        }
    }
    return draw;
}

std::uint32_t enterCycle(std::uint32_t state) {
    for (int draw = 0; draw < tailDraws; ++draw)
        state = drawFast(state).next;
    return state;
}

// The draws from one start on the cycle up to the next; positions count from the start.
struct Stretch {
    CycleFacts facts;
    std::int64_t firstSix = -1;
    std::int64_t lastSix = -1;
    bool closed = false;
};

// Draws between two looks at the stop flag: a few milliseconds of walking.
constexpr std::int64_t drawsBetweenLooks = std::int64_t{1} << 20;

void walkStretch(std::uint32_t start, std::uint32_t stop, std::uint64_t wanted,
                 const CycleWatch& watch, Stretch& stretch) {
    CycleFacts& facts = stretch.facts;
    std::uint32_t state = start;
    std::int64_t nextLook = drawsBetweenLooks;
    do {
        if (facts.length == nextLook) {
            if (watch.walked != nullptr)
                watch.walked->fetch_add(drawsBetweenLooks, std::memory_order_relaxed);
            if (watch.stop.raised()) return;
            nextLook += drawsBetweenLooks;
        }
        const StateDraw draw = drawFast(state);
        if ((draw.numbers & wanted) == wanted) {
            if (stretch.lastSix < 0)
                stretch.firstSix = facts.length;
            else
                facts.longestWait = std::max(facts.longestWait, facts.length - stretch.lastSix);
            stretch.lastSix = facts.length;
            ++facts.sixes;
        }
        ++facts.length;
        facts.fractions += draw.fractions;
        state = draw.next;
        // The whole cycle takes 2^32 fractions, so a stretch that takes more never closes.
        if (facts.fractions > (1ull << 32)) return;
    } while (state != stop);
    stretch.closed = true;
}

// The stretches in cycle order, joined into the facts of the whole cycle.
std::optional<CycleFacts> joinStretches(const std::vector<Stretch>& stretches) {
    CycleFacts cycle;
    std::int64_t firstSix = -1, lastSix = -1;
    for (const Stretch& stretch : stretches) {
        if (!stretch.closed) return std::nullopt;
        const CycleFacts& facts = stretch.facts;
        if (facts.sixes > 0) {
            if (lastSix < 0)
                firstSix = cycle.length + stretch.firstSix;
            else
                cycle.longestWait =
                    std::max(cycle.longestWait, cycle.length + stretch.firstSix - lastSix);
            lastSix = cycle.length + stretch.lastSix;
        }
        cycle.longestWait = std::max(cycle.longestWait, facts.longestWait);
        cycle.length += facts.length;
        cycle.fractions += facts.fractions;
        cycle.sixes += facts.sixes;
    }
    if (cycle.sixes > 0)
        cycle.longestWait = std::max(cycle.longestWait, cycle.length - lastSix + firstSix);
    return cycle;
}

}  // namespace

StateDraw drawFromState(std::uint32_t state) {
    return drawFast(state);
}

std::uint64_t pickBits(const std::array<std::int16_t, 6>& picks) {
    std::uint64_t bits = 0;
    for (const std::int16_t pick : picks)
        bits |= 1ull << pick;
    return bits;
}

std::optional<CycleFacts> walkDrawCycle(const std::array<std::int16_t, 6>& picks,
                                        std::uint32_t state, unsigned stretches,
                                        const CycleWatch& watch) {
    if (stretches == 0) stretches = std::max(1u, std::thread::hardware_concurrency());
    // Starts spread evenly over the 2^32 states, each walked onto the cycle. They keep their
    // order around it, since the spacing dwarfs the tail.
    stretches = std::min(stretches, 1024u);
    const GeneratorJump spacing = generatorJump((1ull << 32) / stretches);
    std::vector<std::uint32_t> starts(stretches);
    starts[0] = enterCycle(state);
    std::uint32_t spread = starts[0];
    for (unsigned i = 1; i < stretches; ++i) {
        spread = jumped(spread, spacing);
        starts[i] = enterCycle(spread);
    }

    const std::uint64_t wanted = pickBits(picks);
    std::vector<Stretch> walked(stretches);
    std::vector<std::jthread> walkers;
    for (unsigned i = 1; i < stretches; ++i) {
        walkers.emplace_back(walkStretch, starts[i], starts[(i + 1) % stretches], wanted,
                             std::cref(watch), std::ref(walked[i]));
    }
    walkStretch(starts[0], starts[1 % stretches], wanted, watch, walked[0]);
    walkers.clear();
    return joinStretches(walked);
}

}  // namespace zelkpick
