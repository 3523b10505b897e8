#include <algorithm>
#include <bit>

#include "engines/cpu_features.h"
#include "engines/philox/philox_avx2.h"
#include "engines/philox/philox_bytes_avx2.h"
#include "engines/philox/philox_lanes.h"

namespace zelkpick {

#if defined(__x86_64__)

namespace {

using namespace avx2;

// Three groups of eight draws a step, their philox rounds interleaved. Each draw of a game of
// one block is made from its eight fractions alone: the numbers' bits gathered in 64-bit lanes
// (the even draws of a group in one vector, the odd ones in another), the draw is the set of the
// first fractions that holds K numbers, and each ticket's matches are counted into byte
// counters, one byte a tier, all in vectors.
constexpr int groups = 3;
constexpr int stepDraws = groups * 8;

struct Setup {
    RoundKeys keys;
    __m256i pool;
    __m256i floor;
    __m256i tickets[laneTicketsAtMost];  // the main numbers less one, as bits
    int ticketCount;
};

// The eight fractions of each word's two halves as numbers less one, in 16-bit halves; a refused
// fraction becomes 64 or more, whose bit shifts out of the lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i numbersOf(__m256i word,
                                                                     const Setup& setup) {
    const __m256i refused = _mm256_subs_epu16(setup.floor, _mm256_mullo_epi16(word, setup.pool));
    return _mm256_add_epi16(_mm256_mulhi_epu16(word, setup.pool), _mm256_slli_epi16(refused, 6));
}

// The number of fraction `half` of the even (parity 0) or odd draws, in 64-bit lanes.
template <int parity, int half>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i fractionOf(__m256i numbers) {
    if constexpr (parity == 0 && half == 0)
        return _mm256_and_si256(numbers, _mm256_set1_epi64x(0xffff));
    if constexpr (parity == 1 && half == 1) return _mm256_srli_epi64(numbers, 48);
    constexpr char at = 4 * parity + 2 * half;
    const __m256i pick = _mm256_setr_epi8(at, at + 1, -1, -1, -1, -1, -1, -1, at + 8, at + 9, -1,
                                          -1, -1, -1, -1, -1, at, at + 1, -1, -1, -1, -1, -1, -1,
                                          at + 8, at + 9, -1, -1, -1, -1, -1, -1);
    return _mm256_shuffle_epi8(numbers, pick);
}

// Four draws: their numbers, and the lanes whose draws are not yet whole.
struct Made {
    __m256i sets;
    __m256i unfinished;
};

// The draws of one parity of a group: the set at the fraction where it first holds K numbers.
template <int count, int parity>
[[gnu::target("avx2"), gnu::always_inline]] inline Made drawsOf(const __m256i (&numbers)[4]) {
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i zero = _mm256_setzero_si256();
    __m256i set = zero;
    __m256i bits[8];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        bits[2 * j] = _mm256_sllv_epi64(one, fractionOf<parity, 0>(numbers[j]));
        bits[2 * j + 1] = _mm256_sllv_epi64(one, fractionOf<parity, 1>(numbers[j]));
    }
#pragma GCC unroll 8
    for (int f = 0; f < count; ++f)
        set = _mm256_or_si256(set, bits[f]);
    // The count of the set less K; each further fraction adds one unless its bit is in the set,
    // and every set of K numbers on the way is the draw.
    __m256i over = _mm256_sub_epi64(bitCount(set), _mm256_set1_epi64x(count));
    __m256i draw = set;
#pragma GCC unroll 8
    for (int f = count; f < 8; ++f) {
        const __m256i known = _mm256_cmpeq_epi64(_mm256_andnot_si256(set, bits[f]), zero);
        set = _mm256_or_si256(set, bits[f]);
        over = _mm256_add_epi64(over, _mm256_add_epi64(one, known));
        draw = _mm256_blendv_epi8(draw, set, _mm256_cmpeq_epi64(over, zero));
    }
    // A draw not yet whole goes on from all eight fractions.
    const __m256i unfinished = _mm256_cmpgt_epi64(zero, over);
    return {_mm256_blendv_epi8(draw, set, unfinished), unfinished};
}

