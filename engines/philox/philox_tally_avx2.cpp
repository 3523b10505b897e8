#include <Random123/philox.h>

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

#include "engines/cpu_features.h"
#include "engines/philox/philox_kernel.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zelkpick {

#if defined(__x86_64__)

namespace {

// Eight draws at a time, one to a 32-bit lane: philox4x32 for eight counters at once, checked
// word for word against Random123's own in the tests; then each lane's numbers are made and
// kept distinct in 64-bit lanes, four draws to a register. A refused fraction becomes number 0,
// whose bit is set from the start, so it is skipped as a repeat is.
constexpr int lanes = 8;
constexpr int rounds = 10;

struct RoundKeys {
    __m256i k0[rounds];
    __m256i k1[rounds];
};

[[gnu::target("avx2")]] RoundKeys roundKeys(std::uint64_t seed) {
    RoundKeys keys;
    auto k0 = static_cast<std::uint32_t>(seed);
    auto k1 = static_cast<std::uint32_t>(seed >> 32);
    for (int r = 0; r < rounds; ++r) {
        keys.k0[r] = _mm256_set1_epi32(static_cast<int>(k0));
        keys.k1[r] = _mm256_set1_epi32(static_cast<int>(k1));
        k0 += PHILOX_W32_0;
        k1 += PHILOX_W32_1;
    }
    return keys;
}

// The high and low halves of the 32 x 32 bit products of each lane of x with m.
[[gnu::target("avx2"), gnu::always_inline]] inline void mulHiLo(__m256i x, __m256i m, __m256i& hi,
                                                                __m256i& lo) {
    const __m256i even = _mm256_mul_epu32(x, m);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), m);
    hi = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
    lo = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

struct Words {
    __m256i w[4];
};

// philox4x32 with ten rounds for the counters of eight lanes, word by word.
[[gnu::target("avx2"), gnu::always_inline]] inline Words philoxEight(Words counter,
                                                                     const RoundKeys& keys) {
    const __m256i m0 = _mm256_set1_epi32(static_cast<int>(PHILOX_M4x32_0));
    const __m256i m1 = _mm256_set1_epi32(static_cast<int>(PHILOX_M4x32_1));
    __m256i x0 = counter.w[0];
    __m256i x1 = counter.w[1];
    __m256i x2 = counter.w[2];
    __m256i x3 = counter.w[3];
#pragma GCC unroll 10
    for (int r = 0; r < rounds; ++r) {
        __m256i hi0, lo0, hi1, lo1;
        mulHiLo(x0, m0, hi0, lo0);
        mulHiLo(x2, m1, hi1, lo1);
        x0 = _mm256_xor_si256(_mm256_xor_si256(hi1, x1), keys.k0[r]);
        x1 = lo1;
        x2 = _mm256_xor_si256(_mm256_xor_si256(hi0, x3), keys.k1[r]);
        x3 = lo0;
    }
    return {{x0, x1, x2, x3}};
}

// A pool's size and refusal bound in each 16-bit half.
struct Pool {
    __m256i size;
    __m256i floor;
};

[[gnu::target("avx2")]] Pool poolOf(int pool) {
    return {_mm256_set1_epi16(static_cast<short>(pool)),
            _mm256_set1_epi16(static_cast<short>(refusedBelow(pool)))};
}

// Both fractions of each word as numbers of the pool (0 when refused), in 16-bit halves.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i numbersOf(__m256i word,
                                                                     const Pool& pool) {
    const __m256i size = pool.size;
    const __m256i low = _mm256_mullo_epi16(word, size);
    const __m256i kept = _mm256_cmpeq_epi16(_mm256_max_epu16(low, pool.floor), low);
    const __m256i number = _mm256_add_epi16(_mm256_mulhi_epu16(word, size), _mm256_set1_epi16(1));
    return _mm256_and_si256(number, kept);
}

// One part (main or extra) of four draws: the numbers as bits, and how many are still wanted.
struct Part {
    __m256i low;
    __m256i high;
    __m256i left;
};

