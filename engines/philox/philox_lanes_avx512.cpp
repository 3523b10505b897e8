#include <Random123/philox.h>

#include <algorithm>
#include <bit>

#include "engines/cpu_features.h"
#include "engines/philox/philox_lanes.h"

#if defined(__x86_64__)
#include "engines/vector_intrinsics.h"
#endif

namespace zelkpick {

#if defined(__x86_64__)

// The AVX2 lane kernel's method (philox_lanes_avx2.cpp) in 512-bit registers: three (one ticket) or
// two interleaved groups of sixteen draws a step, the per-lane popcount and the mask registers in
// place of the nibble tables and the blends.
#define ZELKPICK_AVX512 gnu::target("avx512f,avx512bw,avx512vpopcntdq,popcnt")

namespace {

// Three groups with one ticket: 1.03 to 1.11 times as fast as two once its tiers are counted
// between the rounds (four, 0.9 of two); two with more tickets, whose tiers are counted after the
// rounds (three, 0.94 of two).
constexpr int mostGroups = 3;
constexpr int groupDraws = 16;
constexpr int stepDraws = mostGroups * groupDraws;  // the widest step
static_assert(stepDraws == avx512StepDraws);
static_assert(2 * (mostGroups - mostGroups / 2) * laneTicketsAtMost <= 255);  // a half's adds

constexpr int groupsFor(bool oneTicket) {
    return oneTicket ? mostGroups : 2;
}
constexpr int rounds = 10;

struct Words {
    __m512i w[4];
};

struct Setup {
    __m512i k0[rounds];
    __m512i k1[rounds];
    __m512i pool;
    __m512i floor;
    __m512i tickets[laneTicketsAtMost];  // the main numbers less one, as bits
    __m512i tierBits;                    // 1 << 8 t for tier t, the byte of tier t
    int ticketCount;
};

[[ZELKPICK_AVX512]] void keysOf(std::uint64_t seed, Setup& setup) {
    auto k0 = static_cast<std::uint32_t>(seed);
    auto k1 = static_cast<std::uint32_t>(seed >> 32);
    for (int r = 0; r < rounds; ++r) {
        setup.k0[r] = _mm512_set1_epi32(static_cast<int>(k0));
        setup.k1[r] = _mm512_set1_epi32(static_cast<int>(k1));
        k0 += PHILOX_W32_0;
        k1 += PHILOX_W32_1;
    }
}

[[ZELKPICK_AVX512, gnu::always_inline]] inline void mulHiLo(__m512i x, __m512i m, __m512i& hi,
                                                            __m512i& lo) {
    const __m512i even = _mm512_mul_epu32(x, m);
    const __m512i odd = _mm512_mul_epu32(_mm512_shuffle_epi32(x, _MM_PERM_CDAB), m);
    hi = _mm512_mask_shuffle_epi32(odd, 0x5555, even, _MM_PERM_CDAB);
    lo = _mm512_mask_shuffle_epi32(even, 0xAAAA, odd, _MM_PERM_CDAB);
}

// Round r of philox in `count` groups at once.
template <int count>
[[ZELKPICK_AVX512, gnu::always_inline]] inline void philoxRound(Words (&x)[count],
                                                                const Setup& setup, int r) {
    const __m512i m0 = _mm512_set1_epi32(static_cast<int>(PHILOX_M4x32_0));
    const __m512i m1 = _mm512_set1_epi32(static_cast<int>(PHILOX_M4x32_1));
#pragma GCC unroll 4
    for (int g = 0; g < count; ++g) {
        __m512i hi0, lo0, hi1, lo1;
        mulHiLo(x[g].w[0], m0, hi0, lo0);
        mulHiLo(x[g].w[2], m1, hi1, lo1);
        x[g].w[0] = _mm512_ternarylogic_epi32(hi1, x[g].w[1], setup.k0[r], 0x96);
        x[g].w[1] = lo1;
        x[g].w[2] = _mm512_ternarylogic_epi32(hi0, x[g].w[3], setup.k1[r], 0x96);
        x[g].w[3] = lo0;
    }
}

template <int count>
[[ZELKPICK_AVX512, gnu::always_inline]] inline void philoxGroups(Words (&x)[count],
                                                                 const Setup& setup) {
#pragma GCC unroll 10
    for (int r = 0; r < rounds; ++r)
        philoxRound(x, setup, r);
}

// The counters of block 0 of draws index .. index + 15.
[[ZELKPICK_AVX512]] inline Words countersOf(std::uint64_t index) {
    Words c;
    if (static_cast<std::uint32_t>(index) <= 0xffffffffu - (groupDraws - 1)) {
        c.w[0] = _mm512_add_epi32(
            _mm512_set1_epi32(static_cast<int>(index)),
            _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
        c.w[1] = _mm512_set1_epi32(static_cast<int>(index >> 32));
    } else {
        alignas(64) std::uint32_t low[groupDraws];
        alignas(64) std::uint32_t high[groupDraws];
        for (int d = 0; d < groupDraws; ++d) {
            low[d] = static_cast<std::uint32_t>(index + d);
            high[d] = static_cast<std::uint32_t>((index + d) >> 32);
        }
        c.w[0] = _mm512_load_si512(low);
        c.w[1] = _mm512_load_si512(high);
    }
    c.w[2] = _mm512_setzero_si512();
    c.w[3] = _mm512_setzero_si512();
    return c;
}

// Both fractions of each word as numbers less one; a refused fraction becomes 64 or more.
[[ZELKPICK_AVX512, gnu::always_inline]] inline __m512i numbersOf(__m512i word, const Setup& setup) {
    const __m512i refused = _mm512_subs_epu16(setup.floor, _mm512_mullo_epi16(word, setup.pool));
    return _mm512_add_epi16(_mm512_mulhi_epu16(word, setup.pool), _mm512_slli_epi16(refused, 6));
}

template <int parity, int half>
[[ZELKPICK_AVX512, gnu::always_inline]] inline __m512i fractionOf(__m512i numbers) {
    if constexpr (parity == 0 && half == 0)
        return _mm512_and_si512(numbers, _mm512_set1_epi64(0xffff));
    if constexpr (parity == 1 && half == 1) return _mm512_srli_epi64(numbers, 48);
    constexpr char at = 4 * parity + 2 * half;
    const __m512i pick = _mm512_broadcast_i32x4(
        _mm_setr_epi8(at, at + 1, -1, -1, -1, -1, -1, -1, at + 8, at + 9, -1, -1, -1, -1, -1, -1));
    return _mm512_shuffle_epi8(numbers, pick);
}

struct Made {
    __m512i sets;
    __mmask8 unfinished;
};

// The set of the first K numbers of the lanes' draws (or of all eight fractions where they
// hold fewer): the first K fractions' bits joined three at a time, then each later fraction's
// bit added only to the lanes that are not yet whole. The set grows only by new numbers, so the
// lanes whole at K fractions keep the first K numbers.
template <int count, int parity>
[[ZELKPICK_AVX512, gnu::always_inline]] inline Made drawsOf(const __m512i (&numbers)[4]) {
    const __m512i one = _mm512_set1_epi64(1);
    const __m512i wanted = _mm512_set1_epi64(count);
    __m512i bits[8];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        bits[2 * j] = _mm512_sllv_epi64(one, fractionOf<parity, 0>(numbers[j]));
        bits[2 * j + 1] = _mm512_sllv_epi64(one, fractionOf<parity, 1>(numbers[j]));
    }
    __m512i set = bits[0];
    int f = 1;
#pragma GCC unroll 8
    for (; f + 1 < count; f += 2)
        set = _mm512_ternarylogic_epi64(set, bits[f], bits[f + 1], 0xfe);  // a | b | c
    if (f < count) set = _mm512_or_si512(set, bits[f++]);
#pragma GCC unroll 8
    for (; f < 8; ++f) {
        const __mmask8 open = _mm512_cmplt_epi64_mask(_mm512_popcnt_epi64(set), wanted);
        set = _mm512_mask_or_epi64(set, open, set, bits[f]);
    }
    // A draw not yet whole goes on from all eight fractions.
    return {set, _mm512_cmplt_epi64_mask(_mm512_popcnt_epi64(set), wanted)};
}

struct TierBytes {
    __m512i bytes;
    int added;

