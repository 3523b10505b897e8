#include "simulation/draw_engine_kernel.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zelkpick {

#if defined(__x86_64__)

namespace {

// Blocks of the stream at fixed places, so that drawing the next block ahead never waits for the
// walk of this one. For each entry j (the number of the state after j + 1 steps from the block's
// start) the number, how far back the same number came last (within `window`), its match
// weight, and then for a draw starting at j its length in fractions and the shift of its tally
// bit. The block is walked by four chains at once, the first from the true draw start and the
// others from the starts of their quarters; each quarter's chain is joined where the true chain
// first meets it, so the load-use latency of one walk hides behind the others.
constexpr int blockEntries = 4096;
constexpr int chainCount = 4;
constexpr int quarterEntries = blockEntries / chainCount;
// A draw's six numbers come within ten fractions but about twice in 10,000 draws; those few are
// drawn one fraction at a time.
constexpr int window = 10;
constexpr int lookBack = 32;  // entries before the block, read but never deciding a repeat
constexpr int aheadEntries = blockEntries + 32;
constexpr int arrayEntries = lookBack + aheadEntries + 32;
// Draws a block can hold: each takes six fractions or more.
constexpr int mostBlockDraws = blockEntries / 6 + 1;
constexpr int mostQuarterSteps = quarterEntries / 6 + 2;

// Ten bits per match count from 1 to 6 in one word (a block holds fewer than 1024 draws); draws
// with no match add to the top bits, whose carry falls out of the word.
constexpr int fieldBits = 10;
constexpr int noMatchShift = 60;
constexpr std::uint64_t tallyBit(int matches) {
    return std::uint64_t{1} << (matches == 0 ? noMatchShift : fieldBits * (matches - 1));
}

struct Block {
    alignas(32) std::uint8_t number[arrayEntries];
    // The distance back to each number's last appearance; then the length of the draw there.
    alignas(32) std::uint8_t length[arrayEntries];
    // Each number's match weight; then the shift of the tally bit of the draw there.
    alignas(32) std::uint8_t shift[arrayEntries];
    // For the chains of quarters 1 to 3: 1 + the step at which the chain drew at an entry, else 0.
    alignas(32) std::uint8_t step[blockEntries];
    // The quarter chains' tallies before each step.
    std::uint64_t before[chainCount][mostQuarterSteps];
};

struct Jump {
    std::uint32_t multiplier;
    std::uint32_t increment;
};

constexpr Jump jumpOf(int steps) {
    Jump jump{1, 0};
    for (int i = 0; i < steps; ++i) {
        jump.multiplier *= randomMultiplier;
        jump.increment = jump.increment * randomMultiplier + 1;
    }
    return jump;
}

// The states of 32 consecutive entries, eight to a vector.
struct Ahead {
    __m256i s[4];
};

[[gnu::target("avx2")]] Ahead aheadFrom(std::uint32_t start) {
    alignas(32) std::uint32_t first[32];
    std::uint32_t state = start;
    for (std::uint32_t& s : first) {
        state = stepRandom(state);
        s = state;
    }
    Ahead ahead;
    for (int v = 0; v < 4; ++v)
        ahead.s[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(first + 8 * v));
    return ahead;
}

[[gnu::target("avx2")]] inline __m256i numbersOf(__m256i states) {
    const __m256i cleared = _mm256_and_si256(states, _mm256_set1_epi32(~1));
    const __m256i factor = _mm256_set1_epi32(46);
    const __m256i even = _mm256_mul_epu32(cleared, factor);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(cleared, 32), factor);
    return _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0b10101010);
}

