#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "engines/cpu_features.h"
#include "engines/game/game_engine.h"
#include "engines/generator_arithmetic.h"
#include "engines/states_ahead.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zelkpick {

namespace {

// The most fractions a windowed draw of one pool looks at: a draw byte keeps its length in four
// bits.
constexpr int widestWindow = 15;
// A draw byte keeps 15 matches for the long draws.
constexpr int mostCount = 14;
// The most fractions a draw may repeat within its window.
constexpr int mostSlack = 6;
// Draws longer than their window are drawn one fraction at a time; the window is the shortest
// that leaves fewer of them than this.
constexpr double mostLongDraws = 1e-2;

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

double longDrawShare(int count, int pool, int window) {
    return count == 0 ? 0.0 : longerThan(count, pool, window);
}

int drawWindow(int count, int pool) {
    if (count == 0 || count > mostCount) return 0;
    for (int window = count; window <= std::min(count + mostSlack, widestWindow); ++window) {
        if (longerThan(count, pool, window) < mostLongDraws) return window;
    }
    return 0;
}

#if defined(__x86_64__)

namespace {

// Blocks of the stream from where the walk stands. For each fraction of a block, vector passes
// find its number in each pool, the distance back to the same number (capped at the window) and
// the number's weight on the ticket, then the draw of each pool that would start there, as one
// byte 16 m + length (m its matches; longDraw when it is longer than the window), and join each
// main draw with the extra draw where it ends. The walk then takes a whole draw with one load and
// an add.
constexpr int blockStarts = 4096;              // main draws start inside [0, blockStarts)
constexpr int extraStarts = blockStarts + 32;  // extra draws start before a main draw's window
constexpr int blockSpan = extraStarts + 32;    // fractions with a number, distance and weight
constexpr int lookBack = 32;                   // before the block: never equal to a number
// The draw byte of a draw longer than its window: no real draw has 15 matches.
constexpr int longDraw = 0xf0;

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
        // Only the program's game repeats a number, and its numbers fit the low word.
        const std::uint64_t repeats =
            number < 64 ? (twos >> number & 1) + 2 * (fours >> number & 1) : 0;
        const int times = static_cast<int>((ones >> number) & 1) + 2 * static_cast<int>(repeats);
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

// Every byte value from -16 to 31 in all lanes, made at run time and read from memory: with
// constants the compiler turns the comparisons into pairs of instructions and keeps the vectors in
// registers it lacks.
struct ByteVectors {
    __m256i vector[48];
    const __m256i& operator()(int value) const {
        return vector[static_cast<std::int8_t>(value) + 16];
    }
};

[[gnu::target("avx2")]] void fillByteVectors(ByteVectors& vectors) {
    for (int v = 0; v < 48; ++v)
        vectors.vector[v] = bytes(v - 16);
}

// The numbers of the 32 fractions ahead.
[[gnu::target("avx2")]] inline __m256i numbersOf(const StatesAhead& ahead, __m256i pool) {
    return _mm256_add_epi8(numbersAhead(ahead, pool), bytes(1));
}

// The numbers of fractions [0, blockSpan) after `start` in each pool, 32 at a time, from the
// states ahead of the stream.
template <bool HasExtra>
[[gnu::target("avx2")]] void drawNumbers(std::uint32_t start, std::uint32_t mainPool,
                                         std::uint32_t extraPool, PoolTable& main,
                                         PoolTable& extra) {
    StatesAhead ahead = statesAhead(start);
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(jumpOf32.multiplier));
    const __m256i mainScale = _mm256_set1_epi32(static_cast<int>(mainPool));
    const __m256i extraScale = _mm256_set1_epi32(static_cast<int>(extraPool));
    for (int j = 0; j < blockSpan; j += 32) {
        storeAt(main.numbers, lookBack + j, numbersOf(ahead, mainScale));
        if constexpr (HasExtra) storeAt(extra.numbers, lookBack + j, numbersOf(ahead, extraScale));
        stepAhead(ahead, multiplier);
    }
}

// Each fraction's distance d: the least s below the window with the same number s fractions
// before, else the window.
template <int Window>
[[gnu::target("avx2")]] void findDistances(PoolTable& table, const ByteVectors& byte) {
    const std::uint8_t* numbers = table.numbers + lookBack;
    for (int j = 0; j < blockSpan; j += 32) {
        const __m256i here = loadAt(numbers, j);
        // The farthest first, so that the nearest one found is kept.
        __m256i distance = byte(Window);
#pragma GCC unroll 16
        for (int d = Window - 1; d > 0; --d) {
            const __m256i same = _mm256_cmpeq_epi8(here, loadAt(numbers, j - d));
            distance = _mm256_blendv_epi8(distance, byte(d), same);
        }
        storeAt(table.distances, j, distance);
    }
}

// Each fraction's weight: how often its number is on the ticket.
template <int Count>
[[gnu::target("avx2")]] void findWeights(const Picks& ticket, PoolTable& table) {
    const Picks picks = ticket;  // a copy the stores cannot reach
    for (int j = 0; j < blockSpan; j += 32) {
        const __m256i here = loadAt(table.numbers, lookBack + j);
        __m256i weight = _mm256_setzero_si256();
#pragma GCC unroll 16
        for (int p = 0; p < Count; ++p)
            weight = _mm256_sub_epi8(weight, _mm256_cmpeq_epi8(here, picks.number[p]));
        storeAt(table.weights, j, weight);
    }
}

// A whole draw starting at each fraction of the block: its length in fractions and its slot
// 16 m + e, m its main and e its extra matches.
struct WholeDraws {
    alignas(32) std::uint8_t length[blockStarts];
    alignas(32) std::uint8_t slot[blockStarts];
};

// The draw of a pool starting at each fraction j below `starts`: fraction j + k is a new number
// when its distance back exceeds k; the first Count fractions belong to the draw, the `slack`
// later ones while fewer than Count new numbers came before them. `fresh` counts the new numbers
// after the first downwards (each mask is -1). The extra pool's draws are kept as bytes; the main
// pool's are joined with the extra draw where each ends, into whole draws.
template <int Count, bool Whole>
[[gnu::target("avx2")]] void findDraws(int slack, PoolTable& table, int starts,
                                       const std::uint8_t* extraDraws, WholeDraws* whole,
                                       const ByteVectors& byte) {
    const __m256i allFresh = byte(1 - Count);
    const __m256i low = byte(15);
    for (int j = 0; j < starts; j += 32) {
        __m256i matches = loadAt(table.weights, j);
        __m256i fresh = _mm256_setzero_si256();
        __m256i length = byte(Count);
#pragma GCC unroll 16
        for (int k = 1; k < Count; ++k) {
            // As distance > k: the compiler turns k + 1 > distance into two instructions.
            const __m256i isNew = _mm256_cmpgt_epi8(loadAt(table.distances, j + k), byte(k));
            matches =
                _mm256_add_epi8(matches, _mm256_and_si256(isNew, loadAt(table.weights, j + k)));
            fresh = _mm256_add_epi8(fresh, isNew);
        }
#pragma GCC unroll 16
        for (int k = Count; k < Count + mostSlack; ++k) {
            if (k >= Count + slack) break;
            const __m256i isNew = _mm256_cmpgt_epi8(loadAt(table.distances, j + k), byte(k));
            const __m256i open = _mm256_cmpgt_epi8(fresh, allFresh);
            const __m256i taken = _mm256_and_si256(isNew, open);
            matches =
                _mm256_add_epi8(matches, _mm256_and_si256(taken, loadAt(table.weights, j + k)));
            fresh = _mm256_add_epi8(fresh, taken);
            length = _mm256_sub_epi8(length, open);
        }
        const __m256i complete = _mm256_cmpeq_epi8(fresh, allFresh);
        if constexpr (!Whole) {
            const __m256i draw = _mm256_or_si256(_mm256_slli_epi16(matches, 4), length);
            storeAt(table.draws, j, _mm256_blendv_epi8(byte(longDraw), draw, complete));
        } else {
            __m256i slot = _mm256_or_si256(_mm256_slli_epi16(matches, 4),
                                           _mm256_andnot_si256(complete, byte(longDraw)));
            if (extraDraws != nullptr) {
                // The extra draw where the main one ends; after a long main draw, a long one.
                __m256i extra = byte(longDraw);
                const __m256i ends =
                    _mm256_or_si256(length, _mm256_andnot_si256(complete, byte(longDraw)));
#pragma GCC unroll 16
                for (int k = Count; k <= Count + mostSlack; ++k) {
                    if (k > Count + slack) break;
                    extra = _mm256_blendv_epi8(extra, loadAt(extraDraws, j + k),
                                               _mm256_cmpeq_epi8(ends, byte(k)));
                }
                length = _mm256_add_epi8(length, _mm256_and_si256(extra, low));
                slot = _mm256_or_si256(slot, _mm256_and_si256(_mm256_srli_epi16(extra, 4), low));
            }
            storeAt(whole->length, j, length);
            storeAt(whole->slot, j, slot);
        }
    }
}

using DistancePass = void (*)(PoolTable&, const ByteVectors&);
using WeightPass = void (*)(const Picks&, PoolTable&);
using DrawPass = void (*)(int, PoolTable&, int, const std::uint8_t*, WholeDraws*,
                          const ByteVectors&);

template <int... W>
constexpr std::array<DistancePass, sizeof...(W)> distancePasses(std::integer_sequence<int, W...>) {
    return {findDistances<W + 1>...};
}
template <int... C>
constexpr std::array<WeightPass, sizeof...(C)> weightPasses(std::integer_sequence<int, C...>) {
    return {findWeights<C + 1>...};
}
template <bool Whole, int... C>
constexpr std::array<DrawPass, sizeof...(C)> drawPasses(std::integer_sequence<int, C...>) {
    return {findDraws<C + 1, Whole>...};
}

// A pool's passes for its window.
struct PoolPasses {
    Picks picks;
    int slack = 0;
    DistancePass distances = nullptr;
    WeightPass weights = nullptr;
    DrawPass draws = nullptr;
};

template <bool Whole>
[[gnu::target("avx2")]] PoolPasses poolPasses(int count, int window, const Picks& picks) {
    static constexpr auto distance =
        distancePasses(std::make_integer_sequence<int, widestWindow>());
    static constexpr auto weight = weightPasses(std::make_integer_sequence<int, widestWindow>());
    static constexpr auto draw = drawPasses<Whole>(std::make_integer_sequence<int, mostCount>());
    PoolPasses passes;
    passes.picks = picks;
    passes.slack = window - count;
    if (window > 0) {
        passes.distances = distance[static_cast<std::size_t>(window - 1)];
        passes.weights = weight[static_cast<std::size_t>(picks.count - 1)];
        passes.draws = draw[static_cast<std::size_t>(count - 1)];
    }
    return passes;
}

// Tier counts by 16 m + e, m main and e extra matches, as the draw bytes give them.
constexpr std::size_t countSlots = 256;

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

// A block's walk: the draws starting inside [0, starts) from the first fraction, counted by
// slot. The slots a draw byte cannot reach (15 matches) mark the draws longer than their window;
// those and the jackpot are `special`.
struct Walk {
    const WholeDraws* draws;
    const std::uint8_t* special;
    std::int64_t* counts;
    std::size_t jackpot;
    std::size_t starts;
};

struct WalkEnd {
    std::size_t fractions = 0;
    bool jackpot = false;
};

inline bool isLong(std::size_t slot) {
    return (slot & 0xf0u) == 0xf0u || (slot & 15u) == 15u;
}

// The jump to each start of a block, as a jump of whole 64s then one of the rest: two multiplies
// and adds for a long draw's state, where squaring would take a dozen.
struct BlockJumps {
    GeneratorJump sixtyFours[blockStarts / 64];
    GeneratorJump rest[64];
};

constexpr BlockJumps blockJumps() {
    BlockJumps jumps;
    for (std::uint64_t k = 0; k < blockStarts / 64; ++k)
        jumps.sixtyFours[k] = generatorJump(64 * k);
    for (std::uint64_t k = 0; k < 64; ++k)
        jumps.rest[k] = generatorJump(k);
    return jumps;
}

constexpr BlockJumps jumpsInBlock = blockJumps();

// The state `start` moved on to the block's fraction p, below blockStarts.
inline std::uint32_t stateInBlock(std::uint32_t start, std::size_t p) {
    return jumped(jumped(start, jumpsInBlock.sixtyFours[p / 64]), jumpsInBlock.rest[p % 64]);
}

// With Counted, stops after `left` draws.
template <bool Counted>
[[gnu::target("avx2")]] inline WalkEnd walkBlock(const Walk& walk, const GameSetup& setup,
                                                 std::uint32_t state, std::int64_t left) {
    std::size_t p = 0;
    while (p < walk.starts) {
        const std::size_t start = p;
        std::size_t slot = walk.draws->slot[p];
        p += walk.draws->length[p];
        if (walk.special[slot] != 0) [[unlikely]] {
            if (isLong(slot)) {
                std::uint32_t at = stateInBlock(state, start);
                const GameDraw draw = drawGameOnce(at, setup.game);
                slot = static_cast<std::size_t>(slotOf(setup, draw));
                p = start + static_cast<std::size_t>(draw.fractions);
            }
            if (slot == walk.jackpot) {
                ++walk.counts[slot];
                return {p, true};
            }
        }
        ++walk.counts[slot];
        if (Counted && --left == 0) break;
    }
    return {p, false};
}

// A block walked by four chains in step, each from the start of its quarter (the first from the
// true draw), each noting its draws' slots; the later ones also mark where they drew, so that the
// true chain, entering a quarter where it left the one before, meets the quarter's chain within
// a few tens of draws (chains from different places meet at the first place both draw at) and
// takes the rest of its draws from there. A single chain waits on each draw's length before the
// next; four keep four lengths in flight.
constexpr int quarterChains = 4;
constexpr std::size_t quarter = blockStarts / quarterChains;

struct QuarterWalk {
    alignas(32) std::uint16_t mark[blockStarts];  // 1 + the draw number of a quarter's chain there
    alignas(32) std::uint8_t notes[quarterChains][blockStarts];
    alignas(32) std::uint8_t joined[blockStarts];  // the true chain's draws before it meets one
};

// Draws by slot, counted in four tables in turn: a run of draws in one slot then adds to four
// counters, not to one whose every increment waits on the one before.
using SlotCounts = std::array<std::array<std::int64_t, countSlots>, 4>;

void countNotes(const std::uint8_t* notes, std::size_t n, SlotCounts& counts) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++counts[0][notes[i]];
        ++counts[1][notes[i + 1]];
        ++counts[2][notes[i + 2]];
        ++counts[3][notes[i + 3]];
    }
    for (; i < n; ++i)
        ++counts[0][notes[i]];
}