    [[ZELKPICK_AVX512]] void empty(PhiloxTally& tally) {
        alignas(64) std::uint8_t held[64];
        _mm512_store_si512(held, bytes);
        for (std::size_t t = 0; t < tally.tiers.size(); ++t) {
            std::uint64_t sum = 0;
            for (int q = 0; q < 8; ++q)
                sum += held[8 * q + t];
            tally.tiers[t] += sum;
        }
        bytes = _mm512_setzero_si512();
        added = 0;
    }
};

// Each ticket's matches with each whole draw added to `step` as a byte a tier in each lane. A
// lane's byte takes one add a ticket from each part, so that `step` must go to the tier bytes
// before 256 parts' tickets. `one`: the run has one ticket.
template <bool one = false>
[[ZELKPICK_AVX512, gnu::always_inline]] inline void countTiers(const Setup& setup, const Made& made,
                                                               __m512i& step) {
    const int tickets = one ? 1 : setup.ticketCount;
    for (int t = 0; t < tickets; ++t) {
        const __m512i tier = _mm512_popcnt_epi64(_mm512_and_si512(made.sets, setup.tickets[t]));
        step = _mm512_mask_add_epi64(step, static_cast<__mmask8>(~made.unfinished), step,
                                     _mm512_permutexvar_epi64(tier, setup.tierBits));
    }
}

// Whether some lane of `step` counted a jackpot (a ticket's tier of all K numbers).
template <int count>
[[ZELKPICK_AVX512, gnu::always_inline]] inline bool hasJackpot(__m512i step) {
    return _mm512_test_epi64_mask(step, _mm512_set1_epi64(0xffll << (8 * count))) != 0;
}

// Part `part` of a step's draws (a group's even or odd draws) from the step's blocks, made
// between the rounds of the next step's blocks so that the two overlap; with one ticket, its
// tiers counted there too, into the step's early or late half.
template <int count, int part, bool one, int groups>
[[ZELKPICK_AVX512, gnu::always_inline]] inline void drawPart(const Setup& setup,
                                                             const Words (&words)[groups],
                                                             __m512i (&numbers)[4],
                                                             Made (&made)[groups][2],
                                                             __m512i (&halves)[2]) {
    constexpr int g = part / 2;
    constexpr int parity = part % 2;
    if constexpr (parity == 0)
        for (int j = 0; j < 4; ++j)
            numbers[j] = numbersOf(words[g].w[j], setup);
    made[g][parity] = drawsOf<count, parity>(numbers);
    if constexpr (one) countTiers<true>(setup, made[g][parity], halves[2 * g < groups ? 0 : 1]);
}

// Rounds r to 9 of the next step's blocks, a part of this step's draws after each of the first
// rounds (1.04 to 1.06 times as fast as the parts spread over all ten).
template <int count, bool one, int groups, int r = 0>
[[ZELKPICK_AVX512, gnu::always_inline]] inline void roundsWithDraws(
    Words (&next)[groups], const Setup& setup, const Words (&words)[groups], __m512i (&numbers)[4],
    Made (&made)[groups][2], __m512i (&halves)[2]) {
    philoxRound(next, setup, r);
    if constexpr (r < 2 * groups) drawPart<count, r, one>(setup, words, numbers, made, halves);
    if constexpr (r + 1 < rounds)
        roundsWithDraws<count, one, groups, r + 1>(next, setup, words, numbers, made, halves);
}

// Draws that had fewer than K numbers after their first block, noted for later: their index and
// their numbers so far. Their second blocks are made sixteen at a time, as one vector group.
struct Deferred {
    static constexpr int room = groupDraws + stepDraws + 8;  // a whole vector stored past the end
    alignas(64) std::uint64_t index[room]{};
    alignas(64) std::uint64_t sets[room]{};
    int size = 0;

