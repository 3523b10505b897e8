#include <algorithm>
#include <cstring>
#include <iterator>

#include "engines/cpu_features.h"
#include "engines/program/draw_engine_kernel.h"
#include "engines/states_ahead.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zelkpick {

#if defined(__x86_64__)

namespace {

// Blocks of the stream at fixed places, so that drawing ahead never waits for the walk. For each
// entry j of a block (the number of the state after j + 1 steps from the block's start) one code
// byte: the distance back to the same number's last appearance, capped at `window`, and its
// match weight; from the codes at j, j + 1, ... the draw starting at each entry, as one byte of
// length and match count, all made eight states or 32 entries at a time in vector registers. A
// walk then takes a draw with one load and an add. Eight chains walk the eight parts of a block in
// step so that the latency of one draw hides behind the others, each noting its draws; the part
// chains are joined where the true chain meets them, the seven joins again walked in step, and
// the block's tally is counted from the notes of the true chain's draws.
constexpr int blockEntries = 8192;
constexpr int chainCount = 8;
constexpr int partEntries = blockEntries / chainCount;
// A draw's six numbers come within ten fractions but about twice in 10,000 draws; those few are
// drawn one fraction at a time.
constexpr int window = 10;
constexpr int lookBack = 32;  // entries before the block, never equal to a number
constexpr int aheadEntries = blockEntries + 32;
constexpr int arrayEntries = lookBack + aheadEntries + 32;
constexpr int mostBlockDraws = blockEntries / 6 + 1;
// A chain makes at most partEntries / 6 draws in a part.
constexpr std::size_t noteStride = 192;

// The walk reaches the codes, the draws, the join marks and the notes from one base register,
// so they share one array at fixed distances.
constexpr std::size_t stepOffset = arrayEntries;
constexpr std::size_t noteOffset = stepOffset + blockEntries + 64;
constexpr std::size_t noteBytes = (2 * chainCount - 1) * noteStride;  // chains 0 to 7, joins 1 to 7
constexpr std::size_t drawOffset = noteOffset + noteBytes;
constexpr std::size_t tableBytes = drawOffset + blockEntries;
static_assert(noteStride >= partEntries / 6 + 1 && noteStride % 32 == 0);

struct Block {
    alignas(32) std::uint8_t number[arrayEntries];
    // code: the number's match weight w, then 8 d + w, d its distance back capped at `window`. step
    // (at stepOffset): for the chains of parts 1 to 7, 1 + the draw number at which the chain drew
    // at an entry, else 0. notes (at noteOffset): each chain's draws, then each join's, as draw
    // bytes. draw (at drawOffset): for each entry of the block, the draw starting there as 16 m +
    // length, m its match count, 0 for the rare draws longer than eight.
    alignas(32) std::uint8_t table[tableBytes];
    std::uint8_t* code() { return table; }
    std::uint8_t* step() { return table + stepOffset; }
};

using Ahead = StatesAhead;

// Numbers and weights of entries [0, aheadEntries); `ahead` moves on to entry blockEntries.
[[gnu::target("avx2"), gnu::noinline]] void drawAhead(Block& block, Ahead& ahead,
                                                      const __m256i (&weightTables)[3]) {
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(jumpOf32.multiplier));
    const __m256i factor = _mm256_set1_epi32(46);
    const __m256i sixteen = _mm256_set1_epi8(16);
    const __m256i thirtyTwo = _mm256_set1_epi8(32);
    const __m256i lift = _mm256_set1_epi8(0x70);
    Ahead states = ahead;
    for (int j = 0; j < aheadEntries; j += 32) {
        if (j == blockEntries) ahead = states;
        const __m256i numbers = numbersAhead(states, factor);
        // A table look-up of 46 weights as three of 16: an index outside a table gives 0.
        const __m256i w0 = _mm256_shuffle_epi8(weightTables[0], _mm256_adds_epu8(numbers, lift));
        const __m256i w1 = _mm256_shuffle_epi8(
            weightTables[1], _mm256_adds_epu8(_mm256_sub_epi8(numbers, sixteen), lift));
        const __m256i w2 = _mm256_shuffle_epi8(
            weightTables[2], _mm256_adds_epu8(_mm256_sub_epi8(numbers, thirtyTwo), lift));
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.number + lookBack + j), numbers);
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.code() + lookBack + j),
                           _mm256_or_si256(_mm256_or_si256(w0, w1), w2));
        stepAhead(states, multiplier);
    }
}

