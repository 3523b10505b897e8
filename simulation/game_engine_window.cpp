#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "simulation/game_engine.h"
#include "simulation/generator_arithmetic.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zelkpick {

namespace {

// The most fractions a windowed draw of one pool looks at: the distances back to the same number
// are kept as 8 d + w in a signed byte, so d stays below 16.
constexpr int widestWindow = 15;
// Draws longer than their window are drawn one fraction at a time; the window is the shortest
// that leaves fewer of them than this.
constexpr double longDrawShare = 1e-2;

// The chance that `window` fractions of a pool of `pool` give fewer than `count` distinct numbers.
double longerThan(int count, int pool, int window) {
    double distinct[widestWindow + 2] = {1.0};  // by the number of distinct numbers so far
    for (int f = 0; f < window; ++f) {
        for (int d = std::min(f, count); d >= 0; --d) {
            const double p = distinct[d];
            distinct[d] = p * d / pool;
            distinct[d + 1] += p * (pool - d) / pool;
        }
    }
    double shorter = 0;
    for (int d = 0; d < count; ++d)
        shorter += distinct[d];
    return shorter;
}

}  // namespace

int drawWindow(int count, int pool) {
    if (count == 0) return 0;
    for (int window = count; window <= widestWindow; ++window) {
        if (longerThan(count, pool, window) < longDrawShare) return window;
    }
    return 0;
}

#if defined(__x86_64__)

namespace {

// Blocks of the stream from where the walk stands. For each fraction of a block, vector passes
// find its number in each pool, the distance back to the same number (capped at the window) and
// the number's weight on the ticket, then the draw of the pool that would start there, as one
// byte 16 m + length (m its matches), or 0 when it is longer than the window. The walk then
// takes a draw of a pool with one load and an add.
constexpr int blockStarts = 2048;              // main draws start inside [0, blockStarts)
constexpr int extraStarts = blockStarts + 32;  // extra draws start before a main draw's window
constexpr int blockSpan = extraStarts + 32;    // fractions with a number, distance and weight
constexpr int lookBack = 32;                   // before the block: never equal to a number

struct PoolTable {
    alignas(32) std::uint8_t numbers[lookBack + blockSpan];
    alignas(32) std::uint8_t distances[blockSpan];
    alignas(32) std::uint8_t weights[blockSpan];
    alignas(32) std::uint8_t draws[extraStarts];
};

// The ticket's numbers of a pool as the vector passes compare them, a repeated number once each
// time it is on the ticket.
struct Picks {
    int count = 0;
    __m256i number[widestWindow];
};

[[gnu::target("avx2")]] Picks picksOf(int pool, NumberBits ones, std::uint64_t twos,
                                      std::uint64_t fours) {
    Picks picks;
    for (int number = 1; number <= pool; ++number) {
        const int times = static_cast<int>((ones >> number) & 1) +
                          2 * static_cast<int>((twos >> number) & 1) +
                          4 * static_cast<int>((fours >> number) & 1);
        for (int t = 0; t < times; ++t)
            picks.number[picks.count++] = _mm256_set1_epi8(static_cast<char>(number));
    }
    return picks;
}

[[gnu::target("avx2")]] inline __m256i loadAt(const std::uint8_t* bytes, int j) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + j));
}
[[gnu::target("avx2")]] inline void storeAt(std::uint8_t* bytes, int j, __m256i value) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(bytes + j), value);
}
[[gnu::target("avx2")]] inline __m256i bytes(int value) {
    return _mm256_set1_epi8(static_cast<char>(value));
}

// floor(pool x / 2^32) for each lane's x.
[[gnu::target("avx2")]] inline __m256i scaled(__m256i x, __m256i pool) {
    const __m256i even = _mm256_mul_epu32(x, pool);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), pool);
    return _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0b10101010);
}

// The numbers of 32 fractions from their states with the lowest bit cleared.
[[gnu::target("avx2")]] inline __m256i numbersOf(const __m256i (&cleared)[4], __m256i pool) {
    const __m256i low = _mm256_packus_epi32(scaled(cleared[0], pool), scaled(cleared[1], pool));
    const __m256i high = _mm256_packus_epi32(scaled(cleared[2], pool), scaled(cleared[3], pool));
    return _mm256_add_epi8(_mm256_packus_epi16(low, high), bytes(1));
}