    [[ZELKPICK_AVX512]] void note(std::uint64_t first, int parity, const Made& made) {
        const __m512i lanes =
            _mm512_add_epi64(_mm512_set1_epi64(static_cast<long long>(first) + parity),
                             _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14));
        _mm512_storeu_si512(index + size, _mm512_maskz_compress_epi64(made.unfinished, lanes));
        _mm512_storeu_si512(sets + size, _mm512_maskz_compress_epi64(made.unfinished, made.sets));
        size += std::popcount(static_cast<unsigned>(made.unfinished));
    }
};

// The tally as it was before the step of the oldest deferred draw, to go back to when a jackpot
// turns up while draws are deferred.
struct Snapshot {
    std::uint64_t tiers[8];
    std::uint64_t draws;
    TierBytes bytes;
    std::uint64_t first;  // the step's first draw
};

// The low (`high` 0) or high (1) words of sixteen 64-bit values, in order.
[[ZELKPICK_AVX512, gnu::always_inline]] inline __m512i wordsOf(const std::uint64_t* values,
                                                               int high) {
    const __m512i pick = _mm512_add_epi32(
        _mm512_set1_epi32(high),
        _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30));
    return _mm512_permutex2var_epi32(_mm512_loadu_si512(values), pick,
                                     _mm512_loadu_si512(values + 8));
}