// The tier counters, a byte for each tier in each lane; emptied into the tally before a byte
// could overflow.
struct TierBytes {
    __m256i bytes;
    int added;  // counts added to the fullest byte at most

    [[gnu::target("avx2")]] void empty(PhiloxTally& tally) {
        alignas(32) std::uint8_t held[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(held), bytes);
        for (std::size_t t = 0; t < tally.tiers.size(); ++t)
            tally.tiers[t] += held[t] + held[8 + t] + held[16 + t] + held[24 + t];
        bytes = _mm256_setzero_si256();
        added = 0;
    }
};

// Adds each ticket's tier of the four draws to `step`; a draw not whole counts as tier 8, which
// has no byte. Returns the lanes with a jackpot.
template <int count>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i countTiers(const Setup& setup,
                                                                      const Made& made,
                                                                      __m256i& step) {
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i notCounted = _mm256_and_si256(made.unfinished, _mm256_set1_epi64x(8));
    __m256i jackpot = _mm256_setzero_si256();
    for (int t = 0; t < setup.ticketCount; ++t) {
        const __m256i tier =
            _mm256_or_si256(bitCount(_mm256_and_si256(made.sets, setup.tickets[t])), notCounted);
        jackpot = _mm256_or_si256(jackpot, _mm256_cmpeq_epi64(tier, _mm256_set1_epi64x(count)));
        step = _mm256_add_epi64(step, _mm256_sllv_epi64(one, _mm256_slli_epi64(tier, 3)));
    }
    return jackpot;
}

// The draws of a step that need more fractions: their index and their numbers so far.
struct Unfinished {
    std::uint64_t index[stepDraws];
    std::uint64_t sets[stepDraws];
    int size = 0;

    [[gnu::target("avx2")]] void note(std::uint64_t first, int parity, const Made& made) {
        const auto lanes =
            static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(made.unfinished)));
        if (lanes == 0) return;
        alignas(32) std::uint64_t held[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(held), made.sets);
        for (int q = 0; q < 4; ++q) {
            if ((lanes >> q & 1) == 0) continue;
            index[size] = first + static_cast<std::uint64_t>(2 * q + parity);
            sets[size] = held[q];
            ++size;
        }
    }
};

template <int count>
[[gnu::target("avx2,popcnt")]] void rangeOf(const PhiloxRun& run, std::uint64_t first,
                                            std::uint64_t draws, PhiloxTally& tally) {
    Setup setup{roundKeys(run.seed),
                _mm256_set1_epi16(static_cast<short>(run.game.mainPool)),
                _mm256_set1_epi16(static_cast<short>(refusedBelow(run.game.mainPool))),
                {},
                static_cast<int>(run.tickets.size())};
    for (int t = 0; t < setup.ticketCount; ++t)
        setup.tickets[t] = _mm256_set1_epi64x(static_cast<long long>(run.tickets[t].main.low >> 1));
    const int addsPerStep = 2 * groups * setup.ticketCount;
    TierBytes bytes{_mm256_setzero_si256(), 0};
    std::uint64_t done = 0;
    for (; done + stepDraws <= draws; done += stepDraws) {
        const std::uint64_t index = first + done;
        Words words[groups];
        for (int g = 0; g < groups; ++g)
            words[g] = countersOf(index + 8 * static_cast<std::uint64_t>(g), 0);
        philoxGroups(words, setup.keys);
        __m256i step = _mm256_setzero_si256();
        __m256i jackpot = _mm256_setzero_si256();
        Made made[groups][2];
        __m256i unfinishedLanes = _mm256_setzero_si256();
        for (int g = 0; g < groups; ++g) {
            __m256i numbers[4];
            for (int j = 0; j < 4; ++j)
                numbers[j] = numbersOf(words[g].w[j], setup);
            made[g][0] = drawsOf<count, 0>(numbers);
            made[g][1] = drawsOf<count, 1>(numbers);
            jackpot = _mm256_or_si256(jackpot, countTiers<count>(setup, made[g][0], step));
            jackpot = _mm256_or_si256(jackpot, countTiers<count>(setup, made[g][1], step));
            unfinishedLanes = _mm256_or_si256(
                unfinishedLanes, _mm256_or_si256(made[g][0].unfinished, made[g][1].unfinished));
        }
        if (bytes.added + addsPerStep > 255) bytes.empty(tally);
        const bool noJackpot = _mm256_testz_si256(jackpot, jackpot);
        const bool allWhole = _mm256_testz_si256(unfinishedLanes, unfinishedLanes);
        Unfinished unfinished;
        if (!allWhole && noJackpot)
            for (int g = 0; g < groups; ++g)
                for (int parity = 0; parity < 2; ++parity)
                    unfinished.note(index + 8 * static_cast<std::uint64_t>(g), parity,
                                    made[g][parity]);
        if ((noJackpot && allWhole) || !stepHasJackpot(run, unfinished.index, unfinished.sets,
                                                       unfinished.size, !noJackpot, tally)) {
            bytes.bytes = _mm256_add_epi8(bytes.bytes, step);
            bytes.added += addsPerStep;
            tally.draws += stepDraws;
            continue;
        }
        // A jackpot in the step: drawn again one by one, to find its index.
        if (!drawOneByOne(run, index, stepDraws, tally)) {
            done += stepDraws;
            break;
        }
    }
    bytes.empty(tally);
    if (run.stopAtJackpot && tally.jackpot) return;
    drawOneByOne(run, first + done, draws - done, tally);
}