[[gnu::target("avx2")]] inline __m256i loadAt(const std::uint8_t* entries, int j) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries + lookBack + j));
}

// In place of the weights: the codes 8 d + w, with d the least s < window such that
// number[j - s] == number[j], else window, and w the number's match weight, so that one load
// gives both.
[[gnu::target("avx2"), gnu::noinline]] void findRepeats(Block& block) {
    for (int j = 0; j < aheadEntries; j += 32) {
        const __m256i numbers = loadAt(block.number, j);
        // The farthest first, so that the nearest match found is the one kept.
        __m256i distance = _mm256_set1_epi8(8 * window);
        for (int s = window - 1; s > 0; --s) {
            const __m256i same = _mm256_cmpeq_epi8(numbers, loadAt(block.number, j - s));
            distance =
                _mm256_blendv_epi8(distance, _mm256_set1_epi8(static_cast<char>(8 * s)), same);
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.code() + lookBack + j),
                           _mm256_or_si256(distance, loadAt(block.code(), j)));
    }
}

// Whether the codes of entries j + k to j + k + 31 make them new numbers in the 32 draws that
// start at j.
[[gnu::target("avx2")]] inline __m256i newAt(__m256i codes, int k) {
    return _mm256_cmpgt_epi8(codes, _mm256_set1_epi8(static_cast<char>(8 * k + 7)));
}

// The draw starting at each entry j of the block, from the codes of entries j to j + 7: entry
// j + k is a new number when its distance back exceeds k; entries 0 to 5 are always in the draw,
// entries 6 and 7 while fewer than six new numbers come before them. The match count adds the
// codes of the new entries in it: their weights are the sum's low three bits, as the weights add
// up to at most six.
[[gnu::target("avx2"), gnu::noinline]] void findDraws(Block& block) {
    const __m256i belowFive = _mm256_set1_epi8(-5);
    for (int j = 0; j < blockEntries; j += 32) {
        // The new entries after the first, counted down: each mask is -1.
        __m256i codes = loadAt(block.code(), j);
        __m256i fresh = _mm256_setzero_si256();
        for (int k = 1; k < 6; ++k) {
            const __m256i code = loadAt(block.code(), j + k);
            const __m256i isNew = newAt(code, k);
            codes = _mm256_add_epi8(codes, _mm256_and_si256(isNew, code));
            fresh = _mm256_add_epi8(fresh, isNew);
        }
        const __m256i inSixth = _mm256_cmpgt_epi8(fresh, belowFive);
        const __m256i sixth = loadAt(block.code(), j + 6);
        const __m256i newSixth = newAt(sixth, 6);
        codes =
            _mm256_add_epi8(codes, _mm256_and_si256(_mm256_and_si256(newSixth, inSixth), sixth));
        fresh = _mm256_add_epi8(fresh, newSixth);
        const __m256i inSeventh = _mm256_cmpgt_epi8(fresh, belowFive);
        const __m256i seventh = loadAt(block.code(), j + 7);
        const __m256i newSeventh = newAt(seventh, 7);
        codes = _mm256_add_epi8(codes,
                                _mm256_and_si256(_mm256_and_si256(newSeventh, inSeventh), seventh));
        fresh = _mm256_add_epi8(fresh, newSeventh);
        const __m256i longer = _mm256_cmpgt_epi8(fresh, belowFive);
        const __m256i length =
            _mm256_sub_epi8(_mm256_sub_epi8(_mm256_set1_epi8(6), inSixth), inSeventh);
        const __m256i matches = _mm256_and_si256(codes, _mm256_set1_epi8(7));
        const __m256i draw = _mm256_or_si256(_mm256_slli_epi16(matches, 4), length);
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.table + drawOffset + j),
                           _mm256_andnot_si256(longer, draw));
    }
}

