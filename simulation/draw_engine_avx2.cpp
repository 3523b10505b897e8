#include "simulation/draw_engine_kernel.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zelkpick {

#if defined(__x86_64__)

namespace {

// A block of the stream, drawn ahead eight states at a time: for each entry j (the number of the
// state after j + 1 steps from the block's start) the number, how far back the same number came
// last (within `window`), its match weight, and then for a draw starting at j its length in
// fractions and its match count. The chain of draws then walks the block by two loads a draw.
constexpr int blockEntries = 2048;
// A draw's six numbers come within ten fractions but about twice in 10,000 draws; those few are
// drawn one fraction at a time.
constexpr int window = 10;
constexpr int lookBack = 32;  // entries before the block, never equal to a number
constexpr int arrayEntries = lookBack + blockEntries + 64;

struct Block {
    alignas(32) std::uint8_t number[arrayEntries];
    alignas(32) std::uint8_t weight[arrayEntries];
    alignas(32) std::uint8_t distance[arrayEntries];
    alignas(32) std::uint8_t length[arrayEntries];
    alignas(32) std::uint8_t matches[arrayEntries];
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

[[gnu::target("avx2")]] inline __m256i numbersOf(__m256i states) {
    const __m256i cleared = _mm256_and_si256(states, _mm256_set1_epi32(~1));
    const __m256i factor = _mm256_set1_epi32(46);
    const __m256i even = _mm256_mul_epu32(cleared, factor);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(cleared, 32), factor);
    return _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0b10101010);
}

// Numbers and weights of entries [0, count) from the block's start state.
[[gnu::target("avx2")]] void drawAhead(Block& block, std::uint32_t start, int count,
                                       const __m256i (&weightTables)[3]) {
    alignas(32) std::uint32_t first[32];
    std::uint32_t state = start;
    for (std::uint32_t& s : first) {
        state = stepRandom(state);
        s = state;
    }
    constexpr Jump step32 = jumpOf(32);
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(step32.multiplier));
    const __m256i increment = _mm256_set1_epi32(static_cast<int>(step32.increment));
    __m256i s0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(first));
    __m256i s1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(first + 8));
    __m256i s2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(first + 16));
    __m256i s3 = _mm256_load_si256(reinterpret_cast<const __m256i*>(first + 24));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i sixteen = _mm256_set1_epi8(16);
    const __m256i thirtyTwo = _mm256_set1_epi8(32);
    const __m256i lift = _mm256_set1_epi8(0x70);
    for (int j = 0; j < count; j += 32) {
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
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.weight + lookBack + j),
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

// distance[j]: the least s < window with number[j - s] == number[j], else window.
[[gnu::target("avx2")]] void findRepeats(Block& block, int count) {
    for (int j = 0; j < count; j += 32) {
        const __m256i numbers = loadAt(block.number, j);
        __m256i distance = _mm256_set1_epi8(window);
        for (int s = window - 1; s >= 1; --s) {
            const __m256i same = _mm256_cmpeq_epi8(numbers, loadAt(block.number, j - s));
            distance = _mm256_blendv_epi8(distance, _mm256_set1_epi8(static_cast<char>(s)), same);
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.distance + lookBack + j), distance);
    }
}