// The numbers of fractions [0, blockSpan) after `start` in each pool, 32 at a time: four vectors
// of eight states, each lane jumping 32 fractions, in the lanes that packing to bytes puts in
// order (the packs work within 128-bit halves). The states are kept with their lowest bit
// cleared, as the numbers want them: each step flips that bit, so 32 steps keep it, and a cleared
// state s - b moves on as A (s - b) + C + b (A - 1), with its own increment.
template <bool HasExtra>
[[gnu::target("avx2")]] void drawNumbers(std::uint32_t start, std::uint32_t mainPool,
                                         std::uint32_t extraPool, PoolTable& main,
                                         PoolTable& extra) {
    constexpr GeneratorJump jump = generatorJump(32);
    alignas(32) std::uint32_t cleared[32];
    alignas(32) std::uint32_t increment[32];
    std::uint32_t state = start;
    for (int k = 0; k < 32; ++k) {
        state = stepRandom(state);
        const int lane = 8 * ((k / 4) % 4) + 4 * (k / 16) + k % 4;
        cleared[lane] = state & ~1u;
        increment[lane] = jump.increment + ((state & 1u) != 0 ? jump.multiplier - 1u : 0u);
    }
    __m256i s[4];
    __m256i step[4];
    for (int v = 0; v < 4; ++v) {
        s[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(cleared + 8 * v));
        step[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(increment + 8 * v));
    }
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(jump.multiplier));
    const __m256i mainScale = _mm256_set1_epi32(static_cast<int>(mainPool));
    const __m256i extraScale = _mm256_set1_epi32(static_cast<int>(extraPool));
    for (int j = 0; j < blockSpan; j += 32) {
        storeAt(main.numbers, lookBack + j, numbersOf(s, mainScale));
        if constexpr (HasExtra) storeAt(extra.numbers, lookBack + j, numbersOf(s, extraScale));
        for (int v = 0; v < 4; ++v)
            s[v] = _mm256_add_epi32(_mm256_mullo_epi32(s[v], multiplier), step[v]);
    }
}

// Each fraction's distance d: the least s below the window with the same number s fractions
// before, else the window; and its number's weight on the ticket.
template <int Window>
[[gnu::target("avx2")]] void findDistances(const Picks& ticket, PoolTable& table) {
    const Picks picks = ticket;  // a copy the stores cannot reach
    const std::uint8_t* numbers = table.numbers + lookBack;
    for (int j = 0; j < blockSpan; j += 32) {
        const __m256i here = loadAt(numbers, j);
        // The farthest first, so that the nearest one found is kept.
        __m256i distance = bytes(Window);
#pragma GCC unroll 16
        for (int d = Window - 1; d > 0; --d) {
            const __m256i same = _mm256_cmpeq_epi8(here, loadAt(numbers, j - d));
            distance = _mm256_blendv_epi8(distance, bytes(d), same);
        }
        __m256i weight = _mm256_setzero_si256();
        for (int p = 0; p < picks.count; ++p)
            weight = _mm256_sub_epi8(weight, _mm256_cmpeq_epi8(here, picks.number[p]));
        storeAt(table.distances, j, distance);
        storeAt(table.weights, j, weight);
    }
}

// The draw starting at each fraction j below `starts`: fraction j + k is a new number when its
// distance back exceeds k, and belongs to the draw while fewer than `count` new numbers came
// before it.
template <int Window>
[[gnu::target("avx2")]] void findDraws(int count, PoolTable& table, int starts) {
    const __m256i wanted = bytes(count);
    for (int j = 0; j < starts; j += 32) {
        __m256i matches = loadAt(table.weights, j);
        __m256i fresh = bytes(1);
        __m256i length = bytes(1);
#pragma GCC unroll 16
        for (int k = 1; k < Window; ++k) {
            const __m256i seen = _mm256_cmpgt_epi8(bytes(k + 1), loadAt(table.distances, j + k));
            const __m256i open = _mm256_cmpgt_epi8(wanted, fresh);
            const __m256i taken = _mm256_andnot_si256(seen, open);
            matches =
                _mm256_add_epi8(matches, _mm256_and_si256(taken, loadAt(table.weights, j + k)));
            fresh = _mm256_sub_epi8(fresh, taken);
            length = _mm256_sub_epi8(length, open);
        }
        const __m256i complete = _mm256_cmpeq_epi8(fresh, wanted);
        const __m256i draw = _mm256_or_si256(_mm256_slli_epi16(matches, 4), length);
        storeAt(table.draws, j, _mm256_and_si256(complete, draw));
    }
}

using DistancePass = void (*)(const Picks&, PoolTable&);
using DrawPass = void (*)(int, PoolTable&, int);

template <int... W>
constexpr std::array<DistancePass, sizeof...(W)> distancePasses(std::integer_sequence<int, W...>) {
    return {findDistances<W + 1>...};
}
template <int... W>
constexpr std::array<DrawPass, sizeof...(W)> drawPasses(std::integer_sequence<int, W...>) {
    return {findDraws<W + 1>...};
}

// A pool's passes for its window.
struct PoolPasses {
    Picks picks;
    int count = 0;
    DistancePass distances = nullptr;
    DrawPass draws = nullptr;
};