// No entry marked, no draw noted.
[[gnu::target("avx2")]] void clearSteps(Block& block) {
    // The first part has no join, so its chain marks nothing.
    for (std::size_t j = partEntries; j < blockEntries; j += 32)
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.step() + j), _mm256_setzero_si256());
    for (std::size_t j = 0; j < noteBytes; j += 32) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.table + noteOffset + j),
                           _mm256_set1_epi8(-1));
    }
}

// What the walks share: the block's tables, its start state, the picks and the window's limits.
// Walks keep a copy in a local and the cold paths take one by value, so that the byte stores of
// the join marks and notes cannot alias it and its pointers stay in registers.
struct Walk {
    std::uint8_t* code;  // entry 0's code; the other tables at fixed distances from it
    const PickMasks* masks;
    std::uint32_t start;  // the state before the block's entry 0
    __m128i limits;       // 8 k + 7 for offsets k below window, then a code no entry exceeds
};

using Tally = std::array<std::int64_t, 7>;

// One draw: its length in fractions and its match count.
struct Step {
    std::size_t length;
    int matches;
};

// A draw needing more than `window` entries, drawn one fraction at a time.
[[gnu::noinline]] Step drawLong(Walk walk, std::size_t j) {
    std::uint32_t state = jumpState(walk.start, j);
    const OneDraw draw = drawOnce(state, *walk.masks);
    return {static_cast<std::size_t>(draw.fractions), draw.matches};
}

// The draw at entry j from the codes of entries j to j + 15, for the draws longer than eight:
// entry j + k is a new number when its distance back exceeds k; the draw ends at its sixth new
// entry. With one plane, every pick's multiplicity is one.
template <int planes>
[[gnu::target("avx2,bmi,popcnt"), gnu::noinline]] Step drawWide(Walk walk, std::size_t j) {
    const __m128i codes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(walk.code + j));
    const auto fresh = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(codes, walk.limits)));
    // The sixth set bit: the five lowest cleared, then the lowest.
    unsigned rest = fresh;
    for (int k = 0; k < 5; ++k)
        rest &= rest - 1;
    const unsigned sixth = rest & (0u - rest);
    if (sixth == 0) return drawLong(walk, j);
    const unsigned taken = fresh & (sixth | (sixth - 1));
    auto weightBits = [codes](int bit) {
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_sll_epi16(codes, _mm_cvtsi32_si128(7 - bit))));
    };
    int matches = std::popcount(taken & weightBits(0));
    if constexpr (planes == 3) {
        matches +=
            2 * std::popcount(taken & weightBits(1)) + 4 * std::popcount(taken & weightBits(2));
    }
    return {static_cast<std::size_t>(std::countr_zero(sixth)) + 1u, matches};
}

// A chain's draw at `entry`, its draw byte (16 m + length) noted at `note`; returns the entry of
// its next draw.
template <int planes>
[[gnu::target("avx2,bmi,popcnt"), gnu::always_inline]] inline std::size_t notedStep(
    const Walk& walk, std::size_t entry, std::uint8_t* note) {
    const unsigned draw = walk.code[drawOffset - lookBack + entry];
    if (draw == 0) [[unlikely]] {
        const Step step = drawWide<planes>(walk, entry);
        *note = static_cast<std::uint8_t>(16 * step.matches);
        return entry + step.length;
    }
    *note = static_cast<std::uint8_t>(draw);
    return entry + (draw & 15u);
}

// Where chain c (join c: chainCount - 1 + c) notes its draw number s.
inline std::uint8_t* noteAt(const Walk& walk, int c, std::size_t s) {
    return walk.code + (noteOffset - lookBack) + static_cast<std::size_t>(c) * noteStride + s;
}

// A part chain's draw number s, marked at its entry so that a join can meet it.
template <int planes>
[[gnu::target("avx2,bmi,popcnt"), gnu::always_inline]] inline std::size_t markedStep(
    const Walk& walk, std::size_t entry, int c, std::size_t s) {
    walk.code[stepOffset - lookBack + entry] = static_cast<std::uint8_t>(s + 1);
    return notedStep<planes>(walk, entry, noteAt(walk, c, s));
}