// For a draw starting at each entry i: entry i + k is a new number when its last appearance is
// more than k back; the draw takes entries up to its sixth new one. Length 0 marks a draw that
// needs more than `window` entries.
[[gnu::target("avx2")]] void measureDraws(Block& block, int count) {
    const __m256i six = _mm256_set1_epi8(6);
    for (int i = 0; i < count; i += 32) {
        __m256i accepted = _mm256_set1_epi8(1);
        __m256i matches = loadAt(block.weight, i);
        for (int k = 1; k < 6; ++k) {
            const __m256i fresh = _mm256_cmpgt_epi8(loadAt(block.distance, i + k),
                                                    _mm256_set1_epi8(static_cast<char>(k)));
            accepted = _mm256_sub_epi8(accepted, fresh);
            matches =
                _mm256_add_epi8(matches, _mm256_and_si256(loadAt(block.weight, i + k), fresh));
        }
        __m256i length = _mm256_sub_epi8(_mm256_set1_epi8(12), accepted);
        for (int k = 6; k < window; ++k) {
            const __m256i fresh = _mm256_cmpgt_epi8(loadAt(block.distance, i + k),
                                                    _mm256_set1_epi8(static_cast<char>(k)));
            const __m256i open = _mm256_cmpgt_epi8(six, accepted);
            const __m256i taken = _mm256_and_si256(fresh, open);
            accepted = _mm256_sub_epi8(accepted, taken);
            matches =
                _mm256_add_epi8(matches, _mm256_and_si256(loadAt(block.weight, i + k), taken));
            length = _mm256_sub_epi8(length, _mm256_andnot_si256(fresh, open));
        }
        length = _mm256_and_si256(length, _mm256_cmpeq_epi8(accepted, six));
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.length + lookBack + i), length);
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.matches + lookBack + i), matches);
    }
}

[[gnu::target("avx2,bmi,bmi2,popcnt")]] void avx2DrawKernel(EngineRun& run, const PickMasks& masks,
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
    std::uint32_t start = run.state;  // at a draw's start: the block begins there
    std::uint32_t lastStartBlock = run.lastDrawStart;
    int lastStartEntry = -1;
    std::int64_t draws = 0;
    std::array<std::int64_t, 7> tally{};
    bool six = false;
    while (draws < maxDraws && !six) {
        const std::int64_t left = maxDraws - draws;
        // Enough entries for the draws still wanted, so that short batches stay cheap.
        const int wanted =
            left >= blockEntries / 7 ? blockEntries : static_cast<int>((left * 7 + 31) & ~31);
        drawAhead(block, start, wanted + 32, weightTables);
        findRepeats(block, wanted + 32);
        measureDraws(block, wanted);
        // Nine bits per match count: at most blockEntries / 6 draws a block.
        std::uint64_t packed = 0;
        int j = 0;
        int lastEntry = -1;
        const std::uint8_t* lengths = block.length + lookBack;
        const std::uint8_t* matchCounts = block.matches + lookBack;
        while (j < wanted && draws < maxDraws) {
            int length = lengths[j];
            int matches = matchCounts[j];
            if (length == 0) {
                std::uint32_t state = jumpState(start, static_cast<std::uint64_t>(j));
                const OneDraw draw = drawOnce(state, masks);
                length = draw.fractions;
                matches = draw.matches;
            }
            packed += std::uint64_t{1} << (9 * matches);
            ++draws;
            lastEntry = j;
            j += length;
            if (matches == 6 && stopAtSix) {
                six = true;
                break;
            }
        }
        for (int k = 0; k < 7; ++k)
            tally[k] += static_cast<std::int64_t>((packed >> (9 * k)) & 511);
        if (lastEntry >= 0) {
            lastStartBlock = start;
            lastStartEntry = lastEntry;
        }
        start = jumpState(start, static_cast<std::uint64_t>(j));
        run.fractions += static_cast<std::uint64_t>(j);
    }
    run.state = start;
    run.lastDrawStart = lastStartEntry >= 0
                            ? jumpState(lastStartBlock, static_cast<std::uint64_t>(lastStartEntry))
                            : run.lastDrawStart;
    run.draws += draws;
    run.six = run.six || six;
    for (int k = 0; k < 7; ++k)
        run.tally[k] += tally[k];
}

}  // namespace

DrawKernel simdDrawKernel() {
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
        __builtin_cpu_supports("popcnt")) {
        return avx2DrawKernel;
    }
    return nullptr;
}

#else

DrawKernel simdDrawKernel() {
    return nullptr;
}

#endif

}  // namespace zelkpick