// Numbers and weights of entries [0, aheadEntries); `ahead` moves on to entry blockEntries.
[[gnu::target("avx2")]] void drawAhead(Block& block, Ahead& ahead,
                                       const __m256i (&weightTables)[3]) {
    constexpr Jump step32 = jumpOf(32);
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(step32.multiplier));
    const __m256i increment = _mm256_set1_epi32(static_cast<int>(step32.increment));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i sixteen = _mm256_set1_epi8(16);
    const __m256i thirtyTwo = _mm256_set1_epi8(32);
    const __m256i lift = _mm256_set1_epi8(0x70);
    __m256i s0 = ahead.s[0], s1 = ahead.s[1], s2 = ahead.s[2], s3 = ahead.s[3];
    for (int j = 0; j < aheadEntries; j += 32) {
        if (j == blockEntries) ahead = Ahead{{s0, s1, s2, s3}};
        const __m256i low = _mm256_packus_epi32(numbersOf(s0), numbersOf(s1));
        const __m256i high = _mm256_packus_epi32(numbersOf(s2), numbersOf(s3));
        const __m256i numbers = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order);
        // A table look-up of 46 weights as three of 16: an index outside a table gives 0.
        const __m256i w0 = _mm256_shuffle_epi8(weightTables[0], _mm256_adds_epu8(numbers, lift));
        const __m256i w1 = _mm256_shuffle_epi8(
            weightTables[1], _mm256_adds_epu8(_mm256_sub_epi8(numbers, sixteen), lift));
        const __m256i w2 = _mm256_shuffle_epi8(
            weightTables[2], _mm256_adds_epu8(_mm256_sub_epi8(numbers, thirtyTwo), lift));
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.number + lookBack + j), numbers);
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.shift + lookBack + j),
                           _mm256_or_si256(_mm256_or_si256(w0, w1), w2));
        s0 = _mm256_add_epi32(_mm256_mullo_epi32(s0, multiplier), increment);
        s1 = _mm256_add_epi32(_mm256_mullo_epi32(s1, multiplier), increment);
        s2 = _mm256_add_epi32(_mm256_mullo_epi32(s2, multiplier), increment);
        s3 = _mm256_add_epi32(_mm256_mullo_epi32(s3, multiplier), increment);
    }
}

[[gnu::target("avx2")]] inline __m256i loadAt(const std::uint8_t* entries, int j) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries + lookBack + j));
}

// In place of the distances: 8 d + w, with d the least s < window such that number[j - s] ==
// number[j], else window, and w the number's match weight, so that one load gives both.
[[gnu::target("avx2")]] void findRepeats(Block& block) {
    for (int j = 0; j < aheadEntries; j += 32) {
        const __m256i numbers = loadAt(block.number, j);
        __m256i distance = _mm256_set1_epi8(8 * window);
        for (int s = window - 1; s >= 1; --s) {
            const __m256i same = _mm256_cmpeq_epi8(numbers, loadAt(block.number, j - s));
            distance =
                _mm256_blendv_epi8(distance, _mm256_set1_epi8(static_cast<char>(8 * s)), same);
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.length + lookBack + j),
                           _mm256_or_si256(distance, loadAt(block.shift, j)));
    }
}

// In place of the codes, for a draw starting at each entry i: entry i + k repeats a number of
// the draw when its last appearance is k or fewer back, and then lengthens the draw by one; it
// belongs to the draw while k is below the length so far. The weights of the new numbers sum in
// the low three bits. Length 0 marks a draw that needs more than `window` entries.
[[gnu::target("avx2")]] void measureDraws(Block& block) {
    const __m256i longest = _mm256_set1_epi8(window);
    const __m256i low = _mm256_set1_epi8(7);
    alignas(16) std::uint8_t shifts[16] = {};
    for (int m = 0; m <= 6; ++m)
        shifts[m] = static_cast<std::uint8_t>(m == 0 ? noMatchShift : fieldBits * (m - 1));
    const __m256i shiftTable =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(shifts)));
    for (int i = 0; i < blockEntries; i += 32) {
        __m256i length = _mm256_set1_epi8(6);
        __m256i matches = loadAt(block.length, i);
        for (int k = 1; k < 6; ++k) {
            const __m256i code = loadAt(block.length, i + k);
            const __m256i repeat =
                _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(8 * k + 8)), code);
            length = _mm256_sub_epi8(length, repeat);
            matches = _mm256_add_epi8(matches, _mm256_andnot_si256(repeat, code));
        }
        for (int k = 6; k < window; ++k) {
            const __m256i code = loadAt(block.length, i + k);
            const __m256i inside =
                _mm256_cmpgt_epi8(length, _mm256_set1_epi8(static_cast<char>(k)));
            const __m256i repeat =
                _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(8 * k + 8)), code);
            length = _mm256_sub_epi8(length, _mm256_and_si256(repeat, inside));
            matches = _mm256_add_epi8(matches,
                                      _mm256_and_si256(_mm256_andnot_si256(repeat, code), inside));
        }
        length = _mm256_andnot_si256(_mm256_cmpgt_epi8(length, longest), length);
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.length + lookBack + i), length);
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.shift + lookBack + i),
                           _mm256_shuffle_epi8(shiftTable, _mm256_and_si256(matches, low)));
    }
}

