#include <algorithm>
#include <bit>
#include <span>
#include <vector>

#include "engines/cpu_features.h"
#include "engines/philox/philox_avx2.h"
#include "engines/philox/philox_kernel.h"

namespace zelkpick {

#if defined(__x86_64__)

namespace {

using namespace avx2;

// Eight draws at a time, one to a 32-bit lane: philox4x32 for eight counters at once, checked
// word for word against Random123's own in the tests; then each lane's numbers are made and
// kept distinct in 64-bit lanes, four draws to a register. A refused fraction becomes number 0,
// whose bit is set from the start, so it is skipped as a repeat is.
constexpr int lanes = 8;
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
        Words group[1] = {countersOf(index, static_cast<std::uint32_t>(b))};
        philoxGroups(group, setup.keys);
        const Words& words = group[0];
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
    drawOneByOne(run, first + done, count - done, tally);
}

bool hasAvx2() {
    return cpuFeatures().avx2 && cpuFeatures().popcnt;
}

}  // namespace

bool avx2PhiloxSuits(const Game& game) {
    // Larger draws take many blocks each, where the portable loop loses little.
    return hasAvx2() && game.mainCount + game.extraCount <= 24;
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

#endif

}  // namespace zelkpick