// The true chain's part of a block.
struct BlockResult {
    std::size_t exit = 0;  // the entry after the last draw: the next block's first draw is there
    std::size_t last = 0;  // the last draw's entry (from walkSingly only)
    std::int64_t draws = 0;
    Tally tally{};  // draws by match count
};

constexpr std::size_t partEnd(int c) {
    return static_cast<std::size_t>(c + 1) * partEntries;
}

// A join of part c goes on while the true chain is inside the part at an entry the part's chain
// did not draw at.
inline bool joinOpen(const Walk& walk, std::size_t join, int c) {
    return join < partEnd(c) && walk.code[stepOffset - lookBack + join] == 0;
}

// Chain 0 walks part 0 from entry `first`, chain c part c from its first entry, all eight in
// step, each noting its draws; chains 1 to 7 also mark the entries they draw at, so that the true
// chain can join them. Eight named chains rather than an array, so that every entry stays in a
// register. Every chain still walking has made s draws.
template <int planes>
[[gnu::target("avx2,bmi,popcnt"), gnu::noinline]] void walkParts(const Walk& shared,
                                                                 std::size_t first,
                                                                 std::size_t (&out)[chainCount]) {
    const Walk walk = shared;
    std::size_t c0 = first, c1 = partEnd(0), c2 = partEnd(1), c3 = partEnd(2), c4 = partEnd(3),
                c5 = partEnd(4), c6 = partEnd(5), c7 = partEnd(6);
    std::size_t s = 0;
    while (c0 < partEnd(0) && c1 < partEnd(1) && c2 < partEnd(2) && c3 < partEnd(3) &&
           c4 < partEnd(4) && c5 < partEnd(5) && c6 < partEnd(6) && c7 < partEnd(7)) {
        c0 = notedStep<planes>(walk, c0, noteAt(walk, 0, s));
        c1 = markedStep<planes>(walk, c1, 1, s);
        c2 = markedStep<planes>(walk, c2, 2, s);
        c3 = markedStep<planes>(walk, c3, 3, s);
        c4 = markedStep<planes>(walk, c4, 4, s);
        c5 = markedStep<planes>(walk, c5, 5, s);
        c6 = markedStep<planes>(walk, c6, 6, s);
        c7 = markedStep<planes>(walk, c7, 7, s);
        ++s;
    }
    // One chain has left its part; the others finish theirs.
    std::size_t walked[chainCount] = {c0, c1, c2, c3, c4, c5, c6, c7};
    for (bool walking = true; walking; ++s) {
        walking = false;
        if (walked[0] < partEnd(0)) {
            walked[0] = notedStep<planes>(walk, walked[0], noteAt(walk, 0, s));
            walking = true;
        }
        for (int c = 1; c < chainCount; ++c) {
            if (walked[c] >= partEnd(c)) continue;
            walked[c] = markedStep<planes>(walk, walked[c], c, s);
            walking = true;
        }
    }
    std::copy(std::begin(walked), std::end(walked), out);
}

// Join c's draw when it is still walking.
template <int planes>
[[gnu::target("avx2,bmi,popcnt"), gnu::always_inline]] inline bool joinStep(const Walk& walk,
                                                                            std::size_t& join,
                                                                            int c, std::size_t s) {
    if (!joinOpen(walk, join, c)) return false;
    join = notedStep<planes>(walk, join, noteAt(walk, chainCount - 1 + c, s));
    return true;
}

// The seven joins walked in step from the entries where the part chains left their parts, each
// until it leaves its part or meets the part's chain, noting their draws.
template <int planes>
[[gnu::target("avx2,bmi,popcnt"), gnu::noinline]] void walkJoins(
    const Walk& shared, const std::size_t (&exits)[chainCount], std::size_t (&out)[chainCount]) {
    const Walk walk = shared;
    std::size_t j1 = exits[0], j2 = exits[1], j3 = exits[2], j4 = exits[3], j5 = exits[4],
                j6 = exits[5], j7 = exits[6];
    for (std::size_t s = 0, walking = 1; walking; ++s) {
        walking = 0;
        walking |= joinStep<planes>(walk, j1, 1, s);
        walking |= joinStep<planes>(walk, j2, 2, s);
        walking |= joinStep<planes>(walk, j3, 3, s);
        walking |= joinStep<planes>(walk, j4, 4, s);
        walking |= joinStep<planes>(walk, j5, 5, s);
        walking |= joinStep<planes>(walk, j6, 6, s);
        walking |= joinStep<planes>(walk, j7, 7, s);
    }
    const std::size_t walked[chainCount] = {exits[0], j1, j2, j3, j4, j5, j6, j7};
    std::copy(std::begin(walked), std::end(walked), out);
}