// A chain's draw at p, its slot noted; returns where the next draw starts.
[[gnu::target("avx2")]] inline std::size_t chainStep(const Walk& walk, const GameSetup& setup,
                                                     std::uint32_t state, std::size_t p,
                                                     std::uint8_t* note) {
    std::size_t slot = walk.draws->slot[p];
    std::size_t next = p + walk.draws->length[p];
    if (walk.special[slot] != 0 && isLong(slot)) [[unlikely]] {
        std::uint32_t at = jumpState(state, p);
        const GameDraw draw = drawGameOnce(at, setup.game);
        slot = static_cast<std::size_t>(slotOf(setup, draw));
        next = p + static_cast<std::size_t>(draw.fractions);
    }
    *note = static_cast<std::uint8_t>(slot);
    return next;
}

constexpr std::size_t quarterEnd(int k) {
    return static_cast<std::size_t>(k + 1) * quarter;
}

// The whole block's draws, counted into `counts`; false (nothing counted) when the true chain's
// draws hold the jackpot that stops the run, for the walk one by one to stop at.
[[gnu::target("avx2"), gnu::noinline]] bool walkQuarters(const Walk& shared, const GameSetup& setup,
                                                         std::uint32_t state, QuarterWalk& q,
                                                         SlotCounts& counts, WalkEnd& end) {
    const Walk walk = shared;
    std::memset(q.mark + quarter, 0, sizeof q.mark - quarter * sizeof q.mark[0]);
    std::size_t c0 = 0, c1 = quarterEnd(0), c2 = quarterEnd(1), c3 = quarterEnd(2);
    std::size_t s = 0;
    while (c0 < quarterEnd(0) && c1 < quarterEnd(1) && c2 < quarterEnd(2) && c3 < quarterEnd(3)) {
        c0 = chainStep(walk, setup, state, c0, &q.notes[0][s]);
        q.mark[c1] = static_cast<std::uint16_t>(s + 1);
        c1 = chainStep(walk, setup, state, c1, &q.notes[1][s]);
        q.mark[c2] = static_cast<std::uint16_t>(s + 1);
        c2 = chainStep(walk, setup, state, c2, &q.notes[2][s]);
        q.mark[c3] = static_cast<std::uint16_t>(s + 1);
        c3 = chainStep(walk, setup, state, c3, &q.notes[3][s]);
        ++s;
    }
    // One chain has left its quarter; the others finish theirs.
    std::size_t exits[quarterChains] = {c0, c1, c2, c3};
    std::size_t made[quarterChains];
    for (int k = 0; k < quarterChains; ++k) {
        std::size_t p = exits[k];
        std::size_t n = s;
        while (p < quarterEnd(k)) {
            if (k > 0) q.mark[p] = static_cast<std::uint16_t>(n + 1);
            p = chainStep(walk, setup, state, p, &q.notes[k][n++]);
        }
        exits[k] = p;
        made[k] = n;
    }
    // The true chain: chain 0's draws, then in each later quarter its own draws until it meets
    // that quarter's chain, and that chain's draws from there.
    struct Range {
        const std::uint8_t* notes;
        std::size_t count;
    };
    Range ranges[2 * quarterChains];
    int rangeCount = 0;
    ranges[rangeCount++] = {q.notes[0], made[0]};
    std::size_t p = exits[0];
    std::size_t joinedCount = 0;
    for (int k = 1; k < quarterChains; ++k) {
        const std::size_t from = joinedCount;
        while (p < quarterEnd(k) && q.mark[p] == 0)
            p = chainStep(walk, setup, state, p, &q.joined[joinedCount++]);
        ranges[rangeCount++] = {q.joined + from, joinedCount - from};
        if (p < quarterEnd(k)) {
            const std::size_t met = q.mark[p] - 1u;
            ranges[rangeCount++] = {q.notes[k] + met, made[k] - met};
            p = exits[k];
        }
    }
    if (walk.jackpot < countSlots) {
        for (int r = 0; r < rangeCount; ++r) {
            if (std::memchr(ranges[r].notes, static_cast<int>(walk.jackpot), ranges[r].count))
                return false;
        }
    }
    end = {p, false};
    for (int r = 0; r < rangeCount; ++r)
        countNotes(ranges[r].notes, ranges[r].count, counts);
    return true;
}