template <bool wide>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i takeInto(Part& part, __m256i number,
                                                                    __m256i active) {
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bitLow = _mm256_sllv_epi64(one, number);
    __m256i seen = _mm256_and_si256(part.low, bitLow);
    __m256i bitHigh = zero;
    if constexpr (wide) {
        // Numbers below 64 shift by a negative count, which gives 0.
        bitHigh = _mm256_sllv_epi64(one, _mm256_sub_epi64(number, _mm256_set1_epi64x(64)));
        seen = _mm256_or_si256(seen, _mm256_and_si256(part.high, bitHigh));
    }
    const __m256i take = _mm256_and_si256(_mm256_cmpeq_epi64(seen, zero), active);
    part.low = _mm256_or_si256(part.low, _mm256_and_si256(take, bitLow));
    if constexpr (wide) part.high = _mm256_or_si256(part.high, _mm256_and_si256(take, bitHigh));
    part.left = _mm256_add_epi64(part.left, take);
    return take;
}

template <bool wide>
[[gnu::target("avx2"), gnu::always_inline]] inline void addAlways(Part& part, __m256i number) {
    const __m256i one = _mm256_set1_epi64x(1);
    part.low = _mm256_or_si256(part.low, _mm256_sllv_epi64(one, number));
    if constexpr (wide) {
        const __m256i above = _mm256_sub_epi64(number, _mm256_set1_epi64x(64));
        part.high = _mm256_or_si256(part.high, _mm256_sllv_epi64(one, above));
    }
}

// The bits set in each 64-bit lane, by nibbles looked up in a table.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i bitCount(__m256i value) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1,
                                           2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i low = _mm256_shuffle_epi8(table, _mm256_and_si256(value, nibble));
    const __m256i high =
        _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(value, 4), nibble));
    return _mm256_sad_epu8(_mm256_add_epi8(low, high), _mm256_setzero_si256());
}

// The numbers still wanted: the count less the distinct numbers so far (the mark not counted).
template <bool wide>
[[gnu::target("avx2"), gnu::always_inline]] inline void countLeft(Part& part, int count) {
    __m256i bits = bitCount(part.low);
    if constexpr (wide) bits = _mm256_add_epi64(bits, bitCount(part.high));
    part.left = _mm256_sub_epi64(_mm256_set1_epi64x(count + 1), bits);
}

template <bool wide, bool extras>
[[gnu::target("avx2"), gnu::always_inline]] inline void takeFraction(Part& main, Part& extra,
                                                                     __m256i mainNumber,
                                                                     __m256i extraNumber) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mainActive = _mm256_cmpgt_epi64(main.left, zero);
    takeInto<wide>(main, mainNumber, mainActive);
    if constexpr (extras) {
        const __m256i extraActive =
            _mm256_andnot_si256(mainActive, _mm256_cmpgt_epi64(extra.left, zero));
        takeInto<wide>(extra, extraNumber, extraActive);
    }
}

// The 16-bit numbers of one half of each word, widened to 64-bit lanes for draws 0-3 and 4-7.
[[gnu::target("avx2"), gnu::always_inline]] inline void widen(__m256i numbers, int half,
                                                              __m256i& first, __m256i& second) {
    const __m256i part = half == 0 ? _mm256_and_si256(numbers, _mm256_set1_epi32(0xffff))
                                   : _mm256_srli_epi32(numbers, 16);
    first = _mm256_cvtepu32_epi64(_mm256_castsi256_si128(part));
    second = _mm256_cvtepu32_epi64(_mm256_extracti128_si256(part, 1));
}

struct Lanes {
    alignas(32) std::uint64_t mainLow[lanes];
    alignas(32) std::uint64_t mainHigh[lanes];
    alignas(32) std::uint64_t mainLeft[lanes];
    alignas(32) std::uint64_t extraLow[lanes];
    alignas(32) std::uint64_t extraHigh[lanes];
    alignas(32) std::uint64_t extraLeft[lanes];
};