// The draws noted, by match count: the top four bits of each note (a cleared note counts
// nowhere).
[[gnu::target("avx2")]] Tally countNotes(const Walk& walk) {
    __m256i counts[7];
    for (__m256i& count : counts)
        count = _mm256_setzero_si256();
    const std::uint8_t* notes = noteAt(walk, 0, 0);
    for (std::size_t j = 0; j < noteBytes; j += 32) {
        const __m256i noted = _mm256_load_si256(reinterpret_cast<const __m256i*>(notes + j));
        const __m256i matches = _mm256_and_si256(_mm256_srli_epi16(noted, 4), _mm256_set1_epi8(15));
        for (int m = 0; m < 7; ++m) {
            counts[m] = _mm256_sub_epi8(
                counts[m], _mm256_cmpeq_epi8(matches, _mm256_set1_epi8(static_cast<char>(m))));
        }
    }
    Tally tally{};
    for (int m = 0; m < 7; ++m) {
        alignas(32) std::uint64_t sums[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(sums),
                           _mm256_sad_epu8(counts[m], _mm256_setzero_si256()));
        tally[m] = static_cast<std::int64_t>(sums[0] + sums[1] + sums[2] + sums[3]);
    }
    return tally;
}

// The block's draws from entry `first` (below partEntries).
template <int planes>
[[gnu::target("avx2,bmi,popcnt"), gnu::noinline]] BlockResult walkBlock(const Walk& shared,
                                                                        std::size_t first) {
    const Walk walk = shared;
    std::size_t exits[chainCount];
    walkParts<planes>(walk, first, exits);
    std::size_t joins[chainCount];
    walkJoins<planes>(walk, exits, joins);
    // The true chain enters part c where part c - 1's chain left it, if it met that chain; a
    // join whose guess proves wrong is walked again from the true entry. The notes left are
    // then those of the true chain's draws: a join's, and its part chain's from where they met.
    BlockResult result;
    result.exit = exits[0];
    for (int c = 1; c < chainCount; ++c) {
        if (result.exit != exits[c - 1]) {
            std::memset(noteAt(walk, chainCount - 1 + c, 0), 0xFF, noteStride);
            std::size_t join = result.exit;
            for (std::size_t s = 0; joinOpen(walk, join, c); ++s)
                join = notedStep<planes>(walk, join, noteAt(walk, chainCount - 1 + c, s));
            joins[c] = join;
        }
        result.exit = joins[c];
        if (joins[c] < partEnd(c)) {
            const std::size_t met = walk.code[stepOffset - lookBack + joins[c]] - 1u;
            std::memset(noteAt(walk, c, 0), 0xFF, met);
            result.exit = exits[c];
        } else {
            std::memset(noteAt(walk, c, 0), 0xFF, noteStride);
        }
    }
    result.tally = countNotes(walk);
    for (const std::int64_t count : result.tally)
        result.draws += count;
    return result;
}

// Draws from entry `first` one at a time, up to `maxDraws`, stopping after a six when asked;
// for the block in which a run ends.
template <int planes>
[[gnu::target("avx2,bmi,popcnt")]] BlockResult walkSingly(const Walk& shared, std::size_t first,
                                                          std::int64_t maxDraws, bool stopAtSix,
                                                          bool& six) {
    const Walk walk = shared;
    BlockResult result;
    std::size_t entry = first;
    std::uint8_t note = 0;
    while (entry < blockEntries && result.draws < maxDraws) {
        result.last = entry;
        entry = notedStep<planes>(walk, entry, &note);
        ++result.draws;
        const int matches = note >> 4;
        ++result.tally[matches];
        if (stopAtSix && matches == 6) {
            six = true;
            break;
        }
    }
    result.exit = entry;
    return result;
}