template <bool HasExtra>
[[gnu::target("avx2")]] void windowKernel(GameEngineRun& run, const GameSetup& setup,
                                          std::int64_t maxDraws, std::uint64_t fractionLimit,
                                          bool stopAtJackpot) {
    const Game& game = setup.game;
    const DirectTicket& ticket = setup.directTickets[0];
    const PoolPasses mainPasses =
        poolPasses<true>(game.mainCount, setup.mainWindow,
                         picksOf(game.mainPool, ticket.ones, ticket.twos, ticket.fours));
    const PoolPasses extraPasses = poolPasses<false>(game.extraCount, setup.extraWindow,
                                                     picksOf(game.extraPool, ticket.extra, 0, 0));
    const auto mainPool = static_cast<std::uint32_t>(game.mainPool);
    const auto extraPool = static_cast<std::uint32_t>(game.extraPool);
    std::int64_t counts[countSlots] = {};
    std::uint8_t special[countSlots] = {};
    for (std::size_t slot = 0; slot < countSlots; ++slot)
        special[slot] = isLong(slot) ? 1 : 0;
    const std::size_t jackpot =
        stopAtJackpot ? static_cast<std::size_t>(16 * game.mainCount + game.extraCount)
                      : countSlots;
    if (stopAtJackpot) special[jackpot] = 1;
    QuarterWalk quarters;
    SlotCounts quarterCounts{};
    const auto drawsCounted = [&] {
        std::int64_t draws = 0;
        for (int m = 0; m <= game.mainCount; ++m) {
            for (int e = 0; e <= game.extraCount; ++e) {
                draws += counts[16 * m + e];
                for (const auto& table : quarterCounts)
                    draws += table[16 * m + e];
            }
        }
        return draws;
    };
    PoolTable main;
    PoolTable extra;
    WholeDraws whole;
    ByteVectors byte;
    fillByteVectors(byte);
    std::fill(main.numbers, main.numbers + lookBack, 0);
    std::fill(extra.numbers, extra.numbers + lookBack, 0);
    std::uint32_t state = run.state;
    std::uint64_t fractions = run.fractions;
    std::int64_t draws = 0;
    bool hit = false;
    while (draws < maxDraws && fractions < fractionLimit && !hit) {
        drawNumbers<HasExtra>(state, mainPool, extraPool, main, extra);
        if constexpr (HasExtra) {
            extraPasses.distances(extra, byte);
            extraPasses.weights(extraPasses.picks, extra);
            extraPasses.draws(extraPasses.slack, extra, extraStarts, nullptr, nullptr, byte);
        }
        mainPasses.distances(main, byte);
        mainPasses.weights(mainPasses.picks, main);
        mainPasses.draws(mainPasses.slack, main, blockStarts, HasExtra ? extra.draws : nullptr,
                         &whole, byte);
        const Walk walk{&whole, special, counts, jackpot,
                        static_cast<std::size_t>(
                            std::min<std::uint64_t>(blockStarts, fractionLimit - fractions))};
        // Every draw takes a fraction, so a block holds at most blockStarts draws.
        const std::int64_t left = maxDraws - draws;
        WalkEnd end;
        const bool whole = left > blockStarts && walk.starts == blockStarts &&
                           walkQuarters(walk, setup, state, quarters, quarterCounts, end);
        if (!whole) {
            end = left > blockStarts ? walkBlock<false>(walk, setup, state, 0)
                                     : walkBlock<true>(walk, setup, state, left);
        }
        state = jumpState(state, end.fractions);
        fractions += end.fractions;
        hit = end.jackpot;
        draws = drawsCounted();
    }
    for (const auto& table : quarterCounts) {
        for (std::size_t slot = 0; slot < countSlots; ++slot)
            counts[slot] += table[slot];
    }
    const int stride = game.extraCount + 1;
    for (int m = 0; m <= game.mainCount; ++m) {
        for (int e = 0; e <= game.extraCount; ++e)
            run.tiers[m * stride + e] += counts[16 * m + e];
    }
    run.state = state;
    run.fractions = fractions;
    run.draws += draws;
    run.jackpot = hit;
}

}  // namespace

GameKernel windowGameKernel(const GameSetup& setup) {
    if (!cpuFeatures().avx2 || setup.tickets != 1 || setup.mainWindow == 0) return nullptr;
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