[[gnu::target("avx2")]] inline void store(std::uint64_t* at, __m256i first, __m256i second) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), first);
    _mm256_store_si256(reinterpret_cast<__m256i*>(at + 4), second);
}

// The counters of draws index .. index + 7 as two lane vectors, low and high words.
[[gnu::target("avx2")]] void countersOf(std::uint64_t index, __m256i& c0, __m256i& c1) {
    alignas(32) std::uint32_t low[lanes];
    alignas(32) std::uint32_t high[lanes];
    for (int d = 0; d < lanes; ++d) {
        low[d] = static_cast<std::uint32_t>(index + d);
        high[d] = static_cast<std::uint32_t>((index + d) >> 32);
    }
    c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(low));
    c1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(high));
}

// A bit for each of four lanes with numbers still wanted.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned unfinished(__m256i left) {
    const __m256i wanted = _mm256_cmpgt_epi64(left, _mm256_setzero_si256());
    return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(wanted)));
}

// Draws index .. index + 7 into `out`; returns a bit for each lane whose draw is not yet whole.
// What every group of eight draws of a run shares.
struct Setup {
    RoundKeys keys;
    Pool main;
    Pool extra;
    int mainCount;
    int extraCount;
    int blocks;
};

template <bool wide, bool extras>
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned drawEight(const Setup& setup,
                                                                      std::uint64_t index,
                                                                      Lanes& out) {
    __m256i c0, c1;
    if (static_cast<std::uint32_t>(index) <= 0xffffffffu - (lanes - 1)) {
        c0 = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(index)),
                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        c1 = _mm256_set1_epi32(static_cast<int>(index >> 32));
    } else {
        countersOf(index, c0, c1);
    }
    const __m256i sentinel = _mm256_set1_epi64x(1);
    const __m256i zero = _mm256_setzero_si256();
    Part main[2], extra[2];
    for (int h = 0; h < 2; ++h) {
        main[h] = {sentinel, zero, _mm256_set1_epi64x(setup.mainCount)};
        extra[h] = {sentinel, zero, _mm256_set1_epi64x(setup.extraCount)};
    }
    // The first K fractions all go to the main part, a repeat or a refusal setting a bit already
    // set; then the count of distinct numbers decides where each further fraction goes.
    int fraction = 0;
    for (int b = 0; b < setup.blocks; ++b) {
        const Words words =
            philoxEight({{c0, c1, _mm256_set1_epi32(b), _mm256_setzero_si256()}}, setup.keys);
#pragma GCC unroll 4
        for (const __m256i word : words.w) {
            const __m256i mainNumbers = numbersOf(word, setup.main);
            const __m256i extraNumbers = extras ? numbersOf(word, setup.extra) : zero;
#pragma GCC unroll 2
            for (int half = 0; half < 2; ++half, ++fraction) {
                __m256i mainFirst, mainSecond, extraFirst = zero, extraSecond = zero;
                widen(mainNumbers, half, mainFirst, mainSecond);
                if (fraction < setup.mainCount) {
                    addAlways<wide>(main[0], mainFirst);
                    addAlways<wide>(main[1], mainSecond);
                    continue;
                }
                if (fraction == setup.mainCount) {
                    countLeft<wide>(main[0], setup.mainCount);
                    countLeft<wide>(main[1], setup.mainCount);
                }
                if constexpr (extras) widen(extraNumbers, half, extraFirst, extraSecond);
                takeFraction<wide, extras>(main[0], extra[0], mainFirst, extraFirst);
                takeFraction<wide, extras>(main[1], extra[1], mainSecond, extraSecond);
            }
        }
    }
    store(out.mainLow, main[0].low, main[1].low);
    store(out.mainHigh, main[0].high, main[1].high);
    store(out.extraLow, extra[0].low, extra[1].low);
    store(out.extraHigh, extra[0].high, extra[1].high);
    store(out.mainLeft, main[0].left, main[1].left);
    store(out.extraLeft, extra[0].left, extra[1].left);
    const __m256i leftFirst = _mm256_or_si256(main[0].left, extra[0].left);
    const __m256i leftSecond = _mm256_or_si256(main[1].left, extra[1].left);
    return unfinished(leftFirst) | unfinished(leftSecond) << 4;
}