bool hasAvx2() {
    return cpuFeatures().avx2 && cpuFeatures().popcnt;
}

}  // namespace

bool avx2LanesSuit(const PhiloxRun& run) {
    return hasAvx2() && lanesSuit(run);
}

void avx2LanesRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                    PhiloxTally& tally) {
    if (byteFormSuits(run)) return avx2BytesRange(run, first, count, tally);
    withMainCount(run.game.mainCount,
                  [&]<int mainCount>() { rangeOf<mainCount>(run, first, count, tally); });
}

[[gnu::target("avx2")]] std::uint64_t avx2LaneBlocks(std::uint64_t seed, std::uint64_t first,
                                                     std::uint64_t count) {
    if (!hasAvx2()) return 0;
    const RoundKeys keys = roundKeys(seed);
    __m256i folded = _mm256_setzero_si256();
    for (std::uint64_t done = 0; done + stepDraws <= count; done += stepDraws) {
        Words words[groups];
        for (int g = 0; g < groups; ++g)
            words[g] = countersOf(first + done + 8 * static_cast<std::uint64_t>(g), 0);
        philoxGroups(words, keys);
        for (int g = 0; g < groups; ++g)
            for (int j = 0; j < 4; ++j)
                folded = _mm256_xor_si256(folded, words[g].w[j]);
    }
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), folded);
    return lanes[0] ^ lanes[1] ^ lanes[2] ^ lanes[3];
}

[[gnu::target("avx2")]] bool avx2LaneWords(std::span<const PhiloxBlock> counters,
                                           std::uint64_t seed, std::span<PhiloxBlock> out) {
    if (!hasAvx2() || counters.size() != stepDraws || out.size() != stepDraws) return false;
    Words words[groups];
    alignas(32) std::uint32_t lane[8];
    for (int g = 0; g < groups; ++g) {
        for (int j = 0; j < 4; ++j) {
            for (int d = 0; d < 8; ++d)
                lane[d] = counters[static_cast<std::size_t>(8 * g + d)][j];
            words[g].w[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lane));
        }
    }
    philoxGroups(words, roundKeys(seed));
    for (int g = 0; g < groups; ++g) {
        for (int j = 0; j < 4; ++j) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(lane), words[g].w[j]);
            for (int d = 0; d < 8; ++d)
                out[static_cast<std::size_t>(8 * g + d)][j] = lane[d];
        }
    }
    return true;
}

#else

bool avx2LanesSuit(const PhiloxRun&) {
    return false;
}

void avx2LanesRange(const PhiloxRun&, std::uint64_t, std::uint64_t, PhiloxTally&) {}

bool avx2LaneWords(std::span<const PhiloxBlock>, std::uint64_t, std::span<PhiloxBlock>) {
    return false;
}

std::uint64_t avx2LaneBlocks(std::uint64_t, std::uint64_t, std::uint64_t) {
    return 0;
}

#endif

}  // namespace zelkpick