// The deferred draws of one parity (lane q holds deferred draw 2q + parity, as the words' lanes
// do) finished from the numbers of their second blocks; those that need a third block finished
// one by one into the tally. Their tiers are added to `step`; returns the jackpot lanes.
template <int count, int parity>
[[ZELKPICK_AVX512, gnu::always_inline]] inline __mmask8 finishParity(
    const PhiloxRun& run, const Setup& setup, const std::uint64_t* index, const std::uint64_t* sets,
    std::uint32_t valid, const __m512i (&numbers)[4], __m512i& step, PhiloxTally& tally) {
    const __m512i one = _mm512_set1_epi64(1);
    const __m512i wanted = _mm512_set1_epi64(count);
    __m512i set = _mm512_permutex2var_epi64(
        _mm512_loadu_si512(sets),
        _mm512_setr_epi64(parity, parity + 2, parity + 4, parity + 6, parity + 8, parity + 10,
                          parity + 12, parity + 14),
        _mm512_loadu_si512(sets + 8));
    __m512i bits[8];
    for (int j = 0; j < 4; ++j) {
        bits[2 * j] = _mm512_sllv_epi64(one, fractionOf<parity, 0>(numbers[j]));
        bits[2 * j + 1] = _mm512_sllv_epi64(one, fractionOf<parity, 1>(numbers[j]));
    }
    for (int f = 0; f < 8; ++f) {
        const __mmask8 open = _mm512_cmplt_epi64_mask(_mm512_popcnt_epi64(set), wanted);
        set = _mm512_mask_or_epi64(set, open, set, bits[f]);
    }
    __mmask8 lanes = 0;
    for (int q = 0; q < 8; ++q)
        lanes |= static_cast<__mmask8>((valid >> (2 * q + parity) & 1) << q);
    const __mmask8 open = _mm512_mask_cmplt_epi64_mask(lanes, _mm512_popcnt_epi64(set), wanted);
    __mmask8 jackpot = 0;
    if (open != 0) {
        // A third block: one by one, as rare as it is.
        alignas(64) std::uint64_t held[8];
        _mm512_store_si512(held, set);
        for (int q = 0; q < 8; ++q) {
            if ((open >> q & 1) == 0) continue;
            DrawSets draw{{held[q] << 1, 0}, {}, std::popcount(held[q]), 0};
            FractionStream stream{run.seed, index[2 * q + parity], 2 * fractionsPerBlock};
            finishDraw(run.game, stream, draw);
            if (addDraw(run, draw.main, draw.extra, tally.tiers.data(), tally.extraColumns))
                jackpot = 1;
        }
    }
    countTiers(setup, {set, static_cast<__mmask8>(~lanes | open)}, step);
    return jackpot;
}

// Up to sixteen deferred draws (`size`) finished from their second blocks, made as one vector
// group; their tiers added to `bytes`. Returns whether one is a jackpot.
template <int count>
[[ZELKPICK_AVX512]] bool finishDeferred(const PhiloxRun& run, const Setup& setup,
                                        const std::uint64_t* index, const std::uint64_t* sets,
                                        int size, TierBytes& bytes, PhiloxTally& tally) {
    Words words[1];
    words[0].w[0] = wordsOf(index, 0);
    words[0].w[1] = wordsOf(index, 1);
    words[0].w[2] = _mm512_set1_epi32(1);
    words[0].w[3] = _mm512_setzero_si512();
    philoxGroups(words, setup);
    __m512i numbers[4];
    for (int j = 0; j < 4; ++j)
        numbers[j] = numbersOf(words[0].w[j], setup);
    const auto valid = static_cast<std::uint32_t>((std::uint64_t{1} << size) - 1);
    __m512i step = _mm512_setzero_si512();
    const __mmask8 jackpot =
        finishParity<count, 0>(run, setup, index, sets, valid, numbers, step, tally) |
        finishParity<count, 1>(run, setup, index, sets, valid, numbers, step, tally);
    const int adds = 2 * setup.ticketCount;
    if (bytes.added + adds > 255) bytes.empty(tally);
    bytes.bytes = _mm512_add_epi8(bytes.bytes, step);
    bytes.added += adds;
    return jackpot != 0 || hasJackpot<count>(step);
}