// The rare draws that need more fractions than the kernel made: finished one at a time.
[[gnu::target("popcnt"), gnu::noinline]] void finishLanes(const PhiloxRun& run, std::uint64_t index,
                                                          int blocks, unsigned unfinished,
                                                          Lanes& out) {
    const Game& game = run.game;
    for (int d = 0; d < lanes; ++d) {
        if ((unfinished >> d & 1) == 0) continue;
        DrawSets sets{{out.mainLow[d] & ~std::uint64_t{1}, out.mainHigh[d]},
                      {out.extraLow[d] & ~std::uint64_t{1}, out.extraHigh[d]},
                      game.mainCount - static_cast<int>(out.mainLeft[d]),
                      game.extraCount - static_cast<int>(out.extraLeft[d])};
        FractionStream stream{run.seed, index + d,
                              static_cast<std::uint32_t>(blocks * fractionsPerBlock)};
        finishDraw(game, stream, sets);
        out.mainLow[d] = sets.main.low;
        out.mainHigh[d] = sets.main.high;
        out.extraLow[d] = sets.extra.low;
        out.extraHigh[d] = sets.extra.high;
    }
}

// The tier of lane d's draw for a ticket. The number bits have bit 0 set (the refused
// fractions' mark) where a ticket never has one.
template <bool wide, bool extras>
[[gnu::target("popcnt"), gnu::always_inline]] inline int tierOf(const Lanes& out, int d,
                                                                const TicketMask& ticket,
                                                                int extraColumns) {
    int main = std::popcount(out.mainLow[d] & ticket.main.low);
    if constexpr (wide) main += std::popcount(out.mainHigh[d] & ticket.main.high);
    if constexpr (!extras) return main;
    int extra = std::popcount(out.extraLow[d] & ticket.extra.low);
    if constexpr (wide) extra += std::popcount(out.extraHigh[d] & ticket.extra.high);
    return main * extraColumns + extra;
}

// Adds lanes [0, 8) to the lanes' own tier tables (so that no two counts in a row wait for the
// same memory); returns the first lane that matched a whole ticket, or lanes.
template <bool wide, bool extras>
[[gnu::target("popcnt")]] int tallyEight(std::span<const TicketMask> tickets, const Lanes& out,
                                         std::uint64_t* laneTiers, std::size_t tierCount,
                                         int extraColumns, int jackpotTier) {
    int jackpotLane = lanes;
    for (const TicketMask& ticket : tickets) {
        for (int d = 0; d < lanes; ++d) {
            const int tier = tierOf<wide, extras>(out, d, ticket, extraColumns);
            ++laneTiers[static_cast<std::size_t>(d) * tierCount + static_cast<std::size_t>(tier)];
            if (tier == jackpotTier && d < jackpotLane) jackpotLane = d;
        }
    }
    return jackpotLane;
}

// Takes back the lanes after `last`, for a run that ends at its jackpot.
template <bool wide, bool extras>
[[gnu::target("popcnt")]] void untallyAfter(int last, std::span<const TicketMask> tickets,
                                            const Lanes& out, std::uint64_t* laneTiers,
                                            std::size_t tierCount, int extraColumns) {
    for (const TicketMask& ticket : tickets) {
        for (int d = last + 1; d < lanes; ++d)
            --laneTiers[static_cast<std::size_t>(d) * tierCount +
                        static_cast<std::size_t>(
                            tierOf<wide, extras>(out, d, ticket, extraColumns))];
    }
}