[[gnu::target("avx2")]] void clearSteps(Block& block) {
    for (int j = 0; j < blockEntries; j += 32)
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.step + j), _mm256_setzero_si256());
}

// A draw needing more than `window` entries, drawn one fraction at a time; its tally shift, and
// its length when it fits, go into the block's tables.
[[gnu::noinline]] std::size_t drawLong(Block& block, std::uint32_t start, const PickMasks& masks,
                                       std::size_t j) {
    std::uint32_t state = jumpState(start, j);
    const OneDraw draw = drawOnce(state, masks);
    if (draw.fractions < 256)
        block.length[lookBack + j] = static_cast<std::uint8_t>(draw.fractions);
    block.shift[lookBack + j] = static_cast<std::uint8_t>(std::countr_zero(tallyBit(draw.matches)));
    return static_cast<std::size_t>(draw.fractions);
}

// The draw at entry j: its length, and its tally bit added to `tally`.
[[gnu::always_inline]] inline std::size_t drawAt(Block& block, std::uint32_t start,
                                                 const PickMasks& masks, std::size_t j,
                                                 std::uint64_t& tally) {
    std::size_t length = block.length[lookBack + j];
    if (length == 0) [[unlikely]]
        length = drawLong(block, start, masks, j);
    tally += std::uint64_t{1} << block.shift[lookBack + j];
    return length;
}

// The true chain's part of a block.
struct BlockResult {
    std::size_t exit = 0;  // the entry after the last draw: the next block's first draw is there
    std::size_t last = 0;  // the last draw's entry (from walkSingly only)
    std::int64_t draws = 0;
    std::uint64_t tally = 0;  // packed by match count
};

// The block's draws from entry `first` (below quarterEntries). Chain 0 walks quarter 0 from
// there, chain c quarter c from its first entry, all four in step; chains 1 to 3 note the step
// at each entry they draw at and their tally before it, so that the true chain can join them.
[[gnu::target("avx2,bmi,bmi2")]] BlockResult walkBlock(Block& block, std::uint32_t start,
                                                       const PickMasks& masks, std::size_t first) {
    constexpr std::size_t q = quarterEntries;
    std::size_t e0 = first, e1 = q, e2 = 2 * q, e3 = 3 * q;
    std::uint64_t t0 = 0, t1 = 0, t2 = 0, t3 = 0;
    std::size_t s = 0;
    auto noted = [&](std::size_t& entry, std::uint64_t& tally, int chain, std::size_t at) {
        block.before[chain][at] = tally;
        block.step[entry] = static_cast<std::uint8_t>(at + 1);
        entry += drawAt(block, start, masks, entry, tally);
    };
    while (e0 < q && e1 < 2 * q && e2 < 3 * q && e3 < 4 * q) {
        e0 += drawAt(block, start, masks, e0, t0);
        noted(e1, t1, 1, s);
        noted(e2, t2, 2, s);
        noted(e3, t3, 3, s);
        ++s;
    }
    std::int64_t n0 = static_cast<std::int64_t>(s);
    while (e0 < q) {
        e0 += drawAt(block, start, masks, e0, t0);
        ++n0;
    }
    std::size_t n1 = s, n2 = s, n3 = s;
    while (e1 < 2 * q)
        noted(e1, t1, 1, n1++);
    while (e2 < 3 * q)
        noted(e2, t2, 2, n2++);
    while (e3 < 4 * q)
        noted(e3, t3, 3, n3++);
    const std::size_t exits[chainCount] = {e0, e1, e2, e3};
    const std::size_t steps[chainCount] = {0, n1, n2, n3};
    const std::uint64_t tallies[chainCount] = {t0, t1, t2, t3};

    BlockResult result;
    result.exit = e0;
    result.draws = n0;
    result.tally = t0;
    for (int c = 1; c < chainCount; ++c) {
        // The true chain goes on from its exit of the quarter before until it meets an entry
        // this quarter's chain drew at; from there on the two are one.
        const std::size_t end = (c + 1) * q;
        std::size_t entry = result.exit;
        while (entry < end && block.step[entry] == 0) {
            entry += drawAt(block, start, masks, entry, result.tally);
            ++result.draws;
        }
        if (entry < end) {
            const std::size_t met = block.step[entry] - 1u;
            result.draws += static_cast<std::int64_t>(steps[c] - met);
            result.tally += tallies[c] - block.before[c][met];
            entry = exits[c];
        }
        result.exit = entry;
    }
    return result;
}