// `one`: the run has one ticket.
template <int count, bool one>
[[ZELKPICK_AVX512]] void rangeOf(const PhiloxRun& run, std::uint64_t first, std::uint64_t draws,
                                 PhiloxTally& tally) {
    constexpr int groups = groupsFor(one);
    constexpr int step = groups * groupDraws;
    Setup setup;
    keysOf(run.seed, setup);
    setup.pool = _mm512_set1_epi16(static_cast<short>(run.game.mainPool));
    setup.floor = _mm512_set1_epi16(static_cast<short>(refusedBelow(run.game.mainPool)));
    setup.ticketCount = static_cast<int>(run.tickets.size());
    setup.tierBits =
        _mm512_sllv_epi64(_mm512_set1_epi64(1), _mm512_setr_epi64(0, 8, 16, 24, 32, 40, 48, 56));
    for (int t = 0; t < setup.ticketCount; ++t)
        setup.tickets[t] = _mm512_set1_epi64(static_cast<long long>(run.tickets[t].main.low >> 1));
    // The step's tiers in two halves of at most 128 adds to a byte.
    const int addsPerHalf = 2 * (groups - groups / 2) * setup.ticketCount;
    TierBytes bytes{_mm512_setzero_si512(), 0};
    Deferred deferred;
    Snapshot before{};
    // The deferred draws finished; false when one is a jackpot.
    auto finishAll = [&] {
        bool jackpot = false;
        for (int at = 0; at < deferred.size; at += groupDraws)
            jackpot |=
                finishDeferred<count>(run, setup, deferred.index + at, deferred.sets + at,
                                      std::min(groupDraws, deferred.size - at), bytes, tally);
        return !jackpot;
    };
    // A jackpot was seen before draw `to`: the draws from `from` (or from the step of the oldest
    // deferred draw, the tally put back as it was there) drawn again one by one, to find its
    // index. False when the run ended there.
    auto drawAgain = [&](std::uint64_t from, std::uint64_t to) {
        if (deferred.size != 0) {
            std::copy_n(before.tiers, tally.tiers.size(), tally.tiers.begin());
            tally.draws = before.draws;
            bytes = before.bytes;
            from = before.first;
            deferred.size = 0;
        }
        return drawOneByOne(run, from, to - from, tally);
    };
    std::uint64_t done = 0;
    Words next[groups];
    if (draws >= step) {
        for (int g = 0; g < groups; ++g)
            next[g] = countersOf(first + groupDraws * static_cast<std::uint64_t>(g));
        philoxGroups(next, setup);
    }
    for (; done + step <= draws; done += step) {
        const std::uint64_t index = first + done;
        Words ready[groups];
        for (int g = 0; g < groups; ++g) {
            ready[g] = next[g];
            next[g] = countersOf(index + step + groupDraws * static_cast<std::uint64_t>(g));
        }
        __m512i numbers[4];
        Made made[groups][2];
        __m512i halves[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
        roundsWithDraws<count, one, groups>(next, setup, ready, numbers, made, halves);
        // Several tickets' tiers after the rounds: counted between them, g++ 12 at -O3 made wrong
        // tallies (its loop unswitching on the tickets' loop; -O2 and -fno-unswitch-loops were
        // right). One ticket's, with no loop, between them: 1.01 to 1.05 times as fast.
        if constexpr (!one) {
#pragma GCC unroll 8
            for (int g = 0; g < groups; ++g) {
                __m512i& half = halves[2 * g < groups ? 0 : 1];
                countTiers(setup, made[g][0], half);
                countTiers(setup, made[g][1], half);
            }
        }
        const bool jackpot = hasJackpot<count>(_mm512_or_si512(halves[0], halves[1]));
        unsigned unfinishedLanes = 0;
        for (int g = 0; g < groups; ++g)
            unfinishedLanes |= made[g][0].unfinished | made[g][1].unfinished;
        if (jackpot) {
            if (!drawAgain(index, index + step)) {
                done += step;
                break;
            }
            continue;
        }
        if (unfinishedLanes != 0) {
            if (deferred.size == 0) {
                std::copy(tally.tiers.begin(), tally.tiers.end(), before.tiers);
                before.draws = tally.draws;
                before.bytes = bytes;
                before.first = index;
            }
            for (int g = 0; g < groups; ++g)
                for (int parity = 0; parity < 2; ++parity)
                    deferred.note(index + groupDraws * static_cast<std::uint64_t>(g), parity,
                                  made[g][parity]);
        }
        for (const __m512i half : halves) {
            if (bytes.added + addsPerHalf > 255) bytes.empty(tally);
            bytes.bytes = _mm512_add_epi8(bytes.bytes, half);
            bytes.added += addsPerHalf;
        }
        tally.draws += step;
        if (deferred.size >= groupDraws) {
            if (finishAll()) {
                deferred.size = 0;
            } else if (!drawAgain(index, index + step)) {
                done += step;
                break;
            }
        }
    }
    if (deferred.size != 0) {
        if (finishAll())
            deferred.size = 0;
        else
            drawAgain(first + done, first + done);
    }
    bytes.empty(tally);
    if (run.stopAtJackpot && tally.jackpot) return;
    drawOneByOne(run, first + done, draws - done, tally);
}

}  // namespace