[[gnu::target("avx2")]] PoolPasses poolPasses(int count, int window, const Picks& picks) {
    static constexpr auto distance =
        distancePasses(std::make_integer_sequence<int, widestWindow>());
    static constexpr auto draw = drawPasses(std::make_integer_sequence<int, widestWindow>());
    PoolPasses passes;
    passes.picks = picks;
    passes.count = count;
    if (window > 0) {
        passes.distances = distance[static_cast<std::size_t>(window - 1)];
        passes.draws = draw[static_cast<std::size_t>(window - 1)];
    }
    return passes;
}

// Tier counts by 16 m + e, m main and e extra matches, as the draw bytes give them.
constexpr int countSlots = 256;

int slotOf(const GameSetup& setup, const GameDraw& draw) {
    const DirectTicket& ticket = setup.directTickets[0];
    const auto bits = [](NumberBits set) {
        return std::popcount(static_cast<std::uint64_t>(set)) +
               std::popcount(static_cast<std::uint64_t>(set >> 64));
    };
    const auto low = static_cast<std::uint64_t>(draw.main);
    const int main = bits(draw.main & ticket.ones) + 2 * std::popcount(low & ticket.twos) +
                     4 * std::popcount(low & ticket.fours);
    return 16 * main + bits(draw.extra & ticket.extra);
}

template <bool HasExtra>
[[gnu::target("avx2")]] void windowKernel(GameEngineRun& run, const GameSetup& setup,
                                          std::int64_t maxDraws, std::uint64_t fractionLimit,
                                          bool stopAtJackpot) {
    const Game& game = setup.game;
    const DirectTicket& ticket = setup.directTickets[0];
    const PoolPasses mainPasses =
        poolPasses(game.mainCount, setup.mainWindow,
                   picksOf(game.mainPool, ticket.ones, ticket.twos, ticket.fours));
    const PoolPasses extraPasses =
        poolPasses(game.extraCount, setup.extraWindow, picksOf(game.extraPool, ticket.extra, 0, 0));
    const auto mainPool = static_cast<std::uint32_t>(game.mainPool);
    const auto extraPool = static_cast<std::uint32_t>(game.extraPool);
    const std::size_t jackpot =
        stopAtJackpot ? static_cast<std::size_t>(16 * game.mainCount + game.extraCount)
                      : countSlots;
    std::int64_t counts[countSlots] = {};
    PoolTable main;
    PoolTable extra;
    std::fill(main.numbers, main.numbers + lookBack, 0);
    std::fill(extra.numbers, extra.numbers + lookBack, 0);
    std::uint32_t state = run.state;
    std::uint64_t fractions = run.fractions;
    std::int64_t drawsLeft = maxDraws;
    bool hit = false;
    while (drawsLeft > 0 && fractions < fractionLimit && !hit) {
        drawNumbers<HasExtra>(state, mainPool, extraPool, main, extra);
        mainPasses.distances(mainPasses.picks, main);
        mainPasses.draws(mainPasses.count, main, blockStarts);
        if constexpr (HasExtra) {
            extraPasses.distances(extraPasses.picks, extra);
            extraPasses.draws(extraPasses.count, extra, extraStarts);
        }
        const auto starts = static_cast<std::size_t>(
            std::min<std::uint64_t>(blockStarts, fractionLimit - fractions));
        std::size_t p = 0;
        while (p < starts) {
            const unsigned mainDraw = main.draws[p];
            const std::size_t q = p + (mainDraw & 15u);
            const unsigned extraDraw = HasExtra ? extra.draws[q] : 0u;
            std::size_t slot = 0;
            if (HasExtra ? mainDraw * extraDraw == 0 : mainDraw == 0) [[unlikely]] {
                std::uint32_t at = jumpState(state, p);
                const GameDraw draw = drawGameOnce(at, game);
                slot = static_cast<std::size_t>(slotOf(setup, draw));
                p += static_cast<std::size_t>(draw.fractions);
            } else {
                slot = (mainDraw & 0xf0u) | (extraDraw >> 4);
                p = q + (extraDraw & 15u);
            }
            ++counts[slot];
            if (slot == jackpot) [[unlikely]] {
                hit = true;
                --drawsLeft;
                break;
            }
            if (--drawsLeft == 0) break;
        }
        state = jumpState(state, p);
        fractions += p;
    }
    const int stride = game.extraCount + 1;
    for (int m = 0; m <= game.mainCount; ++m) {
        for (int e = 0; e <= game.extraCount; ++e)
            run.tiers[m * stride + e] += counts[16 * m + e];
    }
    run.state = state;
    run.fractions = fractions;
    run.draws += maxDraws - drawsLeft;
    run.jackpot = hit;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

}  // namespace

GameKernel windowGameKernel(const GameSetup& setup) {
    if (!hasAvx2() || setup.tickets != 1 || setup.mainWindow == 0) return nullptr;
    if (setup.game.extraCount == 0) return windowKernel<false>;
    if (setup.extraWindow == 0) return nullptr;
    return windowKernel<true>;
}

#else

GameKernel windowGameKernel(const GameSetup&) {
    return nullptr;
}

#endif

}  // namespace zelkpick