// Draws from entry `first` one at a time, up to `maxDraws`, stopping after a six when asked;
// for the block in which a run ends.
BlockResult walkSingly(Block& block, std::uint32_t start, const PickMasks& masks, std::size_t first,
                       std::int64_t maxDraws, bool stopAtSix, bool& six) {
    BlockResult result;
    result.exit = first;
    while (result.exit < blockEntries && result.draws < maxDraws) {
        const std::uint64_t before = result.tally;
        result.last = result.exit;
        result.exit += drawAt(block, start, masks, result.exit, result.tally);
        ++result.draws;
        if (stopAtSix && result.tally - before == tallyBit(6)) {
            six = true;
            break;
        }
    }
    return result;
}

[[gnu::target("avx2,bmi,bmi2,popcnt")]] void chainDrawKernel(EngineRun& run, const PickMasks& masks,
                                                             std::int64_t maxDraws,
                                                             bool stopAtSix) {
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
    constexpr Jump wholeBlock = jumpOf(blockEntries);
    constexpr std::uint64_t field = (std::uint64_t{1} << fieldBits) - 1;
    std::uint32_t start = run.state;  // the state before the block's entry 0
    Ahead ahead = aheadFrom(start);
    std::size_t first = 0;             // the entry of the block's first draw
    std::uint32_t lastBlockStart = 0;  // the block of the last draw made, and its entry
    std::size_t lastEntry = 0;
    std::int64_t draws = 0;
    std::array<std::int64_t, 7> tally{};
    bool six = false;
    while (draws < maxDraws && !six) {
        if (first >= blockEntries) {
            // A long draw passed the whole block.
            start = start * wholeBlock.multiplier + wholeBlock.increment;
            run.fractions += blockEntries;
            first -= blockEntries;
            ahead = aheadFrom(start);
            continue;
        }
        drawAhead(block, ahead, weightTables);
        findRepeats(block);
        measureDraws(block);
        const std::int64_t left = maxDraws - draws;
        // A whole block walked by chains can neither reach maxDraws nor need its last draw.
        bool whole = left > mostBlockDraws && first < quarterEntries;
        BlockResult result;
        if (whole) {
            clearSteps(block);
            result = walkBlock(block, start, masks, first);
            whole = !(stopAtSix && ((result.tally >> (fieldBits * 5)) & field) != 0);
        }
        if (!whole) {
            result = walkSingly(block, start, masks, first, left, stopAtSix, six);
            lastBlockStart = start;
            lastEntry = result.last;
        }
        draws += result.draws;
        std::int64_t matched = 0;
        for (int k = 1; k <= 6; ++k) {
            const auto count =
                static_cast<std::int64_t>((result.tally >> (fieldBits * (k - 1))) & field);
            tally[k] += count;
            matched += count;
        }
        tally[0] += result.draws - matched;
        if (result.exit < blockEntries && (draws >= maxDraws || six)) {
            // The run ended inside this block.
            first = result.exit;
            break;
        }
        start = start * wholeBlock.multiplier + wholeBlock.increment;
        run.fractions += blockEntries;
        first = result.exit - blockEntries;
    }
    start = jumpState(start, first);
    run.fractions += first;
    run.state = start;
    if (draws > 0) run.lastDrawStart = jumpState(lastBlockStart, lastEntry);
    run.draws += draws;
    run.six = run.six || six;
    for (int k = 0; k < 7; ++k)
        run.tally[k] += tally[k];
}

}  // namespace

DrawKernel chainedDrawKernel() {
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
        __builtin_cpu_supports("popcnt")) {
        return chainDrawKernel;
    }
    return nullptr;
}

#else

DrawKernel chainedDrawKernel() {
    return nullptr;
}

#endif

}  // namespace zelkpick