bool avx512Here() {
    const CpuFeatures& cpu = cpuFeatures();
    return cpu.avx512f && cpu.avx512bw && cpu.avx512vpopcntdq && cpu.popcnt;
}

bool avx512LanesSuit(const PhiloxRun& run) {
    return avx512Here() && lanesSuit(run);
}

void avx512LanesRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                      PhiloxTally& tally) {
    withMainCount(run.game.mainCount, [&]<int mainCount>() {
        if (run.tickets.size() == 1)
            rangeOf<mainCount, true>(run, first, count, tally);
        else
            rangeOf<mainCount, false>(run, first, count, tally);
    });
}

[[ZELKPICK_AVX512]] std::uint64_t avx512LaneBlocks(std::uint64_t seed, std::uint64_t first,
                                                   std::uint64_t count) {
    if (!avx512Here()) return 0;
    Setup setup;
    keysOf(seed, setup);
    // Four groups at a time: alone, the blocks go fastest so (the kernel's two or three groups
    // leave room for the draws between their rounds).
    constexpr int alone = 4;
    __m512i folded = _mm512_setzero_si512();
    for (std::uint64_t done = 0; done + alone * groupDraws <= count; done += alone * groupDraws) {
        Words words[alone];
        for (int g = 0; g < alone; ++g)
            words[g] = countersOf(first + done + groupDraws * static_cast<std::uint64_t>(g));
        philoxGroups(words, setup);
        for (int g = 0; g < alone; ++g)
            for (int j = 0; j < 4; ++j)
                folded = _mm512_xor_si512(folded, words[g].w[j]);
    }
    return static_cast<std::uint64_t>(_mm512_reduce_or_epi64(folded));
}

[[ZELKPICK_AVX512]] bool avx512LaneWords(std::span<const PhiloxBlock> counters, std::uint64_t seed,
                                         std::span<PhiloxBlock> out) {
    if (!avx512Here() || counters.size() != stepDraws || out.size() != stepDraws) return false;
    Setup setup;
    keysOf(seed, setup);
    Words words[mostGroups];
    alignas(64) std::uint32_t lane[groupDraws];
    for (int g = 0; g < mostGroups; ++g) {
        for (int j = 0; j < 4; ++j) {
            for (int d = 0; d < groupDraws; ++d)
                lane[d] = counters[static_cast<std::size_t>(groupDraws * g + d)][j];
            words[g].w[j] = _mm512_load_si512(lane);
        }
    }
    philoxGroups(words, setup);
    for (int g = 0; g < mostGroups; ++g) {
        for (int j = 0; j < 4; ++j) {
            _mm512_store_si512(lane, words[g].w[j]);
            for (int d = 0; d < groupDraws; ++d)
                out[static_cast<std::size_t>(groupDraws * g + d)][j] = lane[d];
        }
    }
    return true;
}

#undef ZELKPICK_AVX512

#else

bool avx512Here() {
    return false;
}

bool avx512LanesSuit(const PhiloxRun&) {
    return false;
}

void avx512LanesRange(const PhiloxRun&, std::uint64_t, std::uint64_t, PhiloxTally&) {}

bool avx512LaneWords(std::span<const PhiloxBlock>, std::uint64_t, std::span<PhiloxBlock>) {
    return false;
}

std::uint64_t avx512LaneBlocks(std::uint64_t, std::uint64_t, std::uint64_t) {
    return 0;
}

#endif

}  // namespace zelkpick