template <bool wide, bool extras>
[[gnu::target("avx2,popcnt")]] void rangeOf(const PhiloxRun& run, std::uint64_t first,
                                            std::uint64_t count, PhiloxTally& tally) {
    const Game& game = run.game;
    // One block holds eight fractions; a draw rarely needs more than one beyond its numbers.
    const int blocks = (game.mainCount + game.extraCount + fractionsPerBlock) / fractionsPerBlock;
    const Setup setup{
        roundKeys(run.seed), poolOf(game.mainPool), poolOf(std::max(1, game.extraPool)),
        game.mainCount,      game.extraCount,       blocks};
    const int jackpotTier = game.mainCount * tally.extraColumns + game.extraCount;
    const std::size_t tierCount = tally.tiers.size();
    std::vector<std::uint64_t> laneTiers(tierCount * lanes, 0);
    Lanes out;
    std::uint64_t done = 0;
    while (done + lanes <= count) {
        const std::uint64_t index = first + done;
        const unsigned unfinished = drawEight<wide, extras>(setup, index, out);
        if (unfinished != 0) finishLanes(run, index, blocks, unfinished, out);
        const int jackpotLane = tallyEight<wide, extras>(
            run.tickets, out, laneTiers.data(), tierCount, tally.extraColumns, jackpotTier);
        if (jackpotLane < lanes && !tally.jackpot) {
            tally.jackpot = index + static_cast<std::uint64_t>(jackpotLane);
            if (run.stopAtJackpot) {
                untallyAfter<wide, extras>(jackpotLane, run.tickets, out, laneTiers.data(),
                                           tierCount, tally.extraColumns);
                done += static_cast<std::uint64_t>(jackpotLane) + 1;
                break;
            }
        }
        done += lanes;
    }
    for (std::size_t k = 0; k < laneTiers.size(); ++k)
        tally.tiers[k % tierCount] += laneTiers[k];
    tally.draws += done;
    if (run.stopAtJackpot && tally.jackpot) return;
    for (; done < count; ++done) {
        FractionStream stream{run.seed, first + done};
        DrawSets sets;
        finishDraw(game, stream, sets);
        ++tally.draws;
        if (addDraw(run, sets.main, sets.extra, tally.tiers.data(), tally.extraColumns) &&
            !tally.jackpot) {
            tally.jackpot = first + done;
            if (run.stopAtJackpot) return;
        }
    }
}

bool hasAvx2() {
    return cpuFeatures().avx2 && cpuFeatures().popcnt;
}

}  // namespace

bool avx2PhiloxSuits(const Game& game) {
    // Larger draws take many blocks each, where the portable loop loses little.
    return hasAvx2() && game.mainCount + game.extraCount <= 24;
}

[[gnu::target("avx2")]] bool avx2PhiloxWords(const PhiloxBlock (&counters)[8], std::uint64_t seed,
                                             PhiloxBlock (&out)[8]) {
    if (!hasAvx2()) return false;
    alignas(32) std::uint32_t lane[lanes];
    Words in;
    for (int j = 0; j < 4; ++j) {
        for (int d = 0; d < lanes; ++d)
            lane[d] = counters[d][j];
        in.w[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lane));
    }
    const Words words = philoxEight(in, roundKeys(seed));
    for (int j = 0; j < 4; ++j) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(lane), words.w[j]);
        for (int d = 0; d < lanes; ++d)
            out[d][j] = lane[d];
    }
    return true;
}

void avx2PhiloxRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                     PhiloxTally& tally) {
    const bool wide = run.game.mainPool > 63 || run.game.extraPool > 63;
    const bool extras = run.game.extraCount > 0;
    if (wide)
        extras ? rangeOf<true, true>(run, first, count, tally)
               : rangeOf<true, false>(run, first, count, tally);
    else
        extras ? rangeOf<false, true>(run, first, count, tally)
               : rangeOf<false, false>(run, first, count, tally);
}

#else

bool avx2PhiloxSuits(const Game&) {
    return false;
}

void avx2PhiloxRange(const PhiloxRun&, std::uint64_t, std::uint64_t, PhiloxTally&) {}

bool avx2PhiloxWords(const PhiloxBlock (&)[8], std::uint64_t, PhiloxBlock (&)[8]) {
    return false;
}

#endif

}  // namespace zelkpick