template <int planes>
[[gnu::target("avx2,bmi,popcnt")]] void windowDraws(EngineRun& run, const PickMasks& masks,
                                                    std::int64_t maxDraws, bool stopAtSix) {
    alignas(32) std::uint8_t weights[48] = {};
    for (int n = 0; n < 46; ++n) {
        const std::uint64_t bit = std::uint64_t{1} << (n + 1);
        weights[n] =
            static_cast<std::uint8_t>(((masks.ones & bit) ? 1 : 0) + ((masks.twos & bit) ? 2 : 0) +
                                      ((masks.fours & bit) ? 4 : 0));
    }
    __m256i weightTables[3];
    for (int t = 0; t < 3; ++t) {
        weightTables[t] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 16 * t)));
    }

    Block block;
    for (int j = 0; j < lookBack; ++j)
        block.number[j] = 0xFF;
    Walk walk{block.code() + lookBack, &masks, run.state,
              _mm_setr_epi8(7, 15, 23, 31, 39, 47, 55, 63, 71, 79, 127, 127, 127, 127, 127, 127)};
    constexpr GeneratorJump wholeBlock = generatorJump(blockEntries);
    Ahead ahead = statesAhead(walk.start);
    std::size_t first = 0;             // the entry of the block's first draw
    std::uint32_t lastBlockStart = 0;  // the block of the last draw made, and its entry
    std::size_t lastEntry = 0;
    std::int64_t draws = 0;
    std::array<std::int64_t, 7> tally{};
    bool six = false;
    while (draws < maxDraws && !six) {
        if (first >= blockEntries) {
            // A long draw passed the whole block.
            walk.start = jumped(walk.start, wholeBlock);
            run.fractions += blockEntries;
            first -= blockEntries;
            ahead = statesAhead(walk.start);
            continue;
        }
        drawAhead(block, ahead, weightTables);
        findRepeats(block);
        findDraws(block);
        const std::int64_t left = maxDraws - draws;
        // A whole block walked by chains can neither reach maxDraws nor need its last draw.
        bool whole = left > mostBlockDraws && first < partEntries;
        BlockResult result;
        if (whole) {
            clearSteps(block);
            result = walkBlock<planes>(walk, first);
            whole = !(stopAtSix && result.tally[6] != 0);
        }
        if (!whole) {
            result = walkSingly<planes>(walk, first, left, stopAtSix, six);
            lastBlockStart = walk.start;
            lastEntry = result.last;
        }
        draws += result.draws;
        for (int k = 0; k < 7; ++k)
            tally[k] += result.tally[k];
        if (result.exit < blockEntries && (draws >= maxDraws || six)) {
            // The run ended inside this block.
            first = result.exit;
            break;
        }
        walk.start = jumped(walk.start, wholeBlock);
        run.fractions += blockEntries;
        first = result.exit - blockEntries;
    }
    run.state = jumpState(walk.start, first);
    run.fractions += first;
    if (draws > 0) run.lastDrawStart = jumpState(lastBlockStart, lastEntry);
    run.draws += draws;
    run.six = run.six || six;
    for (int k = 0; k < 7; ++k)
        run.tally[k] += tally[k];
}

void windowDrawKernel(EngineRun& run, const PickMasks& masks, std::int64_t maxDraws,
                      bool stopAtSix) {
    if (masks.twos == 0 && masks.fours == 0) {
        windowDraws<1>(run, masks, maxDraws, stopAtSix);
    } else {
        windowDraws<3>(run, masks, maxDraws, stopAtSix);
    }
}

bool windowInstructions() {
    const CpuFeatures& cpu = cpuFeatures();
    return cpu.avx2 && cpu.bmi1 && cpu.popcnt;
}

}  // namespace

DrawKernel windowedDrawKernel() {
    return windowInstructions() ? windowDrawKernel : nullptr;
}

#else

DrawKernel windowedDrawKernel() {
    return nullptr;
}

#endif

}  // namespace zelkpick
